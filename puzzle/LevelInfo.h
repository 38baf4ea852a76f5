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

// FindLevelFault for a record just read by ParseLevelText, whose indiLst are the words of its
// content: the same answer without splitting the quotation again.
std::optional<std::string> FindParsedLevelFault(const LevelInfo& info);

// ParseStatePiece beyond its one-digit form.
std::optional<int> ParseLongStatePiece(std::string_view piece);

// The state piece of a word code as an int; nullopt unless it is an optional sign and decimal
// digits that fit.
inline std::optional<int> ParseStatePiece(std::string_view piece) {
    if (piece.size() == 1 && piece[0] >= '0' && piece[0] <= '9') {
        return piece[0] - '0';  // what every prepared file holds
    }
    return ParseLongStatePiece(piece);
}

// Calls f(piece) for every piece of text split at c, empty pieces included, as BreakStr gives
// them but without copying.
template <typename F>
void ForEachPiece(std::string_view text, char c, F&& f) {
    // A plain loop: the pieces are a few characters long, too short to gain from memchr.
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* start = begin;
    for (const char* p = begin; p != end; ++p) {
        if (*p == c) {
            f(std::string_view(start, static_cast<std::size_t>(p - start)));
            start = p + 1;
        }
    }
    f(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// Walks the letter/state pairs of a word code (its pieces split on '_', taken two at a time),
// skipping pairs whose letter piece is empty. Calls f(letter, state, hasState); f returns false
// to stop. The reader, the validator and the grid builder all pair pieces through this.
template <typename F>
void ForEachCodePair(std::string_view code, F&& f) {
    const char* p = code.data();
    const char* const end = p + code.size();
    auto skipPiece = [&p, end] {
        while (p != end && *p != '_') {
            ++p;
        }
    };
    for (;;) {
        const char* start = p;
        skipPiece();
        const std::string_view letter(start, static_cast<std::size_t>(p - start));
        if (p == end) {  // an odd piece out: a letter without its state
            if (!letter.empty()) {
                f(letter, std::string_view(), false);
            }
            return;
        }
        start = ++p;
        skipPiece();
        const std::string_view state(start, static_cast<std::size_t>(p - start));
        const bool last = p == end;
        if (!letter.empty() && !f(letter, state, true)) {
            return;
        }
        if (last) {
            return;
        }
        ++p;
    }
}

}  // namespace qm
