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
    const char* end = p + code.size();
    bool done = false;
    auto next = [&](std::string_view& piece) {
        if (done) {
            return false;
        }
        const char* start = p;
        while (p != end && *p != '_') {
            ++p;
        }
        piece = std::string_view(start, static_cast<std::size_t>(p - start));
        if (p == end) {
            done = true;
        } else {
            ++p;
        }
        return true;
    };
    std::string_view letter;
    std::string_view state;
    while (next(letter)) {
        const bool hasState = next(state);
        if (letter.empty()) {
            continue;
        }
        if (!f(letter, hasState ? state : std::string_view(), hasState)) {
            return;
        }
    }
}

}  // namespace qm
