// The level file: its record, the reader of its text and the check that a grid can be built from
// it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct LevelInfo {
    std::string topic, author, content;
    std::vector<std::string> indiLst, codeStrLst;
};

// Splits at every occurrence of _c, keeping empty pieces: n occurrences give n + 1 pieces.
std::vector<std::string> BreakStr(const std::string& _str, char _c);

// Length in UTF-16 code units, the unit rows are measured in.
int Utf16Length(std::string_view utf8);

// Reads the text of a level file. Validates nothing but the line count: nullopt when the text
// has fewer than five lines.
std::optional<LevelInfo> ParseLevelText(std::string_view text);

// The reason no grid can be built from the record, or nullopt when it is sound: a state piece
// that is not a decimal integer, a letter without its state piece, fewer word codes than words,
// a word code whose letters do not spell its word one character per pair.
std::optional<std::string> FindLevelFault(const LevelInfo& info);

// The state piece of a word code as an int; nullopt unless it is an optional sign and decimal
// digits that fit.
std::optional<int> ParseStatePiece(std::string_view piece);

}  // namespace qm
