// The puzzle model of the board: cipher alphabet, line breaking, letter grid and state queries.
#include "puzzle/CGPuzzle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "puzzle/Letters.h"

namespace qm {

namespace {

// Draws in [a, b) as CGPuzzle::Draw makes them. The game's own generator is final, so its draws
// are called directly and inline; any other source goes through its interface.
struct SourceDraw {
    RandomSource* source;
    int operator()(int a, int b) const {
        return (source == nullptr || b <= a) ? a : source->Range(a, b);
    }
};

struct GameDraw {
    Pcg32* game;
    int operator()(int a, int b) const { return game->Range(a, b); }  // a when b <= a
};

template <typename F>
decltype(auto) WithDraw(RandomSource* source, F&& f) {
    if (auto* game = dynamic_cast<Pcg32*>(source)) {
        return f(GameDraw{game});
    }
    return f(SourceDraw{source});
}

}  // namespace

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
    std::string fault;
    std::optional<LevelInfo> info = ParseCheckedLevelText(*text, &fault);
    if (!info) {
        return refuse(fault);
    }
    return info;
}

// ---- Cipher alphabet ----

void CGPuzzle::MessLst(StrLst& lst, float r) {
    MessSwaps(static_cast<int>(lst.size()), r, [&](int a, int b) { SwapTwoStrs(lst, a, b); });
}

namespace {

// True when every letter is one byte and no byte comes twice: then letters compare as their
// positions do, and the cipher alphabet can be made on positions.
bool DistinctBytes(const std::vector<std::string>& alphabet) {
    if (alphabet.size() > 256) {
        return false;
    }
    std::array<bool, 256> seen{};
    for (const std::string& letter : alphabet) {
        if (letter.size() != 1) {
            return false;
        }
        bool& s = seen[static_cast<unsigned char>(letter[0])];
        if (s) {
            return false;
        }
        s = true;
    }
    return true;
}

}  // namespace

