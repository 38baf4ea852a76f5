// The solving aids' rules: marks, letter counts and the moves between blanks.
#include "puzzle/Aids.h"

#include <bit>
#include <cmath>
#include <limits>

#include "puzzle/CGPuzzle.h"
#include "puzzle/Letters.h"

namespace qm {

namespace {

// Maps a one-byte string to 0 for "a" through 25 for "z" in either case, so "C" gives 2. An empty
// or longer string, or any other byte, gives -1, which callers must test before indexing or
// shifting with it.
int LetterIndex(std::string_view letter) {
    if (letter.size() != 1) {
        return -1;
    }
    const char c = LowerAscii(letter[0]);
    return c >= 'a' && c <= 'z' ? c - 'a' : -1;
}

// A filled blank stays selectable so the player can change it; a hint's letter does not.
bool Selectable(const LetterInfo& cell) {
    return cell.bitInfo == Hide || cell.bitInfo == FilledByPlayer;
}

// The cells with tiles in reading order, as (row, column) pairs.
std::vector<INDEX> Tiled(const LetterGrid& grid, std::size_t rows, int maxCol) {
    std::vector<INDEX> out;
    for (std::size_t r = 0; r < rows && r < grid.size(); ++r) {
        // The column is compared as an int, so a zero or negative maxCol yields no cells instead
        // of wrapping to a huge unsigned bound.
        for (std::size_t c = 0; c < grid[r].size() && static_cast<int>(c) < maxCol; ++c) {
            out.push_back({static_cast<int>(r), static_cast<int>(c)});
        }
    }
    return out;
}

// There is no range check here: callers pass only positions that came from Tiled or were found in
// its list.
const LetterInfo& At(const LetterGrid& grid, INDEX at) {
    return grid[static_cast<std::size_t>(at.i)][static_cast<std::size_t>(at.j)];
}

// Where `from` stands in the reading order, or -1.
int PlaceOf(const std::vector<INDEX>& order, INDEX from) {
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k].i == from.i && order[k].j == from.j) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// A cell's centre across the board, in columns: rows are centred in maxCol columns.
float Across(const LetterGrid& grid, int maxCol, INDEX at) {
    // With maxCol 14, a row of 10 cells starts at (14 - 10) * 0.5 = 2, so its column 3 stands at
    // 5. Rows whose lengths differ by an odd number are half a column apart.
    const auto cells = static_cast<float>(grid[static_cast<std::size_t>(at.i)].size());
    return (static_cast<float>(maxCol) - cells) * 0.5f + static_cast<float>(at.j);
}

}  // namespace

LetterMask LetterBit(std::string_view letter) {
    const int k = LetterIndex(letter);
    return k < 0 ? 0 : LetterMask{1} << k;
}

std::vector<std::string> MarkNames(unsigned marks) {
    static constexpr std::array<std::pair<Mark, const char*>, 5> kNames{{
        {kMarkUsed, "used"},
        {kMarkGiven, "given"},
        {kMarkDoubled, "doubled"},
        {kMarkWrong, "wrong"},
        {kMarkRevealed, "revealed"},
    }};
    std::vector<std::string> out;
    // Names come out in table order, and bits without an entry are ignored.
    for (const auto& [bit, name] : kNames) {
        if (marks & bit) {
            out.emplace_back(name);
        }
    }
    return out;
}

AidSummary Summarise(const LetterGrid& grid, std::size_t rows) {
    AidSummary s;
    for (std::size_t r = 0; r < rows && r < grid.size(); ++r) {
        for (const LetterInfo& cell : grid[r]) {
            if (cell.bitInfo == Show || cell.bitInfo == RevealedByHint) {
                s.shown |= LetterBit(cell.letter);
            } else if (cell.bitInfo == FilledByPlayer) {
                if (const int k = LetterIndex(cell.fillingLetter); k >= 0) {
                    // Several cells of one group set the same bit, so the mask counts groups, not
                    // cells. If "e" fills the groups of "a" and "t", entry 4 holds bits 0 and 19.
                    s.groupsFilledWith[static_cast<std::size_t>(k)] |= LetterBit(cell.letter);
                }
            }
        }
    }
    return s;
}

unsigned CellMarks(const AidSummary& s, const LetterInfo& cell, LetterMask wrongMarked) {
    // A hint's tile carries this mark alone.
    if (cell.bitInfo == RevealedByHint) {
        return kMarkRevealed;
    }
    if (cell.bitInfo != FilledByPlayer) {
        return 0;
    }
    unsigned marks = 0;
    // More than one bit means the chosen letter stands in at least two groups, and the filled
    // tiles of each of them get the mark.
    if (const int k = LetterIndex(cell.fillingLetter);
        k >= 0 && std::popcount(s.groupsFilledWith[static_cast<std::size_t>(k)]) > 1) {
        marks |= kMarkDoubled;
    }
    // Both tests are needed: wrongMarked is an earlier snapshot, while IsFilledWrong looks at the
    // present fill, so a corrected tile loses the mark even if its group's bit is still set.
    if ((wrongMarked & LetterBit(cell.letter)) && CGPuzzle::IsFilledWrong(cell)) {
        marks |= kMarkWrong;
    }
    return marks;
}

