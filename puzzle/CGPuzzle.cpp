// The puzzle model of the board: cipher alphabet, line breaking, letter grid and state queries.
#include "puzzle/CGPuzzle.h"

#include <algorithm>
#include <utility>

#include "puzzle/Letters.h"

namespace qm {

CGPuzzle::CGPuzzle() {
    alphabet.reserve(26);
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        alphabet.emplace_back(1, ch);
    }
}

int CGPuzzle::Draw(int a, int b) {
    if (random == nullptr || b <= a) {
        return a;
    }
    return random->Range(a, b);
}

void CGPuzzle::DebugLine(const std::string& line) const {
    if (debugLog) {
        debugLog(line);
    }
}

// ---- Level file ----

std::optional<LevelInfo> CGPuzzle::GetLevelInfo(const std::string& _fileName) {
    auto refuse = [&](const std::string& fault) -> std::optional<LevelInfo> {
        DebugLine("Level file " + _fileName + " cannot be played: " + fault);
        return std::nullopt;
    };
    std::optional<std::string> text;
    if (loadText) {
        // The loader belongs to the platform; whatever it does must not end the game.
        try {
            text = loadText(_fileName);
        } catch (...) {
            text.reset();
        }
    }
    if (!text) {
        return refuse("resource missing");
    }
    std::optional<LevelInfo> info = ParseLevelText(*text);
    if (!info) {
        return refuse("fewer than five lines");
    }
    if (std::optional<std::string> fault = FindLevelFault(*info)) {
        return refuse(*fault);
    }
    return info;
}

// ---- Cipher alphabet ----

void CGPuzzle::MessLst(StrLst& lst, float r) {
    const int n = static_cast<int>(lst.size());
    if (n == 0) {
        return;
    }
    // Single precision on purpose: 26 * 0.7f falls just under 18.2 and gives 19 swaps.
    for (int i = 0; static_cast<float>(n) * r > static_cast<float>(i); ++i) {
        int a = Draw(0, n);
        int b = Draw(0, n);
        SwapTwoStrs(lst, a, b);
    }
}

CGPuzzle::StrLst CGPuzzle::MakeCipherAlphabet(const StrLst& _alphabet) {
    StrLst lst = MakeCloneArr(_alphabet);
    MessLst(lst, 0.7f);
    const int n = static_cast<int>(lst.size());
    for (int k = 0; k < n; ++k) {
        if (lst[static_cast<std::size_t>(k)] != _alphabet[static_cast<std::size_t>(k)]) {
            continue;
        }
        int q = FindNextSame(lst, _alphabet, k + 1);
        if (q >= 0) {
            SwapTwoStrs(lst, k, q);
            continue;
        }
        q = FindRightPosForSwap(lst, _alphabet, lst[static_cast<std::size_t>(k)]);
        if (q >= 0) {
            SwapTwoStrs(lst, k, q);
        }
    }
    return lst;
}

int CGPuzzle::FindNextSame(const StrLst& _lst, const StrLst& _strArr, int _start) const {
    const std::size_t n = std::min(_lst.size(), _strArr.size());
    for (std::size_t p = static_cast<std::size_t>(std::max(_start, 0)); p < n; ++p) {
        if (_lst[p] == _strArr[p]) {
            return static_cast<int>(p);
        }
    }
    return -1;
}

int CGPuzzle::FindRightPosForSwap(const StrLst& _lst, const StrLst& _strArr,
                                  const std::string& _currStr) const {
    const std::size_t n = std::min(_lst.size(), _strArr.size());
    for (std::size_t p = 0; p < n; ++p) {
        if (_lst[p] != _strArr[p] && _currStr != _strArr[p]) {
            return static_cast<int>(p);
        }
    }
    return -1;
}

void CGPuzzle::SwapTwoStrs(StrLst& _lst, int _i0, int _i1) const {
    const int n = static_cast<int>(_lst.size());
    if (_i0 < 0 || _i1 < 0 || _i0 >= n || _i1 >= n || _i0 == _i1) {
        return;
    }
    std::swap(_lst[static_cast<std::size_t>(_i0)], _lst[static_cast<std::size_t>(_i1)]);
}

// ---- Line breaking ----

