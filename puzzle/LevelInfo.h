// The level file: its record, the reader of its text and the check that a grid can be built from
// it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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

// ParseLevelText and FindLevelFault together, the check made on the text itself so that a
// refused file is never copied: the record, or nullopt and the fault in *fault ("fewer than
// five lines" or FindLevelFault's).
std::optional<LevelInfo> ParseCheckedLevelText(std::string_view text, std::string* fault);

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

// Where c first stands in text, or npos. Eight bytes at a time: the pieces of a level file are
// a few bytes long, too short for a library call to pay.
inline std::size_t FindByte(std::string_view text, char c) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
        for (; end - p >= 8; p += 8) {
            std::uint64_t v;
            std::memcpy(&v, p, sizeof(v));
            v ^= pattern;  // a zero byte where c stands; the lowest one flagged is a true one
            const std::uint64_t zero = (v - kOnes) & ~v & kHighs;
            if (zero != 0) {
                return static_cast<std::size_t>(p - begin) +
                       static_cast<std::size_t>(std::countr_zero(zero) >> 3);
            }
        }
    }
    for (; p != end; ++p) {
        if (*p == c) {
            return static_cast<std::size_t>(p - begin);
        }
    }
    return std::string_view::npos;
}

// Calls f(piece) for every piece of text split at c, empty pieces included, as BreakStr gives
// them but without copying.
template <typename F>
void ForEachPiece(std::string_view text, char c, F&& f) {
    for (;;) {
        const std::size_t at = FindByte(text, c);
        if (at == std::string_view::npos) {
            f(text);
            return;
        }
        f(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
}

// How many times c occurs in text, eight bytes at a time.
inline std::size_t CountOf(std::string_view text, char c) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
    const char* p = text.data();
    std::size_t left = text.size();
    std::size_t n = 0;
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof(v));
        v ^= pattern;
        // The high bit of each byte that is zero, and of no other.
        const std::uint64_t zero = ~(((v & kLows) + kLows) | v | kLows);
        n += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101u) >> 56);
    }
    for (; left > 0; ++p, --left) {
        n += *p == c ? 1 : 0;
    }
    return n;
}

// True when a pair of two one-byte pieces starts at p, at the start of a piece of a word code:
// "x_0" followed by '_' or the end, as every prepared file holds. Its letter is p[0] and its
// state p[2]; the next pair starts at p + 4, unless end - p <= 4 ends the code.
inline bool IsBytePair(const char* p, const char* end) {
    return end - p >= 3 && p[0] != '_' && p[1] == '_' && p[2] != '_' &&
           (end - p == 3 || p[3] == '_');
}

// Walks the letter/state pairs of a word code (its pieces split on '_', taken two at a time),
// skipping pairs whose letter piece is empty. Calls f(letter, state, hasState); f returns false
// to stop. The reader, the validator and the grid builder all pair pieces through this.
template <typename F>
void ForEachCodePair(std::string_view code, F&& f) {
    const char* p = code.data();
    const char* const end = p + code.size();
    // Pairs of two one-byte pieces are taken whole; the first other piece goes on piece by
    // piece.
    while (IsBytePair(p, end)) {
        if (!f(std::string_view(p, 1), std::string_view(p + 2, 1), true) || end - p <= 4) {
            return;  // stopped, or at the end (an empty piece after a last '_' is no pair)
        }
        p += 4;
    }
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