unsigned OptionMarks(const AidSummary& s, std::string_view option,
                     std::string_view selectedLetter) {
    const int k = LetterIndex(option);
    if (k < 0) {
        return 0;
    }
    unsigned marks = 0;
    // Masking out the selected group leaves only other groups' use of the letter. A selectedLetter
    // that is not a single letter has bit 0, so nothing is masked out.
    if (s.groupsFilledWith[static_cast<std::size_t>(k)] & ~LetterBit(selectedLetter)) {
        marks |= kMarkUsed;
    }
    if (s.shown & LetterBit(option)) {
        marks |= kMarkGiven;
    }
    return marks;
}

LetterMask WrongGroups(const LetterGrid& grid, std::size_t rows) {
    LetterMask m = 0;
    for (std::size_t r = 0; r < rows && r < grid.size(); ++r) {
        for (const LetterInfo& cell : grid[r]) {
            if (CGPuzzle::IsFilledWrong(cell)) {
                m |= LetterBit(cell.letter);
            }
        }
    }
    return m;
}

std::vector<LetterCount> CountLetters(const LetterGrid& grid, std::size_t rows) {
    // Indexing by cipher letter makes the final pass alphabetical without a sort.
    std::array<LetterCount, 26> by{};
    for (std::size_t r = 0; r < rows && r < grid.size(); ++r) {
        for (const LetterInfo& cell : grid[r]) {
            const int k = LetterIndex(cell.cipherLetter);
            // Hint-revealed cells count as blanks but never as empty, since IsEmptyBlank requires
            // the state Hide.
            if (k < 0 || !(Selectable(cell) || cell.bitInfo == RevealedByHint)) {
                continue;
            }
            LetterCount& n = by[static_cast<std::size_t>(k)];
            n.cipher = static_cast<char>('a' + k);
            ++n.blanks;
            n.empty += CGPuzzle::IsEmptyBlank(cell) ? 1 : 0;
        }
    }
    std::vector<LetterCount> out;
    for (const LetterCount& n : by) {
        if (n.blanks > 0) {
            out.push_back(n);
        }
    }
    return out;
}

std::optional<INDEX> NearestBlank(const LetterGrid& grid, std::size_t rows, int maxCol, INDEX from,
                                  Step step) {
    const std::vector<INDEX> order = Tiled(grid, rows, maxCol);
    std::vector<INDEX> blanks;
    for (INDEX at : order) {
        if (Selectable(At(grid, at))) {
            blanks.push_back(at);
        }
    }
    if (blanks.empty()) {
        return std::nullopt;
    }
    const bool ahead = step == Step::Right || step == Step::Down;
    const int here = PlaceOf(blanks, from);
    // A position that is not a selectable blank, such as (-1, -1) or a hint's tile, counts as no
    // selection. Past this point `from` is known to lie in the grid.
    if (here < 0) {
        return ahead ? blanks.front() : blanks.back();
    }
    if (step == Step::Left || step == Step::Right) {
        const int next = here + (ahead ? 1 : -1);
        // Left and Right stop at the ends; they do not wrap as NextGroupWithEmpty does.
        if (next < 0 || next >= static_cast<int>(blanks.size())) {
            return std::nullopt;
        }
        return blanks[static_cast<std::size_t>(next)];
    }
    // The nearest row that way with a blank, then the blank nearest across in it.
    int row = -1;
    for (INDEX at : blanks) {
        const bool thatWay = ahead ? at.i > from.i : at.i < from.i;
        // Going down keeps the smallest row below, going up the largest above. From row 1 with
        // blanks in rows 3 and 5, Down settles on 3.
        if (thatWay && (row < 0 || (ahead ? at.i < row : at.i > row))) {
            row = at.i;
        }
    }
    if (row < 0) {
        return std::nullopt;
    }
    const float x = Across(grid, maxCol, from);
    std::optional<INDEX> best;
    float bestDist = std::numeric_limits<float>::max();
    for (INDEX at : blanks) {
        const float d = std::fabs(Across(grid, maxCol, at) - x);
        // The strict comparison gives a tie to the blank further left: from 5, blanks at 4.5 and
        // 5.5 yield 4.5.
        if (at.i == row && d < bestDist) {
            best = at;
            bestDist = d;
        }
    }
    return best;
}

std::optional<INDEX> NextGroupWithEmpty(const LetterGrid& grid, std::size_t rows, int maxCol,
                                        INDEX from, bool forward) {
    const std::vector<INDEX> order = Tiled(grid, rows, maxCol);
    const int n = static_cast<int>(order.size());
    if (n == 0) {
        return std::nullopt;
    }
    // The place is sought among all tiled cells, not just blanks, so the walk can start from a
    // given or revealed letter.
    const int here = PlaceOf(order, from);
    const LetterInfo* own = here >= 0 ? &At(grid, from) : nullptr;
    // From no selection the walk starts just outside the ends, so it meets every cell.
    const int start = here >= 0 ? here : (forward ? -1 : n);
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With n = 10,
        // going back from place 0 gives -1, then 9. The last step, k = n, returns to the starting
        // cell when there is one.
        const int at = ((start + (forward ? k : -k)) % n + n) % n;
        const LetterInfo& cell = At(grid, order[static_cast<std::size_t>(at)]);
        // Every cell with the starting cell's letter is passed over, so the move always lands in
        // another group.
        if (CGPuzzle::IsEmptyBlank(cell) && !(own && SameLetter(cell.letter, own->letter))) {
            return order[static_cast<std::size_t>(at)];
        }
    }
    return std::nullopt;
}

}  // namespace qm