std::vector<CGPuzzle::StrLst> CGPuzzle::DeliverStrs(const std::string& _content,
                                                    int _numOfLetters) {
    const StrLst words = BreakStr(_content, ' ');
    const int n = static_cast<int>(words.size());
    std::vector<StrLst> rows;
    int s = 0;
    int i = 0;
    int a = 0;
    bool newRow = true;
    // A word wider than the row is never placed; the bound turns that into empty rows, which
    // the board reads as "does not fit" and retries wider.
    for (int step = 0; step < 1001; ++step) {
        if (i >= n) {
            return rows;
        }
        s += Utf16Length(words[static_cast<std::size_t>(i)]) + (newRow ? 0 : 1);
        if (newRow) {
            a = i;
        }
        if (s > _numOfLetters) {
            rows.push_back(CopyPartOfLst(words, a, i));
            s = 0;
            newRow = true;
            --i;
        } else {
            newRow = false;
            if (s == _numOfLetters || i == n - 1) {
                rows.push_back(CopyPartOfLst(words, a, i + 1));
                s = 0;
                newRow = true;
            }
        }
        ++i;
    }
    DebugLine("Abnormal !!! - " + std::to_string(n));
    return rows;
}

CGPuzzle::StrLst CGPuzzle::CopyPartOfLst(const StrLst& _lst, int _start, int _end) const {
    StrLst out;
    const int begin = std::max(_start, 0);
    const int end = std::min(_end, static_cast<int>(_lst.size()));
    for (int k = begin; k < end; ++k) {
        if (k > begin) {
            out.emplace_back(" ");
        }
        out.push_back(_lst[static_cast<std::size_t>(k)]);
    }
    return out;
}

// ---- Letter grid ----

void CGPuzzle::GetLetterInfo(LetterGrid& _letterInfoLst, const LevelInfo& _levelInfo, int& _maxRow,
                             int _maxCol) {
    const std::vector<StrLst> rows = DeliverStrs(_levelInfo.content, _maxCol);
    _maxRow = static_cast<int>(rows.size());
    const StrLst codes = MakeCloneLst(_levelInfo.codeStrLst);
    std::size_t w = 0;
    const std::size_t firstRow = _letterInfoLst.size();

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int ri = static_cast<int>(r);
        std::vector<LetterInfo> cells;
        int c = 0;
        for (const std::string& element : rows[r]) {
            if (element == " ") {
                cells.push_back({ri, c, " ", "", "-", Space, nullptr});
                ++c;
                continue;
            }
            // A word without a code (a faulty file) gives no cells rather than a read past
            // the list.
            if (w < codes.size()) {
                const StrLst pieces = BreakStr(codes[w], '_');
                for (std::size_t l = 0; l < pieces.size(); l += 2) {
                    const std::string& letter = pieces[l];
                    if (letter.empty()) {
                        continue;
                    }
                    // A missing or unreadable state shows the character: never a blank that
                    // cannot be solved.
                    int state = Show;
                    if (l + 1 < pieces.size()) {
                        state = ParseStatePiece(pieces[l + 1]).value_or(Show);
                    }
                    if (IsInArr(alphabet, letter)) {
                        cells.push_back(
                            {ri, c, letter, FindCipherLetter(letter), "", state, nullptr});
                    } else {
                        cells.push_back({ri, c, letter, "", letter, state, nullptr});
                    }
                    ++c;
                }
            }
            ++w;
        }
        _letterInfoLst.push_back(std::move(cells));
    }

    for (std::size_t r = firstRow; r < _letterInfoLst.size(); ++r) {
        std::vector<LetterInfo>& row = _letterInfoLst[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            LetterInfo& cell = row[c];
            if (cell.bitInfo != Hide) {
                continue;
            }
            cell.optLst =
                FindSameLst(_letterInfoLst, cell.letter, static_cast<int>(r), static_cast<int>(c));
            if (!cell.optLst) {
                cell.optLst = std::make_shared<StrLst>(
                    GetOptLst(alphabet, cell.letter, cell.cipherLetter, MAX_OPT));
            }
        }
    }
}

std::string CGPuzzle::FindCipherLetter(const std::string& _letter) const {
    const std::size_t n = std::min(alphabet.size(), cipherAlphabet.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (SameLetter(alphabet[k], _letter)) {
            return cipherAlphabet[k];
        }
    }
    return "";
}

