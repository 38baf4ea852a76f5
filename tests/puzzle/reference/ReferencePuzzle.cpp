// Frozen copy of the level start as it stood before the compact grid (see ReferencePuzzle.h).
#include "tests/puzzle/reference/ReferencePuzzle.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

namespace qm::reference {

// ---- LevelInfo.cpp ----

namespace {

std::vector<std::string> Split(std::string_view text, char c) {
    std::vector<std::string> pieces;
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), c)) + 1);
    ForEachPiece(text, c, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

}  // namespace

std::vector<std::string> BreakStr(const std::string& _str, char _c) {
    return Split(_str, _c);
}

int Utf16Length(std::string_view utf8) {
    int n = 0;
    for (unsigned char b : utf8) {
        if ((b & 0xC0u) == 0x80u) {
            continue;  // continuation byte
        }
        // A four-byte sequence lies outside the basic plane and takes a surrogate pair.
        n += (b >= 0xF0u) ? 2 : 1;
    }
    return n;
}

namespace {

int CodePointCount(std::string_view utf8) {
    int n = 0;
    for (unsigned char b : utf8) {
        if ((b & 0xC0u) != 0x80u) {
            ++n;
        }
    }
    return n;
}

std::string Quoted(const std::string& s) {
    constexpr std::size_t kMax = 40;
    if (s.size() <= kMax) {
        return "\"" + s + "\"";
    }
    return "\"" + s.substr(0, kMax) + "...\"";
}

}  // namespace

std::optional<LevelInfo> ParseLevelText(std::string_view text) {
    // Only lines 0 to 4 are read; the rest of the text need not be split.
    std::string_view lines[5];
    std::size_t pos = 0;
    for (int k = 0; k < 5; ++k) {
        if (pos > text.size()) {
            return std::nullopt;  // fewer than five lines
        }
        std::size_t at = text.find('\n', pos);
        if (at == std::string_view::npos) {
            at = text.size();
        }
        lines[k] = text.substr(pos, at - pos);
        pos = at + 1;
    }
    auto clean = [](std::string_view line, std::string& out) {
        out.assign(line);
        std::erase(out, '\r');  // line feeds cannot be left after the split
    };
    LevelInfo info;
    clean(lines[0], info.topic);
    clean(lines[1], info.author);
    clean(lines[2], info.content);
    info.indiLst = Split(info.content, ' ');
    if (lines[4].find('\r') == std::string_view::npos) {
        info.codeStrLst = Split(lines[4], '/');  // no copy of the line to clean
    } else {
        std::string codes;
        clean(lines[4], codes);
        info.codeStrLst = Split(codes, '/');
    }
    return info;
}

