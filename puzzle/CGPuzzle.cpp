// The puzzle model of the board: cipher alphabet, line breaking, letter grid and state queries.
#include "puzzle/CGPuzzle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "puzzle/Letters.h"
#include "puzzle/OptionPools.h"

namespace qm {

namespace {

// Draws in [a, b) as CGPuzzle::Draw makes them, from any source through its interface.
// Local() gives the drawer a hot loop uses by value, Keep(local) takes it back after.
struct SourceDraw {
    RandomSource* source;
    int operator()(int a, int b) const {
        return (source == nullptr || b <= a) ? a : source->Range(a, b);
    }
    SourceDraw Local() const { return *this; }
    void Keep(const SourceDraw&) {}
};

// The same from the game's own generator, drawn from a copy of it that is written back when
// done: the class is final, so its draws are called directly and inline, and a copy held by
// value in a loop keeps its state in registers. Nothing else may draw from the generator
// meanwhile.
class GameDraw {
  public:
    struct Value {
        Pcg32 rng;
        int operator()(int a, int b) { return rng.Range(a, b); }  // a when b <= a
    };
    explicit GameDraw(Pcg32& game) : game_(game), local_{game} {}
    ~GameDraw() { game_ = local_.rng; }
    GameDraw(const GameDraw&) = delete;
    GameDraw& operator=(const GameDraw&) = delete;
    int operator()(int a, int b) { return local_(a, b); }
    Value Local() const { return local_; }
    void Keep(const Value& value) { local_ = value; }

