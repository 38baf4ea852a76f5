// The puzzle model of the board: cipher alphabet, line breaking, letter grid and state queries.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "puzzle/BoardGeometry.h"
#include "puzzle/Index.h"
#include "puzzle/LetterInfo.h"
#include "puzzle/LevelInfo.h"
#include "puzzle/RandomSource.h"

namespace qm {

namespace detail {

// The draws of a shuffle of n items (MessLst's): ceil(n * r) swaps, swap(a, b) per swap with a
// drawn before b; draw(a, b) is a draw in [a, b) as CGPuzzle::Draw makes it.
template <typename DrawFn, typename Swap>
void MessSwaps(DrawFn&& draw, int n, float r, Swap&& swap) {
    if (n <= 0) {
        return;
    }
    // Single precision on purpose: 26 * 0.7f falls just under 18.2 and gives 19 swaps. While
    // the product is below 2^24, where floats hold every integer, the count is its ceiling.
    const float limit = static_cast<float>(n) * r;
    if (limit > 0 && limit <= 16777216.0f) {
        const auto swaps = static_cast<int>(std::ceil(limit));
        for (int i = 0; i < swaps; ++i) {
            const int a = draw(0, n);
            const int b = draw(0, n);
            swap(a, b);
        }
        return;
    }
    for (int i = 0; limit > static_cast<float>(i); ++i) {
        const int a = draw(0, n);
        const int b = draw(0, n);
        swap(a, b);
    }
}

// A blank noted as the grid is built: its cell's place among the grid's cells, and the key its
// option list is shared by (see CGPuzzle.cpp).
struct GridBlank {
    std::uint32_t cell;
    std::uint32_t letter;
};

}  // namespace detail

class CGPuzzle {
  public:
    using StrLst = std::vector<std::string>;
    using OptLst = OptionList;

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
    int MAX_COL = BoardGeometry::kFirstWidth;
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
    // The draws of MessLst for a list of n (see detail::MessSwaps).
    template <typename Swap>
    void MessSwaps(int n, float r, Swap&& swap) {
        detail::MessSwaps([this](int a, int b) { return Draw(a, b); }, n, r,
                          std::forward<Swap>(swap));
    }
    void DebugLine(const std::string& line) const;
    // Line breaking as word ranges [first, end) of the quotation's words, one per row, from
    // the words' widths.
    void BreakRows(const std::vector<int>& widths, int width,
                   std::vector<std::pair<int, int>>& rows);
    // The rows the queries visit: MAX_ROW, held to the rows that exist.
    std::size_t RowsToVisit() const;

  private:
    // Kept between builds so that a rebuild allocates nothing for them.
    std::vector<int> wordWidths_;
    std::vector<std::pair<int, int>> rowRanges_;
    std::vector<std::size_t> rowRooms_;
    std::vector<detail::GridBlank> blanks_;
    std::vector<std::pair<std::string_view, int>> pairs_;
};

}  // namespace qm