bool CGPuzzle::IsInArr(const StrLst& _strArr, const std::string& _str) const {
    return std::any_of(_strArr.begin(), _strArr.end(),
                       [&](const std::string& s) { return SameLetter(s, _str); });
}

CGPuzzle::OptLst CGPuzzle::FindSameLst(const LetterGrid& _letterInfoLst, const std::string& _letter,
                                       int _i, int _j) const {
    OptLst found;
    if (_i < 0) {
        return found;
    }
    const std::size_t lastRow = std::min(static_cast<std::size_t>(_i) + 1, _letterInfoLst.size());
    for (std::size_t r = 0; r < lastRow; ++r) {
        const std::vector<LetterInfo>& row = _letterInfoLst[r];
        std::size_t end = row.size();
        if (r == static_cast<std::size_t>(_i)) {
            end = std::min(end, static_cast<std::size_t>(std::max(_j, 0)));
        }
        for (std::size_t c = 0; c < end; ++c) {
            if (row[c].bitInfo == Hide && SameLetter(row[c].letter, _letter)) {
                found = row[c].optLst;
                break;
            }
        }
    }
    return found;
}

CGPuzzle::StrLst CGPuzzle::GetOptLst(const StrLst& _alphabet, const std::string& _letter,
                                     const std::string& _cipherLetter, int _n) {
    StrLst pool = MakeCloneArr(_alphabet);
    for (const std::string& drop : {ToLowerAscii(_letter), ToLowerAscii(_cipherLetter)}) {
        auto at = std::find(pool.begin(), pool.end(), drop);
        if (at != pool.end()) {
            pool.erase(at);
        }
    }
    StrLst result;
    result.push_back(_letter);
    // A short pool (a tiny alphabet, or more options than letters) just ends the draws early.
    for (int k = 0; k < _n - 1 && !pool.empty(); ++k) {
        const int p = Draw(0, static_cast<int>(pool.size()));
        const int side = Draw(0, 2);
        auto at = pool.begin() + p;
        if (side == 1) {
            result.insert(result.begin(), *at);
        } else {
            result.push_back(*at);
        }
        pool.erase(at);
    }
    MessLst(result, 0.7f);
    return result;
}

// ---- State queries ----

bool CGPuzzle::IsEmptyBlank(const LetterInfo& cell) {
    return cell.fillingLetter.empty() && cell.bitInfo == Hide;
}

bool CGPuzzle::IsFilledWrong(const LetterInfo& cell) {
    return cell.bitInfo == FilledByPlayer && !SameLetter(cell.fillingLetter, cell.letter);
}

std::size_t CGPuzzle::RowsToVisit() const {
    return std::min(static_cast<std::size_t>(std::max(MAX_ROW, 0)), letterInfoLst.size());
}

int CGPuzzle::CountUnFilled() const {
    int n = 0;
    for (std::size_t r = 0; r < RowsToVisit(); ++r) {
        n += static_cast<int>(
            std::count_if(letterInfoLst[r].begin(), letterInfoLst[r].end(), IsEmptyBlank));
    }
    return n;
}

std::vector<INDEX> CGPuzzle::GetLstOfUnFilled() const {
    std::vector<INDEX> out;
    for (std::size_t r = 0; r < RowsToVisit(); ++r) {
        for (const LetterInfo& cell : letterInfoLst[r]) {
            if (IsEmptyBlank(cell)) {
                out.push_back({cell.i, cell.j});
            }
        }
    }
    return out;
}

int CGPuzzle::CountFilledWrong() const {
    int n = 0;
    for (std::size_t r = 0; r < RowsToVisit(); ++r) {
        n += static_cast<int>(
            std::count_if(letterInfoLst[r].begin(), letterInfoLst[r].end(), IsFilledWrong));
    }
    return n;
}

bool CGPuzzle::IsAllRight() const {
    for (std::size_t r = 0; r < RowsToVisit(); ++r) {
        for (const LetterInfo& cell : letterInfoLst[r]) {
            if (IsFilledWrong(cell)) {
                return false;
            }
        }
    }
    return true;
}

bool CGPuzzle::IsEnoughConditionToClear() const {
    return lastIndex.i >= 0 && lastIndex.j >= 0;
}

}  // namespace qm