  private:
    Pcg32& game_;
    Value local_;
};

// f(draw) with the draws of the source as suits it; draw is passed by reference.
template <typename F>
decltype(auto) WithDraw(RandomSource* source, F&& f) {
    if (auto* game = dynamic_cast<Pcg32*>(source)) {
        GameDraw draw(*game);
        return f(draw);
    }
    SourceDraw draw{source};
    return f(draw);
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

namespace {

// The repair that makes the shuffled alphabet a derangement, over n places: a letter left on
// its own place (fixed(k)) is swapped with the next such letter after it (FindNextSame), or
// else with the first place whose letter has moved and that is not the own place of the letter
// at k (partner(k, q), FindRightPosForSwap).
template <typename Fixed, typename Partner, typename Swap>
void RepairFixedPlaces(int n, Fixed fixed, Partner partner, Swap swap) {
    for (int k = 0; k < n; ++k) {
        if (!fixed(k)) {
            continue;
        }
        int q = k + 1;
        while (q < n && !fixed(q)) {
            ++q;
        }
        if (q == n) {
            q = 0;
            while (q < n && !partner(k, q)) {
                ++q;
            }
        }
        if (q < n) {
            swap(k, q);
        }
    }
}

}  // namespace

CGPuzzle::StrLst CGPuzzle::MakeCipherAlphabet(const StrLst& _alphabet) {
    if (!DistinctBytes(_alphabet)) {
        StrLst lst = MakeCloneArr(_alphabet);
        MessLst(lst, 0.7f);
        RepairFixedPlaces(
            static_cast<int>(lst.size()),
            [&](int p) {
                return lst[static_cast<std::size_t>(p)] == _alphabet[static_cast<std::size_t>(p)];
            },
            [&](int k, int p) {
                const std::string& plain = _alphabet[static_cast<std::size_t>(p)];
                return lst[static_cast<std::size_t>(p)] != plain &&
                       lst[static_cast<std::size_t>(k)] != plain;
            },
            [&](int a, int b) { SwapTwoStrs(lst, a, b); });
        return lst;
    }
    // The same steps on positions: at[k] is the position of the letter now at k. The letters
    // are distinct bytes, so they compare as their positions do.
    const int n = static_cast<int>(_alphabet.size());
    std::array<std::uint8_t, 256> at;
    for (int k = 0; k < n; ++k) {
        at[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
    }
    auto swap = [&](int a, int b) {
        std::swap(at[static_cast<std::size_t>(a)], at[static_cast<std::size_t>(b)]);
    };
    WithDraw(random, [&](auto& draw) { detail::MessSwaps(draw, n, 0.7f, swap); });
    RepairFixedPlaces(
        n, [&](int p) { return at[static_cast<std::size_t>(p)] == p; },
        [&](int k, int p) {
            return at[static_cast<std::size_t>(p)] != p && at[static_cast<std::size_t>(k)] != p;
        },
        swap);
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

// The widths of the words of a text split at ' ', in UTF-16 code units.
void WordWidths(std::string_view text, std::vector<int>& widths) {
    widths.clear();
    // Plain ASCII, as every prepared quotation is: a word is as wide as it is long.
    unsigned char bits = 0;
    for (const char ch : text) {
        bits = static_cast<unsigned char>(bits | static_cast<unsigned char>(ch));
    }
    const bool ascii = bits < 0x80u;
    ForEachPiece(text, ' ', [&](std::string_view word) {
        widths.push_back(ascii ? static_cast<int>(word.size()) : Utf16Length(word));
    });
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
// before or after the letter itself (`self`), and the whole is shuffled. The list is left in
// buffer[first, first + count), returned as {first, count}; buffer has room for
// 2 * min(draws, size) + 1.
template <typename Pool, typename Draw, typename T>
std::pair<std::size_t, int> DrawOptionPositions(Pool& pool, Draw& source, std::size_t size,
                                                std::size_t letterAt, std::size_t cipherAt,
                                                int draws, T self, T* buffer) {
    auto draw = source.Local();
    std::size_t left = size;
    if (letterAt < size) {
        pool.RemoveAt(letterAt);
        --left;
    }
    if (cipherAt < size) {
        pool.RemoveAt(cipherAt < letterAt ? cipherAt : cipherAt - 1);  // past the letter's
        --left;
    }
    // Room on both sides, as letters go to the front or the back; the side is taken
    // arithmetically, as a branch on it would be mispredicted half the time.
    std::size_t front = std::min(static_cast<std::size_t>(draws), size);
    std::size_t back = front + 1;
    buffer[front] = self;
    // A short pool (a tiny alphabet, or more options than letters) just ends the draws early.
    for (int k = 0; k < draws && left > 0; ++k) {
        const auto p = static_cast<std::size_t>(draw(0, static_cast<int>(left)));
        const auto toFront = static_cast<std::size_t>(draw(0, 2) == 1);
        front -= toFront;
        // front when toFront is 1, back when 0, picked by a mask so no branch follows the draw.
        const std::size_t mask = 0 - toFront;
        buffer[(front & mask) | (back & ~mask)] = static_cast<T>(pool.Take(p));
        back += 1 - toFront;
        --left;
    }
    T* order = buffer + front;
    const int count = static_cast<int>(back - front);
    detail::MessSwaps(draw, count, 0.7f, [&](int a, int b) { std::swap(order[a], order[b]); });
    source.Keep(draw);
    return {front, count};
}

// DrawOptionPositions with the pool that suits the alphabet's size; on its own, so that its
// loop has the registers to itself.
template <typename Draw, typename T>
[[gnu::noinline]] std::pair<std::size_t, int> DrawOptionPositions(Draw& draw, std::size_t size,
                                                                  std::size_t letterAt,
                                                                  std::size_t cipherAt, int draws,
                                                                  T self, T* buffer) {
    if (size <= SmallPool::kMax) {
        SmallPool pool(size);
        return DrawOptionPositions(pool, draw, size, letterAt, cipherAt, draws, self, buffer);
    }
    LargePool pool(size);
    return DrawOptionPositions(pool, draw, size, letterAt, cipherAt, draws, self, buffer);
}

}  // namespace

CGPuzzle::StrLst CGPuzzle::GetOptLst(const StrLst& _alphabet, const std::string& _letter,
                                     const std::string& _cipherLetter, int _n) {
    const std::size_t size = _alphabet.size();
    const int draws = std::max(_n - 1, 0);
    const std::size_t letterAt = FindLowered(_alphabet, _letter, size);
    const std::size_t cipherAt = FindLowered(_alphabet, _cipherLetter, letterAt);
    std::vector<int> buffer(2 * std::min(static_cast<std::size_t>(draws), size) + 1);
    const auto [first, count] = WithDraw(random, [&](auto& draw) {
        return DrawOptionPositions(draw, size, letterAt, cipherAt, draws, -1, buffer.data());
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

// What a one-byte letter's cell shows, for MakeByteCells: 0 when the letter is not in the
// alphabet (it shows itself), else one of these, the low byte holding a one-byte cipher letter.
constexpr std::uint32_t kByteCipher = 0x100;
constexpr std::uint32_t kNoCipher = 0x200;    // no cipher letter for its place
constexpr std::uint32_t kLongCipher = 0x400;  // a cipher letter longer than a byte

// The cell of any letter piece, looked up in the alphabet as a string: for the pieces that
// MakeByteCells leaves.
[[gnu::noinline]] LetterInfo GeneralCell(const CGPuzzle& puzzle, int i, int j,
                                         std::string_view piece, int state) {
    const std::string letter(piece);
    bool inAlphabet = false;
    std::string cipher;
    if (piece.size() == 1) {
        // The first letter equal in either case, as FindCipherLetter looks, but only among the
        // one-byte ones.
        for (std::size_t k = 0; k < puzzle.alphabet.size(); ++k) {
            const std::string& candidate = puzzle.alphabet[k];
            if (candidate.size() == 1 && LowerAscii(candidate[0]) == LowerAscii(piece[0])) {
                inAlphabet = true;
                if (k < puzzle.cipherAlphabet.size()) {
                    cipher = puzzle.cipherAlphabet[k];
                }
                break;
            }
        }
    } else if (puzzle.IsInArr(puzzle.alphabet, letter)) {
        inAlphabet = true;
        cipher = puzzle.FindCipherLetter(letter);
    }
    return LetterInfo{i,
                      j,
                      CellText::Of(piece),
                      CellText::Of(cipher),
                      inAlphabet ? CellText() : CellText::Of(piece),
                      state,
                      {},
                      0};
}

// The key of a blank (detail::GridBlank) is its letter's lower-case byte, or this for a longer
// letter.
using Blank = detail::GridBlank;
constexpr std::uint32_t kLongLetter = 256;

// The cursors of a row's build, by value, so that they stay in registers while the cells are
// stored: where the next cell goes and its place among the grid's cells, the blanks noted, the
// column, and the word and the place in its code reached.
struct RowRun {
    LetterInfo* at;
    std::size_t cell;
    std::size_t blankCount;
    int column;
    int word;
    const char* p;  // in the code of `word`; null before it is started
};

// The cells of a row's words from run.word to end (the words after first start with a space),
// as long as their codes are one-byte pairs whose letter has no cipher letter longer than a
// byte; it stops at end, or at the first other piece, with run.p where that piece starts.
// Room for the row's cells is made before.
[[gnu::noinline]] RowRun MakeRowCells(RowRun run, int first, int end, int row,
                                      const std::vector<std::string>& codes, Blank* blanks,
                                      const std::uint32_t* kind) {
    const int codeCount = static_cast<int>(codes.size());
    for (; run.word < end; ++run.word, run.p = nullptr) {
        if (run.p == nullptr) {
            if (run.word > first) {
                new (run.at++) LetterInfo{
                    row, run.column++, CellText::Of(' '), {}, CellText::Of('-'), Space, {}, 0};
                ++run.cell;
            }
            // A word without a code (a faulty file) gives no cells rather than a read past
            // the list.
            if (run.word >= codeCount) {
                continue;
            }
            run.p = codes[static_cast<std::size_t>(run.word)].data();
        }
        const std::string& code = codes[static_cast<std::size_t>(run.word)];
        const char* const codeEnd = code.data() + code.size();
        const char* p = run.p;
        for (;;) {
            if (p == codeEnd) {
                break;
            }
            const std::uint32_t text = kind[static_cast<unsigned char>(p[0])];
            if (!IsBytePair(p, codeEnd) || text == kLongCipher) {
                run.p = p;
                return run;  // the rest of this code piece by piece
            }
            const char letter = p[0];
            // A one-byte state that is not a digit is unreadable: the character is shown.
            const unsigned digit = static_cast<unsigned char>(p[2]) - unsigned{'0'};
            const int state = digit <= 9 ? static_cast<int>(digit) : Show;
            // A letter of the alphabet shows its cipher letter, anything else itself.
            new (run.at++)
                LetterInfo{row,
                           run.column,
                           CellText::Of(letter),
                           (text & kByteCipher) != 0 ? CellText::Of(static_cast<char>(text & 0xFFu))
                                                     : CellText(),
                           text == 0 ? CellText::Of(letter) : CellText(),
                           state,
                           {},
                           0};
            // Kept, or overwritten by the next: no branch on the cells' mix of states.
            blanks[run.blankCount] = {static_cast<std::uint32_t>(run.cell),
                                      static_cast<unsigned char>(LowerAscii(letter))};
            run.blankCount += state == Hide ? 1 : 0;
            ++run.cell;
            ++run.column;
            // The code ends after this pair, or after its '_' with an empty piece.
            p = codeEnd - p <= 4 ? codeEnd : p + 4;
        }
    }
    return run;
}

// Gives every blank of the rows from firstRow on its option list: the list of the first blank
// of its letter in reading order (either case), drawn when that blank is reached. The blanks
// are given in reading order, as positions in those rows. The lists already handed out are
// remembered by letter, so the grid is scanned (FindSameLst) only when rows from before this
// build could hold one. There are no more lists than blanks, which sizes their block.
template <typename Draw>
void GiveOptionLists(const CGPuzzle& puzzle, Draw& draw, LetterGrid& grid,
                     LetterGrid::Builder& cells, std::size_t firstRow, const Blank* blanks,
                     std::size_t blankCount) {
    const std::vector<std::string>& alphabet = puzzle.alphabet;
    const std::size_t size = alphabet.size();
    const int draws = std::max(puzzle.MAX_OPT - 1, 0);
    const std::size_t room = std::min(static_cast<std::size_t>(draws), size);
    OptionBlock block(blankCount, room + 1, alphabet);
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
            // The positions are bytes as drawn, kSelf standing for the letter.
            std::uint8_t order[2 * OptionBlock::kSelf + 1];
            const auto [first, count] = DrawOptionPositions(draw, size, letterAt, cipherAt, draws,
                                                            OptionBlock::kSelf, order);
            std::memcpy(block.NextPositions(), order + first, static_cast<std::size_t>(count));
            return block.AddPositions(static_cast<std::size_t>(count), cell.letter);
        }
        const auto [first, count] =
            DrawOptionPositions(draw, size, letterAt, cipherAt, draws, -1, buffer.data());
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
    auto given = [&](const Blank& blank, const CellText& letter) -> const OptionList** {
        if (blank.letter != kLongLetter) {
            return &givenByByte[blank.letter];
        }
        for (auto& entry : givenOther) {
            if (SameLetter(entry.first, letter)) {
                return &entry.second;
            }
        }
        return nullptr;
    };
    for (std::size_t b = 0; b < blankCount; ++b) {
        LetterInfo& cell = cells.At(blanks[b].cell);
        // A list remembered is never null: it is the one its first blank was given.
        const OptionList** known = given(blanks[b], cell.letter);
        if (known != nullptr && *known != nullptr) {
            cell.optLst = **known;
            continue;
        }
        if (firstRow > 0) {
            cell.optLst =
                puzzle.FindSameLst(grid, cell.letter, static_cast<int>(firstRow) + cell.i, cell.j);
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

    // Room for every cell at once, and for each row: a cell takes at least three bytes of its
    // word's code (its letter and the '_' on each side of its state) but the last one, and
    // words after the first in a row add a space.
    rowRooms_.resize(rows.size());
    std::size_t cellRoom = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t room = 0;
        for (int w = rows[r].first; w < rows[r].second; ++w) {
            const auto word = static_cast<std::size_t>(w);
            room += (w > rows[r].first ? 1 : 0) +
                    (word < codes.size() ? (codes[word].size() + 2) / 3 : 0);
        }
        rowRooms_[r] = room;
        cellRoom += room;
    }
    _letterInfoLst.Reserve(rows.size(), cellRoom);

    // For each one-byte letter, either case, what its cell shows (kByteCipher and the rest);
    // the letters whose cipher letter is longer than a byte take the general lookups, as
    // longer letters do.
    const std::size_t cipherCount = std::min(alphabet.size(), cipherAlphabet.size());
    std::array<std::uint32_t, 256> kind{};
    for (std::size_t k = alphabet.size(); k-- > 0;) {
        if (alphabet[k].size() == 1) {
            const auto lower = static_cast<unsigned char>(LowerAscii(alphabet[k][0]));
            std::uint32_t text = kNoCipher;
            if (k < cipherCount) {
                const std::string& cipher = cipherAlphabet[k];
                text = cipher.size() == 1 ? kByteCipher | static_cast<unsigned char>(cipher[0])
                                          : kLongCipher;
            }
            kind[lower] = text;
            if (lower >= 'a' && lower <= 'z') {
                kind[lower - 'a' + 'A'] = text;
            }
        }
    }

    // The blanks in reading order; their number bounds the option lists to be drawn.
    if (blanks_.size() < cellRoom) {
        blanks_.resize(cellRoom);
    }
    std::size_t blankCount = 0;
    LetterGrid::Builder cells(_letterInfoLst);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int ri = static_cast<int>(r);
        cells.AddRow();
        RowRun run{cells.Room(rowRooms_[r]), 0, blankCount, 0, rows[r].first, nullptr};
        for (;;) {
            run.cell = cells.Index(run.at);
            run = MakeRowCells(run, rows[r].first, rows[r].second, ri, codes, blanks_.data(),
                               kind.data());
            cells.Advance(run.at);
            blankCount = run.blankCount;
            if (run.word == rows[r].second) {
                break;
            }
            // The rest of this code, piece by piece.
            const std::string& code = codes[static_cast<std::size_t>(run.word)];
            pairs_.clear();
            ForEachCodePair(std::string_view(
                                run.p, static_cast<std::size_t>(code.data() + code.size() - run.p)),
                            [this](std::string_view piece, std::string_view state, bool hasState) {
                                // A missing or unreadable state shows the character: never a blank
                                // that cannot be solved.
                                pairs_.emplace_back(
                                    piece, hasState ? ParseStatePiece(state).value_or(Show) : Show);
                                return true;
                            });
            for (const std::pair<std::string_view, int>& pair : pairs_) {
                const std::string_view piece = pair.first;
                const int state = pair.second;
                const int c = run.column++;
                cells.AddCell([&] { return GeneralCell(*this, ri, c, piece, state); });
                if (blankCount == blanks_.size()) {
                    blanks_.resize(2 * blanks_.size() + 1);
                }
                blanks_[blankCount] = {static_cast<std::uint32_t>(cells.Index(cells.Room(0)) - 1),
                                       piece.size() == 1
                                           ? static_cast<unsigned char>(LowerAscii(piece[0]))
                                           : kLongLetter};
                blankCount += state == Hide ? 1 : 0;
            }
            // On with the next word, with room again for the rest of the row.
            run.at = cells.Room(rowRooms_[r]);
            run.blankCount = blankCount;
            ++run.word;
            run.p = nullptr;
        }
    }
    cells.Finish();
    if (blankCount > 0) {
        WithDraw(random, [&](auto& draw) {
            GiveOptionLists(*this, draw, _letterInfoLst, cells, firstRow, blanks_.data(),
                            blankCount);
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
        for (const LetterInfo& cell : letterInfoLst[r]) {
            n += IsEmptyBlank(cell) ? 1 : 0;
        }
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