CGPuzzle::StrLst CGPuzzle::MakeCipherAlphabet(const StrLst& _alphabet) {
    if (!DistinctBytes(_alphabet)) {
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
    // The same steps on positions: at[k] is the position of the letter now at k, so a letter
    // stands on its own place exactly when at[k] == k.
    const int n = static_cast<int>(_alphabet.size());
    std::array<std::uint8_t, 256> at;
    for (int k = 0; k < n; ++k) {
        at[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
    }
    auto swap = [&](int a, int b) {
        std::swap(at[static_cast<std::size_t>(a)], at[static_cast<std::size_t>(b)]);
    };
    WithDraw(random, [&](auto draw) { detail::MessSwaps(draw, n, 0.7f, swap); });
    auto fixed = [&](int p) { return at[static_cast<std::size_t>(p)] == p; };
    for (int k = 0; k < n; ++k) {
        if (!fixed(k)) {
            continue;
        }
        int q = k + 1;  // FindNextSame
        while (q < n && !fixed(q)) {
            ++q;
        }
        if (q == n) {  // FindRightPosForSwap: moved, and not the place of the letter at k
            q = 0;
            while (q < n && (fixed(q) || at[static_cast<std::size_t>(k)] == q)) {
                ++q;
            }
        }
        if (q < n) {
            swap(k, q);
        }
    }
    StrLst lst;
    lst.reserve(_alphabet.size());
    for (int k = 0; k < n; ++k) {
        lst.push_back(_alphabet[at[static_cast<std::size_t>(k)]]);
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

namespace {

// The widths of the words of a text split at ' ', in UTF-16 code units as Utf16Length counts.
void WordWidths(std::string_view text, std::vector<int>& widths) {
    widths.clear();
    // Plain ASCII, as every prepared quotation is: a word is as wide as it is long.
    unsigned char bits = 0;
    for (const char ch : text) {
        bits = static_cast<unsigned char>(bits | static_cast<unsigned char>(ch));
    }
    if (bits < 0x80u) {
        ForEachPiece(text, ' ', [&](std::string_view word) {
            widths.push_back(static_cast<int>(word.size()));
        });
        return;
    }
    int n = 0;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ') {
            widths.push_back(n);
            n = 0;
            continue;
        }
        n += ((b & 0xC0u) != 0x80u ? 1 : 0) + (b >= 0xF0u ? 1 : 0);
    }
    widths.push_back(n);
}

}  // namespace

void CGPuzzle::BreakRows(const std::vector<int>& widths, int width,
                         std::vector<std::pair<int, int>>& rows) {
    const int n = static_cast<int>(widths.size());
    rows.clear();
    int s = 0;
    int i = 0;
    int a = 0;
    bool newRow = true;
    // A word wider than the row is never placed; the bound turns that into empty rows, which
    // the board reads as "does not fit" and retries wider.
    for (int step = 0; step < 1001; ++step) {
        if (i >= n) {
            return;
        }
        s += widths[static_cast<std::size_t>(i)] + (newRow ? 0 : 1);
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
}

std::vector<CGPuzzle::StrLst> CGPuzzle::DeliverStrs(const std::string& _content,
                                                    int _numOfLetters) {
    const StrLst words = BreakStr(_content, ' ');
    WordWidths(_content, wordWidths_);
    BreakRows(wordWidths_, _numOfLetters, rowRanges_);
    std::vector<StrLst> rows;
    rows.reserve(rowRanges_.size());
    for (auto [first, end] : rowRanges_) {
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

// ---- Option lists ----

namespace {

// Where the set bits of each byte value stand: kBitOfByte[v][r] is the place of the r-th set
// bit of v.
constexpr std::array<std::array<std::uint8_t, 8>, 256> MakeBitOfByte() {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((v >> bit) & 1u) {
                table[v][r++] = static_cast<std::uint8_t>(bit);
            }
        }
    }
    return table;
}
constexpr std::array<std::array<std::uint8_t, 8>, 256> kBitOfByte = MakeBitOfByte();

// The positions not yet drawn, for alphabets of up to 32 letters, as the bits of a mask, with
// the count of bits set up to each of its bytes. The draws pick positions at random, so a
// branch or a copy whose length follows a drawn value is mispredicted about every other time;
// finding the k-th position left by comparing the counts has neither.
class MaskPool {
  public:
    static constexpr std::size_t kMax = 32;

    explicit MaskPool(std::size_t size)
        : left_(size >= kMax ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1) {
        std::uint32_t c = left_ - ((left_ >> 1) & 0x55555555u);
        c = (c & 0x33333333u) + ((c >> 2) & 0x33333333u);
        c = (c + (c >> 4)) & 0x0F0F0F0Fu;
        upTo_ = c * 0x01010101u;
    }
    void Drop(std::size_t position) { Clear(static_cast<int>(position)); }
    // The k-th position left in alphabet order, taken out.
    int Take(std::size_t k) {
        // The high bit of each byte whose count passes k; no count exceeds 32, so the bytes do
        // not borrow from each other.
        const auto next = static_cast<std::uint32_t>(k) + 1;
        const std::uint32_t past = ((upTo_ | 0x80808080u) - next * 0x01010101u) & 0x80808080u;
        const int byte = std::countr_zero(past) >> 3;
        const std::uint32_t before = ((upTo_ << 8) >> (8 * byte)) & 0xFFu;
        const int position =
            8 * byte + kBitOfByte[(left_ >> (8 * byte)) & 0xFFu][next - 1 - before];
        Clear(position);
        return position;
    }

  private:
    void Clear(int position) {
        left_ &= ~(std::uint32_t{1} << position);
        upTo_ -= 0x01010101u << (8 * (position >> 3));  // one fewer in its byte and those after
    }

    std::uint32_t left_;
    std::uint32_t upTo_;  // byte b: the bits set in bytes 0 to b of left_
};

// The same for any size, as a list of ints.
class LargePool {
  public:
    explicit LargePool(std::size_t size) : positions_(size) {
        for (std::size_t k = 0; k < size; ++k) {
            positions_[k] = static_cast<int>(k);
        }
    }
    void Drop(std::size_t position) {
        auto at = std::lower_bound(positions_.begin(), positions_.end(),
                                   static_cast<int>(position));
        if (at != positions_.end() && *at == static_cast<int>(position)) {
            positions_.erase(at);
        }
    }
    int Take(std::size_t k) {
        const int position = positions_[k];
        positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(k));
        return position;
    }

  private:
    std::vector<int> positions_;
};

// The first position of the alphabet, other than `skip`, whose letter is `letter` lower-cased
// (compared without a copy); the alphabet's size for none.
std::size_t FindLowered(const std::vector<std::string>& alphabet, std::string_view letter,
                        std::size_t skip) {
    for (std::size_t position = 0; position < alphabet.size(); ++position) {
        const std::string& candidate = alphabet[position];
        if (position == skip || candidate.size() != letter.size()) {
            continue;
        }
        std::size_t b = 0;
        while (b < letter.size() && candidate[b] == LowerAscii(letter[b])) {
            ++b;
        }
        if (b == letter.size()) {
            return position;
        }
    }
    return alphabet.size();
}

// The steps of one option list, on positions in an alphabet of `size` letters: the pool is the
// alphabet less the letter and its cipher letter (at letterAt and cipherAt, `size` for none;
// only these two drops come before the draws), `draws` letters are drawn from it, each put
// before or after the letter itself (-1), and the whole is shuffled. The list is left in
// buffer[first, first + count), returned as {first, count}; buffer has room for
// 2 * min(draws, size) + 1.
template <typename Pool, typename Draw>
std::pair<std::size_t, int> DrawOptionPositions(Pool& pool, Draw& draw, std::size_t size,
                                                std::size_t letterAt, std::size_t cipherAt,
                                                int draws, int* buffer) {
    std::size_t left = size;
    if (letterAt < size) {
        pool.Drop(letterAt);
        --left;
    }
    if (cipherAt < size) {
        pool.Drop(cipherAt);
        --left;
    }
    // Room on both sides, as letters go to the front or the back; the side is taken
    // arithmetically, as a branch on it would be mispredicted half the time.
    std::size_t front = std::min(static_cast<std::size_t>(draws), size);
    std::size_t back = front + 1;
    buffer[front] = -1;
    // A short pool (a tiny alphabet, or more options than letters) just ends the draws early.
    for (int k = 0; k < draws && left > 0; ++k) {
        const auto p = static_cast<std::size_t>(draw(0, static_cast<int>(left)));
        const std::size_t toFront = draw(0, 2) == 1 ? 1 : 0;
        front -= toFront;
        buffer[toFront != 0 ? front : back] = pool.Take(p);
        back += 1 - toFront;
        --left;
    }
    int* order = buffer + front;
    const int count = static_cast<int>(back - front);
    detail::MessSwaps(draw, count, 0.7f, [&](int a, int b) { std::swap(order[a], order[b]); });
    return {front, count};
}

// DrawOptionPositions with the pool that suits the alphabet's size.
template <typename Draw>
std::pair<std::size_t, int> DrawOptionPositions(Draw& draw, std::size_t size,
                                                std::size_t letterAt, std::size_t cipherAt,
                                                int draws, int* buffer) {
    if (size <= MaskPool::kMax) {
        MaskPool pool(size);
        return DrawOptionPositions(pool, draw, size, letterAt, cipherAt, draws, buffer);
    }
    LargePool pool(size);
    return DrawOptionPositions(pool, draw, size, letterAt, cipherAt, draws, buffer);
}

}  // namespace

CGPuzzle::StrLst CGPuzzle::GetOptLst(const StrLst& _alphabet, const std::string& _letter,
                                     const std::string& _cipherLetter, int _n) {
    const std::size_t size = _alphabet.size();
    const int draws = std::max(_n - 1, 0);
    const std::size_t letterAt = FindLowered(_alphabet, _letter, size);
    const std::size_t cipherAt = FindLowered(_alphabet, _cipherLetter, letterAt);
    std::vector<int> buffer(2 * std::min(static_cast<std::size_t>(draws), size) + 1);
    const auto [first, count] = WithDraw(random, [&](auto draw) {
        return DrawOptionPositions(draw, size, letterAt, cipherAt, draws, buffer.data());
    });
    StrLst result;
    result.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int position = buffer[first + static_cast<std::size_t>(k)];
        result.push_back(position < 0 ? _letter : _alphabet[static_cast<std::size_t>(position)]);
    }
    return result;
}

// ---- Letter grid ----

namespace {

// The cell of a letter piece longer than one byte, looked up in the alphabet as a string.
[[gnu::noinline]] LetterInfo LongLetterCell(const CGPuzzle& puzzle, int i, int j,
                                            std::string_view piece, int state) {
    const std::string letter(piece);
    const bool inAlphabet = puzzle.IsInArr(puzzle.alphabet, letter);
    return LetterInfo{i,
                      j,
                      CellText::Of(piece),
                      inAlphabet ? CellText::Of(puzzle.FindCipherLetter(letter)) : CellText(),
                      inAlphabet ? CellText() : CellText::Of(piece),
                      state,
                      {},
                      0};
}

// Gives every blank of the rows from firstRow on its option list: the list of the first blank
// of its letter in reading order (either case), drawn when that blank is reached. The lists
// already handed out are remembered by letter, so the grid is scanned (FindSameLst) only when
// rows from before this build could hold one. listRoom bounds the lists drawn.
template <typename Draw>
void GiveOptionLists(const CGPuzzle& puzzle, Draw draw, LetterGrid& grid, std::size_t firstRow,
                     std::size_t listRoom) {
    const std::vector<std::string>& alphabet = puzzle.alphabet;
    const std::size_t size = alphabet.size();
    const int draws = std::max(puzzle.MAX_OPT - 1, 0);
    const std::size_t room = std::min(static_cast<std::size_t>(draws), size);
    OptionBlock block(listRoom, room + 1, alphabet);
    const bool positions = OptionBlock::HoldsPositions(alphabet);

    // With one-byte letters, where each byte first stands in the alphabet, compared exactly as
    // FindLowered compares.
    std::array<std::uint8_t, 256> firstAt;
    if (positions) {
        firstAt.fill(OptionBlock::kSelf);
        for (std::size_t k = size; k-- > 0;) {
            firstAt[static_cast<unsigned char>(alphabet[k][0])] = static_cast<std::uint8_t>(k);
        }
    }
    auto findLowered = [&](const CellText& letter, std::size_t skip) {
        if (!positions) {
            return FindLowered(alphabet, letter, skip);
        }
        if (letter.size() != 1) {
            return size;  // no one-byte letter is equal to it
        }
        const std::size_t at = firstAt[static_cast<unsigned char>(LowerAscii(letter[0]))];
        if (at == OptionBlock::kSelf) {
            return size;
        }
        // The same letter twice in the alphabet: the second one.
        return at == skip ? FindLowered(alphabet, letter, skip) : at;
    };
    std::vector<int> buffer(positions ? 0 : 2 * room + 1);
    auto newList = [&](const LetterInfo& cell) {
        const std::size_t letterAt = findLowered(cell.letter, size);
        const std::size_t cipherAt = findLowered(cell.cipherLetter, letterAt);
        if (positions) {
            int order[2 * OptionBlock::kSelf + 1];
            const auto [first, count] =
                DrawOptionPositions(draw, size, letterAt, cipherAt, draws, order);
            std::uint8_t* out = block.NextPositions();
            for (int k = 0; k < count; ++k) {
                const int position = order[first + static_cast<std::size_t>(k)];
                out[k] = position < 0 ? OptionBlock::kSelf : static_cast<std::uint8_t>(position);
            }
            return block.AddPositions(static_cast<std::size_t>(count), cell.letter);
        }
        const auto [first, count] =
            DrawOptionPositions(draw, size, letterAt, cipherAt, draws, buffer.data());
        std::vector<std::string> options;
        options.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            const int position = buffer[first + static_cast<std::size_t>(k)];
            options.push_back(position < 0 ? cell.letter.str()
                                           : alphabet[static_cast<std::size_t>(position)]);
        }
        return block.AddStrings(std::move(options));
    };

    // The lists are remembered as the one held by the letter's first blank: the grid is
    // complete, so cells no longer move. One-byte letters go by their lower-case byte.
    std::array<const OptionList*, 256> givenByByte{};
    std::vector<std::pair<std::string_view, const OptionList*>> givenOther;
    auto given = [&](const CellText& letter) -> const OptionList** {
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
    for (std::size_t r = firstRow; r < grid.size(); ++r) {
        LetterRow& row = grid[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            LetterInfo& cell = row[c];
            if (cell.bitInfo != Hide) {
                continue;
            }
            const OptionList** known = given(cell.letter);
            if (known != nullptr && *known != nullptr && **known) {
                cell.optLst = **known;
                continue;
            }
            if (firstRow > 0) {
                cell.optLst = puzzle.FindSameLst(grid, cell.letter, static_cast<int>(r),
                                                 static_cast<int>(c));
            }
            if (!cell.optLst) {
                cell.optLst = newList(cell);
            }
            if (known != nullptr) {
                *known = &cell.optLst;
            } else {
                givenOther.emplace_back(cell.letter.view(), &cell.optLst);
            }
        }
    }
}

}  // namespace

void CGPuzzle::GetLetterInfo(LetterGrid& _letterInfoLst, const LevelInfo& _levelInfo, int& _maxRow,
                             int _maxCol) {
    // Rows as ranges of words, the same breaking as DeliverStrs; the cells come from the word
    // codes, so of the words only their widths are needed.
    WordWidths(_levelInfo.content, wordWidths_);
    BreakRows(wordWidths_, _maxCol, rowRanges_);
    const std::vector<std::pair<int, int>>& rows = rowRanges_;
    _maxRow = static_cast<int>(rows.size());
    const StrLst& codes = _levelInfo.codeStrLst;
    const std::size_t firstRow = _letterInfoLst.size();

    // Room for every cell at once: a cell takes at least three bytes of its word's code (its
    // letter and the '_' on each side of its state) but the last one, and words after the
    // first in a row add a space.
    std::size_t cellRoom = 0;
    for (auto [first, end] : rows) {
        for (int w = first; w < end; ++w) {
            const auto word = static_cast<std::size_t>(w);
            cellRoom += (w > first ? 1 : 0) + (word < codes.size() ? (codes[word].size() + 2) / 3 : 0);
        }
    }
    _letterInfoLst.Reserve(rows.size(), cellRoom);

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
    // The blanks' letters, to size the option lists' block: one list at most per one-byte
    // letter (either case) and per blank of a longer letter.
    std::array<bool, 256> blankByte{};
    std::size_t listRoom = 0;
    LetterGrid::Builder cells(_letterInfoLst);  // counts the cells into the grid as it ends
    auto addLetter = [&](int ri, int c, std::string_view piece, int state) {
        if (piece.size() == 1) {
            // A letter of the alphabet shows its cipher letter, anything else itself.
            const int k = place[static_cast<unsigned char>(piece[0])];
            std::string_view cipher;
            if (k >= 0 && static_cast<std::size_t>(k) < cipherAlphabet.size()) {
                cipher = cipherAlphabet[static_cast<std::size_t>(k)];
            }
            cells.AddCell([&] {
                return LetterInfo{ri,
                                  c,
                                  CellText::Of(piece[0]),
                                  CellText::Of(cipher),
                                  k >= 0 ? CellText() : CellText::Of(piece[0]),
                                  state,
                                  {},
                                  0};
            });
            if (state == Hide) {
                bool& seen = blankByte[static_cast<unsigned char>(LowerAscii(piece[0]))];
                listRoom += seen ? 0 : 1;
                seen = true;
            }
            return;
        }
        cells.AddCell([&] { return LongLetterCell(*this, ri, c, piece, state); });
        listRoom += state == Hide ? 1 : 0;
    };

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int ri = static_cast<int>(r);
        cells.AddRow();
        int c = 0;
        for (int w = rows[r].first; w < rows[r].second; ++w) {
            if (w > rows[r].first) {
                cells.AddCell([&] {
                    return LetterInfo{ri, c, CellText::Of(' '), {}, CellText::Of('-'), Space, {}, 0};
                });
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
                    addLetter(ri, c, piece, state);
                    ++c;
                    return true;
                });
        }
    }
    cells.Finish();
    if (listRoom > 0) {
        WithDraw(random, [&](auto draw) {
            GiveOptionLists(*this, draw, _letterInfoLst, firstRow, listRoom);
        });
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
        const LetterRow& row = _letterInfoLst[r];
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
