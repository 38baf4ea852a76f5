// The start-of-level fixture shared by the puzzle benchmark and its instruction-count driver.
#pragma once

#include <cctype>
#include <optional>
#include <string>

#include "puzzle/CGPuzzle.h"

namespace qm::bench {

// 200 characters of our own, in the shape of a long quotation.
inline const std::string kQuote =
    "Every morning the baker opened her shutters before dawn, set out warm loaves for the "
    "walkers, and listened to the river; she said the bread rose better when the town was still "
    "quiet enough to hear it.";

// The level file for kQuote, with every third letter shown as the pack builder might choose.
inline std::string LevelText() {
    std::string codes;
    int letters = 0;
    for (char ch : kQuote) {
        if (ch == ' ') {
            codes += '/';
            continue;
        }
        if (!codes.empty() && codes.back() != '/') {
            codes += '_';
        }
        const bool letter = std::isalpha(static_cast<unsigned char>(ch)) != 0;
        const bool shown = !letter || (letters++ % 3 == 0);
        codes += ch;
        codes += shown ? "_1" : "_0";
    }
    return "Mornings\nQuillmark\n" + kQuote + "\n\n" + codes + "\n";
}

// The model, or its frozen reference (the baseline measured beside it): both have the same
// members and the same draws.
template <typename Puzzle = qm::CGPuzzle>
struct Fixture {
    qm::Pcg32 rng{2024};
    Puzzle puzzle;
    std::string text = LevelText();
    Fixture() {
        puzzle.random = &rng;
        puzzle.debugLog = [](const std::string&) {};
        puzzle.loadText = [this](const std::string&) -> std::optional<std::string> { return text; };
        puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);
    }
};

// What the board does at its start: substitution, validated read, grid, blank count.
template <typename Puzzle>
int RunLevelStart(Fixture<Puzzle>& f) {
    f.puzzle.cipherAlphabet = f.puzzle.MakeCipherAlphabet(f.puzzle.alphabet);
    auto info = f.puzzle.GetLevelInfo("Data/CG/EASY/lst_0");
    f.puzzle.letterInfoLst.clear();
    f.puzzle.GetLetterInfo(f.puzzle.letterInfoLst, *info, f.puzzle.MAX_ROW, 14);
    return f.puzzle.CountUnFilled();
}

}  // namespace qm::bench