std::optional<int> ParseLongStatePiece(std::string_view piece) {
    std::string_view digits = piece;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char ch : digits) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    if (negative) {
        value = -value;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

namespace {

// The check of FindLevelFault over the quotation's words, however they are held.
template <typename Words>
std::optional<std::string> FindFaultInWords(const LevelInfo& info, const Words& words) {
    if (info.codeStrLst.size() < words.size()) {
        return "fewer word codes (" + std::to_string(info.codeStrLst.size()) + ") than words (" +
               std::to_string(words.size()) + ")";
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string_view word = words[w];
        std::optional<std::string> fault;
        std::size_t spelledTo = 0;  // how much of the word the pairs have spelled so far
        bool spells = true;
        ForEachCodePair(info.codeStrLst[w], [&](std::string_view letter, std::string_view state,
                                                bool hasState) {
            // One byte and one digit, as every prepared file holds: sound, so only the spelling
            // is left to follow.
            if (hasState && letter.size() == 1 && state.size() == 1 && state[0] >= '0' &&
                state[0] <= '9' && (static_cast<unsigned char>(letter[0]) & 0xC0u) != 0x80u) {
                if (spells && spelledTo < word.size() && word[spelledTo] == letter[0]) {
                    ++spelledTo;
                } else {
                    spells = false;
                }
                return true;
            }
            if (!hasState) {
                fault = "letter " + Quoted(std::string(letter)) + " has no state";
            } else if (!ParseStatePiece(state)) {
                fault = "state " + Quoted(std::string(state)) + " of letter " +
                        Quoted(std::string(letter)) + " is not a decimal integer";
            } else if (CodePointCount(letter) != 1) {
                fault = "letter piece " + Quoted(std::string(letter)) + " is not one character";
            } else if (spells && word.substr(spelledTo, letter.size()) == letter) {
                spelledTo += letter.size();
            } else {
                spells = false;
            }
            return !fault;
        });
        if (!fault && (!spells || spelledTo != word.size())) {
            std::string spelled;
            ForEachCodePair(info.codeStrLst[w],
                            [&](std::string_view letter, std::string_view, bool) {
                                spelled += letter;
                                return true;
                            });
            fault = "code spells " + Quoted(spelled);
        }
        if (fault) {
            return "word " + std::to_string(w) + " " + Quoted(std::string(word)) + ": " + *fault;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindLevelFault(const LevelInfo& info) {
    // The grid is built from the quotation itself, so its words are the ones that need codes.
    std::vector<std::string_view> words;
    words.reserve(
        static_cast<std::size_t>(std::count(info.content.begin(), info.content.end(), ' ')) + 1);
    ForEachPiece(info.content, ' ', [&](std::string_view word) { words.push_back(word); });
    return FindFaultInWords(info, words);
}

std::optional<std::string> FindParsedLevelFault(const LevelInfo& info) {
    return FindFaultInWords(info, info.indiLst);
}

// ---- CGPuzzle.cpp ----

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
    if (std::optional<std::string> fault = FindParsedLevelFault(*info)) {
        return refuse(*fault);
    }
    return info;
}

// ---- Cipher alphabet ----

void CGPuzzle::MessLst(StrLst& lst, float r) {
    MessSwaps(static_cast<int>(lst.size()), r, [&](int a, int b) { SwapTwoStrs(lst, a, b); });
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

std::vector<std::pair<int, int>> CGPuzzle::BreakRows(const std::vector<std::string_view>& words,
                                                     int width) {
    const int n = static_cast<int>(words.size());
    std::vector<std::pair<int, int>> rows;
    rows.reserve(static_cast<std::size_t>(n));  // a row holds at least one word, bar faults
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
        if (s > width) {
            rows.push_back({a, i});
            s = 0;
            newRow = true;
            --i;
        } else {
            newRow = false;
            if (s == width || i == n - 1) {
                rows.push_back({a, i + 1});
                s = 0;
                newRow = true;
            }
        }
        ++i;
    }
    DebugLine("Abnormal !!! - " + std::to_string(n));
    return rows;
}

std::vector<CGPuzzle::StrLst> CGPuzzle::DeliverStrs(const std::string& _content,
                                                    int _numOfLetters) {
    const StrLst words = BreakStr(_content, ' ');
    const std::vector<std::string_view> views(words.begin(), words.end());
    std::vector<StrLst> rows;
    for (auto [first, end] : BreakRows(views, _numOfLetters)) {
        rows.push_back(CopyPartOfLst(words, first, end));
    }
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
    // Rows as ranges of words, the same breaking as DeliverStrs without copying the words.
    const std::string& content = _levelInfo.content;
    std::vector<std::string_view> words;
    words.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), ' ')) + 1);
    ForEachPiece(content, ' ', [&](std::string_view word) { words.push_back(word); });
    const std::vector<std::pair<int, int>> rows = BreakRows(words, _maxCol);
    _maxRow = static_cast<int>(rows.size());
    const StrLst& codes = _levelInfo.codeStrLst;  // only read, so no copy is needed
    const std::size_t firstRow = _letterInfoLst.size();
    _letterInfoLst.reserve(firstRow + rows.size());

    // Where each one-byte letter stands in the alphabet, either case; -1 for none. Longer
    // letters take the general lookups.
    std::array<int, 256> place;
    place.fill(-1);
    for (std::size_t k = alphabet.size(); k-- > 0;) {
        if (alphabet[k].size() == 1) {
            const auto lower = static_cast<unsigned char>(LowerAscii(alphabet[k][0]));
            place[lower] = static_cast<int>(k);
            if (lower >= 'a' && lower <= 'z') {
                place[lower - 'a' + 'A'] = static_cast<int>(k);
            }
        }
    }
    // Cells are copied from a blank one and filled in place: a temporary cell and its move cost
    // more than the rest, and a cell made by emplace_back() is zeroed whole first.
    const LetterInfo blank;
    // Into an empty text of a fresh cell; a one-byte text goes in without a library call.
    auto setText = [](std::string& to, std::string_view from) {
        if (from.size() == 1) {
            to.push_back(from[0]);
        } else {
            to.assign(from);
        }
    };
    auto addLetter = [&](std::vector<LetterInfo>& cells, int ri, int c, std::string_view piece,
                         int state) {
        LetterInfo& cell = cells.emplace_back(blank);
        cell.i = ri;
        cell.j = c;
        setText(cell.letter, piece);
        cell.bitInfo = state;
        bool inAlphabet = false;
        if (piece.size() == 1) {
            const int k = place[static_cast<unsigned char>(piece[0])];
            inAlphabet = k >= 0;
            if (inAlphabet && static_cast<std::size_t>(k) < cipherAlphabet.size()) {
                setText(cell.cipherLetter, cipherAlphabet[static_cast<std::size_t>(k)]);
            }
        } else if (IsInArr(alphabet, cell.letter)) {
            inAlphabet = true;
            cell.cipherLetter = FindCipherLetter(cell.letter);
        }
        if (!inAlphabet) {
            setText(cell.fillingLetter, piece);
        }
    };

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int ri = static_cast<int>(r);
        std::vector<LetterInfo> cells;
        cells.reserve(static_cast<std::size_t>(std::max(_maxCol, 0)));
        int c = 0;
        for (int w = rows[r].first; w < rows[r].second; ++w) {
            if (w > rows[r].first) {
                LetterInfo& space = cells.emplace_back(blank);
                space.i = ri;
                space.j = c;
                space.letter.push_back(' ');
                space.fillingLetter.push_back('-');
                space.bitInfo = Space;
                ++c;
            }
            // A word without a code (a faulty file) gives no cells rather than a read past
            // the list.
            if (static_cast<std::size_t>(w) >= codes.size()) {
                continue;
            }
            ForEachCodePair(
                codes[static_cast<std::size_t>(w)],
                [&](std::string_view piece, std::string_view statePiece, bool hasState) {
                    // A missing or unreadable state shows the character: never a
                    // blank that cannot be solved.
                    const int state = hasState ? ParseStatePiece(statePiece).value_or(Show) : Show;
                    addLetter(cells, ri, c, piece, state);
                    ++c;
                    return true;
                });
        }
        _letterInfoLst.push_back(std::move(cells));
    }

    // Every blank of a letter shares the list of its first blank in reading order. The lists
    // already handed out are remembered by letter, so the grid is scanned (FindSameLst) only
    // when rows from before this build could hold one; the draws happen in the same order.
    // They are remembered as the list held by the letter's first blank: the rows are complete,
    // so cells no longer move. One-byte letters go by their lower-case byte.
    std::array<const OptLst*, 256> givenByByte{};
    std::vector<std::pair<std::string_view, const OptLst*>> givenOther;
    auto given = [&](const std::string& letter) -> const OptLst** {
        if (letter.size() == 1) {
            return &givenByByte[static_cast<unsigned char>(LowerAscii(letter[0]))];
        }
        for (auto& entry : givenOther) {
            if (SameLetter(entry.first, letter)) {
                return &entry.second;
            }
        }
        return nullptr;
    };
    for (std::size_t r = firstRow; r < _letterInfoLst.size(); ++r) {
        std::vector<LetterInfo>& row = _letterInfoLst[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            LetterInfo& cell = row[c];
            if (cell.bitInfo != Hide) {
                continue;
            }
            const OptLst** known = given(cell.letter);
            if (known != nullptr && *known != nullptr && **known) {
                cell.optLst = **known;
                continue;
            }
            if (firstRow > 0) {
                cell.optLst = FindSameLst(_letterInfoLst, cell.letter, static_cast<int>(r),
                                          static_cast<int>(c));
            }
            if (!cell.optLst) {
                cell.optLst = std::make_shared<StrLst>(
                    GetOptLst(alphabet, cell.letter, cell.cipherLetter, MAX_OPT));
            }
            if (known != nullptr) {
                *known = &cell.optLst;
            } else {
                givenOther.emplace_back(cell.letter, &cell.optLst);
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

namespace {

// The positions not yet drawn, in alphabet order, for alphabets of up to 32 letters: one byte
// each, eight to a word. The draws pick positions at random, so a branch or a copy whose length
// follows a drawn value is mispredicted about every other time; taking one out is done with
// shifts and masks over all four words instead.
class SmallPool {
  public:
    static constexpr std::size_t kMax = 32;

    explicit SmallPool(std::size_t size) {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            // Bytes 8w to 8w + 7 hold their own index, those past the size nothing.
            const std::uint64_t own = 0x0706050403020100u + 0x0808080808080808u * w;
            words_[w] =
                own &
                Low(static_cast<unsigned>(std::clamp<std::int64_t>(
                    static_cast<std::int64_t>(size) - static_cast<std::int64_t>(8 * w), 0, 8)));
        }
    }

    int At(std::size_t k) const {
        return static_cast<int>((words_[k / 8] >> (8 * (k % 8))) & 0xFFu);
    }

    void Remove(std::size_t k) {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            const std::uint64_t next = w + 1 < words_.size() ? words_[w + 1] : 0;
            const std::uint64_t shifted = (words_[w] >> 8) | (next << 56);
            // Bytes below k keep their place: the low `kept` bytes of this word.
            const std::uint64_t keep = Low(static_cast<unsigned>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(k) - static_cast<std::int64_t>(8 * w), 0, 8)));
            words_[w] = (words_[w] & keep) | (shifted & ~keep);
        }
    }

  private:
    // The low n bytes set, n from 0 to 8; two shifts, so that n = 8 (a shift by 64) needs no
    // branch.
    static std::uint64_t Low(unsigned n) { return ~((~std::uint64_t{0} << (4 * n)) << (4 * n)); }

    std::array<std::uint64_t, kMax / 8> words_{};
};

