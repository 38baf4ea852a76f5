// The solving aids' rules: the marks a cell or an option letter carries, the letter counts and
// the keyboard's moves between blanks. The board's drawing and the state dump both read these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/Index.h"
#include "puzzle/LetterInfo.h"

namespace qm {

// A set of letters a to z, one bit each ("a" is bit 0).
using LetterMask = std::uint32_t;
// The bit of a one-letter string a-z or A-Z; 0 for anything else.
LetterMask LetterBit(std::string_view letter);

enum Mark : unsigned {
    kMarkUsed = 1,       // option: the letter already fills another group
    kMarkGiven = 2,      // option: the letter shows on the board (from the start or by a hint)
    kMarkDoubled = 4,    // tile: its letter fills another group too
    kMarkWrong = 8,      // tile: wrong at the last "Sorry" the player closed, not changed since
    kMarkRevealed = 16,  // tile: a hint's letter
};
// The marks' names, as the state dump lists them: "used", "given", "doubled", "wrong",
// "revealed".
std::vector<std::string> MarkNames(unsigned marks);

// What the marks of one board need, gathered in one pass over rows 0 to rows - 1.
struct AidSummary {
    // By chosen letter: the groups (their plain letters) the player filled with it.
    std::array<LetterMask, 26> groupsFilledWith{};
    LetterMask shown = 0;  // plain letters on the board: given from the start or by a hint
};
AidSummary Summarise(const LetterGrid& grid, std::size_t rows);

// A tile's marks. wrongMarked: the groups marked wrong when the last "Sorry" closed.
unsigned CellMarks(const AidSummary& s, const LetterInfo& cell, LetterMask wrongMarked);
// An offered letter's marks while the group of selectedLetter is selected: its own fill is not
// "used".
unsigned OptionMarks(const AidSummary& s, std::string_view option, std::string_view selectedLetter);
// The groups filled wrong now.
LetterMask WrongGroups(const LetterGrid& grid, std::size_t rows);

// One cipher letter: how many blanks carry it and how many of them are still empty.
struct LetterCount {
    char cipher = 0;
    int blanks = 0;
    int empty = 0;
};
// Every cipher letter of the blanks (hint-revealed ones included), in alphabetical order.
std::vector<LetterCount> CountLetters(const LetterGrid& grid, std::size_t rows);

// Keyboard moves between the blanks a tap can select (states Hide and FilledByPlayer), over the
// columns below maxCol, which are the ones with tiles.
enum class Step { Left, Right, Up, Down };
// Left and Right go to the previous or next such blank in reading order; Up and Down to the
// nearest row above or below that has one, at the blank nearest across (rows are centred in
// maxCol columns). From no selection (-1, -1): Right and Down give the first, Left and Up the
// last. None when there is nothing that way.
std::optional<INDEX> NearestBlank(const LetterGrid& grid, std::size_t rows, int maxCol, INDEX from,
                                  Step step);
// The next (or previous) empty blank in reading order, round the end, of another letter than
// the one at `from`; from no selection, the first (or last) empty blank.
std::optional<INDEX> NextGroupWithEmpty(const LetterGrid& grid, std::size_t rows, int maxCol,
                                        INDEX from, bool forward);

}  // namespace qm
