// Frozen copy of the level start as it stood before the compact grid: the reference the
// differential test compares the model with, draw for draw. Not to be changed with the model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "puzzle/Index.h"
#include "puzzle/RandomSource.h"

namespace qm::reference {

// ---- Letters.h ----

// ASCII only: the level files carry plain ASCII letters, and a locale must not change the game.
inline char LowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

inline std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        ch = LowerAscii(ch);
    }
    return out;
}

inline bool SameLetter(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (LowerAscii(a[k]) != LowerAscii(b[k])) {
            return false;
        }
    }
    return true;
}

// ---- LetterInfo.h ----

// Stored in cells as a plain int, so the values are part of the level format.
enum BitInfo : int { Hide = 0, Show = 1, Space = 2, RevealedByHint = 3, FilledByPlayer = 4 };

struct LetterInfo {
    int i = 0;
    int j = 0;
    std::string letter;
    std::string cipherLetter;
    std::string fillingLetter;
    int bitInfo = Hide;
    // Blanks of one letter share this one list, so a fill of any of them offers the same choice.
    std::shared_ptr<std::vector<std::string>> optLst;
    // Runtime object id of the cell's tile; 0 while it has none.
    std::uint64_t inst = 0;
};

using LetterGrid = std::vector<std::vector<LetterInfo>>;

// ---- LevelInfo.h ----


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

// ---- CGPuzzle.h ----

class CGPuzzle {
  public:
    using StrLst = std::vector<std::string>;
    using OptLst = std::shared_ptr<std::vector<std::string>>;

    CGPuzzle();
    virtual ~CGPuzzle() = default;

    // Set by the owner. Without a random source every draw is the low end of its range.
    RandomSource* random = nullptr;
    std::function<void(const std::string&)> debugLog;
    std::function<std::optional<std::string>(const std::string&)> loadText;

    StrLst alphabet;        // "a" to "z", never changed
    StrLst cipherAlphabet;  // alphabet[k] is enciphered as cipherAlphabet[k]
    LetterGrid letterInfoLst;
    int MAX_ROW = 8;
    int MAX_COL = 14;
    int MAX_OPT = 16;
    INDEX lastIndex;

    // Level file reader: nullopt (and one debug line naming the file and the fault) when the
    // file is missing or no grid can be built from it.
    std::optional<LevelInfo> GetLevelInfo(const std::string& _fileName);

    // Cipher alphabet.
    void MessLst(StrLst& lst, float r);
    StrLst MakeCipherAlphabet(const StrLst& _alphabet);
    int FindNextSame(const StrLst& _lst, const StrLst& _strArr, int _start) const;
    int FindRightPosForSwap(const StrLst& _lst, const StrLst& _strArr,
                            const std::string& _currStr) const;
    void SwapTwoStrs(StrLst& _lst, int _i0, int _i1) const;

    // Line breaking: rows of words alternating with " ".
    std::vector<StrLst> DeliverStrs(const std::string& _content, int _numOfLetters);
    StrLst CopyPartOfLst(const StrLst& _lst, int _start, int _end) const;

    // Letter grid and option letters.
    void GetLetterInfo(LetterGrid& _letterInfoLst, const LevelInfo& _levelInfo, int& _maxRow,
                       int _maxCol);
    std::string FindCipherLetter(const std::string& _letter) const;
    bool IsInArr(const StrLst& _strArr, const std::string& _str) const;
    OptLst FindSameLst(const LetterGrid& _letterInfoLst, const std::string& _letter, int _i,
                       int _j) const;
    StrLst GetOptLst(const StrLst& _alphabet, const std::string& _letter,
                     const std::string& _cipherLetter, int _n);
    StrLst MakeCloneLst(const StrLst& _lst) const { return _lst; }
    StrLst MakeCloneArr(const StrLst& _arr) const { return _arr; }

    // State queries over rows 0 to MAX_ROW - 1 of letterInfoLst.
    int CountUnFilled() const;
    std::vector<INDEX> GetLstOfUnFilled() const;
    int CountFilledWrong() const;
    bool IsAllRight() const;
    bool IsEnoughConditionToClear() const;

    static bool IsEmptyBlank(const LetterInfo& cell);
    static bool IsFilledWrong(const LetterInfo& cell);

  protected:
    int Draw(int a, int b);
    // The draws of MessLst for a list of n: swap(a, b) per swap, a drawn before b. Shared by
    // the option lists, which shuffle positions rather than strings.
    template <typename Swap>
    void MessSwaps(int n, float r, Swap&& swap) {
        if (n <= 0) {
            return;
        }
        // Single precision on purpose: 26 * 0.7f falls just under 18.2 and gives 19 swaps.
        for (int i = 0; static_cast<float>(n) * r > static_cast<float>(i); ++i) {
            const int a = Draw(0, n);
            const int b = Draw(0, n);
            swap(a, b);
        }
    }
    void DebugLine(const std::string& line) const;
    // GetOptLst over a pool of the alphabet's positions (see CGPuzzle.cpp).
    template <typename Pool>
    StrLst MakeOptLst(Pool& pool, const StrLst& _alphabet, const std::string& _letter,
                      const std::string& _cipherLetter, int _n);
    // Line breaking as word ranges [first, end) of the quotation's words, one per row.
    std::vector<std::pair<int, int>> BreakRows(const std::vector<std::string_view>& words,
                                               int width);
    // The rows the queries visit: MAX_ROW, held to the rows that exist.
    std::size_t RowsToVisit() const;
};

}  // namespace qm::reference