// The same for any size, as a list of ints.
class LargePool {
  public:
    explicit LargePool(std::size_t size) : positions_(size) {
        for (std::size_t k = 0; k < size; ++k) {
            positions_[k] = static_cast<int>(k);
        }
    }
    int At(std::size_t k) const { return positions_[k]; }
    void Remove(std::size_t k) {
        positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(k));
    }

  private:
    std::vector<int> positions_;
};

}  // namespace

CGPuzzle::StrLst CGPuzzle::GetOptLst(const StrLst& _alphabet, const std::string& _letter,
                                     const std::string& _cipherLetter, int _n) {
    if (_alphabet.size() <= SmallPool::kMax) {
        SmallPool pool(_alphabet.size());
        return MakeOptLst(pool, _alphabet, _letter, _cipherLetter, _n);
    }
    LargePool pool(_alphabet.size());
    return MakeOptLst(pool, _alphabet, _letter, _cipherLetter, _n);
}

template <typename Pool>
CGPuzzle::StrLst CGPuzzle::MakeOptLst(Pool& pool, const StrLst& _alphabet,
                                      const std::string& _letter, const std::string& _cipherLetter,
                                      int _n) {
    // Worked on positions in _alphabet (-1 standing for _letter itself) and turned into
    // strings at the end; the draws are those of the list-of-strings steps.
    const int draws = std::max(_n - 1, 0);
    const std::size_t bufferSize = 2 * static_cast<std::size_t>(draws) + 1;
    std::array<int, 64> bufferSmall;
    std::vector<int> bufferLarge;
    int* buffer = bufferSmall.data();
    if (bufferSize > bufferSmall.size()) {
        bufferLarge.resize(bufferSize);
        buffer = bufferLarge.data();
    }
    std::size_t left = _alphabet.size();
    // The first letter left equal to this one lower-cased, compared without a copy. Only these
    // two drops come before the draws, so the pool is the alphabet less the one dropped before:
    // it is searched in the alphabet itself.
    std::size_t dropped = _alphabet.size();
    auto dropFirst = [&](const std::string& letter) {
        for (std::size_t position = 0; position < _alphabet.size(); ++position) {
            const std::string& candidate = _alphabet[position];
            if (position == dropped || candidate.size() != letter.size()) {
                continue;
            }
            std::size_t b = 0;
            while (b < letter.size() && candidate[b] == LowerAscii(letter[b])) {
                ++b;
            }
            if (b == letter.size()) {
                pool.Remove(position < dropped ? position : position - 1);
                --left;
                dropped = position;
                return;
            }
        }
    };
    dropFirst(_letter);
    dropFirst(_cipherLetter);
    // Room on both sides, as letters go to the front or the back; the side is taken
    // arithmetically, as a branch on it would be mispredicted half the time.
    std::size_t front = static_cast<std::size_t>(draws);
    std::size_t back = front + 1;
    buffer[front] = -1;
    // A short pool (a tiny alphabet, or more options than letters) just ends the draws early.
    for (int k = 0; k < draws && left > 0; ++k) {
        const auto p = static_cast<std::size_t>(Draw(0, static_cast<int>(left)));
        const std::size_t toFront = Draw(0, 2) == 1 ? 1 : 0;
        front -= toFront;
        buffer[toFront != 0 ? front : back] = pool.At(p);
        back += 1 - toFront;
        pool.Remove(p);
        --left;
    }
    int* order = buffer + front;
    const int count = static_cast<int>(back - front);
    MessSwaps(count, 0.7f, [&](int a, int b) { std::swap(order[a], order[b]); });

    StrLst result;
    result.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        result.push_back(order[k] < 0 ? _letter : _alphabet[static_cast<std::size_t>(order[k])]);
    }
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

}  // namespace qm::reference
