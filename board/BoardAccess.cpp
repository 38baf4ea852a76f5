// Naming the board's cells for the accessibility mirror, from the board's own cells and tiles.
#include "board/BoardAccess.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "board/GameSceneCG.h"
#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "progress/GameScreen.h"
#include "puzzle/Aids.h"

namespace qm {

namespace {

// The cell's one character, upper-cased when it is a letter.
std::string Upper(const CellText& t) {
    std::string out(t.view());
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The aids' marks as words: ", doubled, wrong".
std::string MarkWords(unsigned marks) {
    std::string out;
    for (const std::string& m : MarkNames(marks)) {
        out += ", " + m;
    }
    return out;
}

bool IsLetter(const CellText& t) {
    return t.size() == 1 && std::isalpha(static_cast<unsigned char>(t.view()[0]));
}

// Works in two passes: the first numbers words and letters over the whole grid, the second writes
// the nodes. The split is needed because each name gives totals ("word 2 of 9"), known only once
// the last row is counted.
void WriteGrid(const GameSceneCG& board, AccessWriter& w, float& top) {
    const Runtime& rt = board.GetRuntime();
    const auto& grid = board.letterInfoLst;
    // Words run between spaces and never across rows; only letters count within a word.
    // word[r][c] numbers the cell's word from 1, letter[r][c] its letter within the word.
    std::vector<std::vector<int>> word, letter;
    // Entry 0 is a filler so that words count from 1; entry n holds the number of letters in word
    // n.
    std::vector<int> wordLetters{0};
    for (const auto& row : grid) {
        auto& wr = word.emplace_back(row.size(), 0);
        auto& lr = letter.emplace_back(row.size(), 0);
        bool inWord = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            inWord = inWord && row[c].bitInfo != Space;
            if (row[c].bitInfo == Space) {
                continue;
            }
            if (!inWord) {
                inWord = true;
                wordLetters.push_back(0);
            }
            // Punctuation belongs to the word it touches but keeps letter number 0. In a row "A
            // CAT." the full stop is in word 2, which counts 3 letters.
            wr[c] = static_cast<int>(wordLetters.size()) - 1;
            if (IsLetter(row[c].letter)) {
                lr[c] = ++wordLetters.back();
            }
        }
    }
    const int words = static_cast<int>(wordLetters.size()) - 1;
    const GameScreen* screen = GameScreen::Live();
    // Without a live game screen, or while it refuses touch, the blanks are written with the off
    // flag.
    const unsigned refused = screen && screen->GetTouchAllowedState() ? 0u : AccessWriter::kOff;
    bool begun = false;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        bool rowBegun = false;
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            const LetterInfo& cell = grid[r][c];
            GameObject* tile = cell.inst ? rt.FindById(cell.inst) : nullptr;
            if (!tile || !tile->ActiveInHierarchy() || cell.bitInfo == Space) {
                continue;
            }
            const auto rect = rt.ScreenRectOf(*tile);
            // The grid and its rows are opened only at their first cell with an active tile, so an
            // empty board or row writes no node. Each late Begin is matched by an End that tests
            // the same flag.
            if (!begun) {
                begun = true;
                w.Begin("board", "grid", "board");
                w.Kids();
            }
            if (!rowBegun) {
                rowBegun = true;
                w.Begin("row" + std::to_string(r), "row", {});
                w.Kids();
            }
            // A tile with no screen rectangle is still named; it only goes without a place and
            // does not raise top.
            if (rect) {
                top = std::max(top, rect->y + rect->h);
            }
            const int n = word[r][c];
            const Rect* at = rect ? &*rect : nullptr;
            const char c0 = Upper(cell.letter)[0];
            char name[160];
            if (cell.bitInfo == Hide || cell.bitInfo == FilledByPlayer ||
                cell.bitInfo == RevealedByHint) {
                const bool blank = cell.bitInfo != RevealedByHint;
                const bool filled = cell.bitInfo == FilledByPlayer && !cell.fillingLetter.empty();
                const std::string head = !blank ? std::string(1, c0) + ", revealed"
                                                : "blank, cipher " + Upper(cell.cipherLetter);
                // The aid marks are added after this buffer is turned into a string, so its limit
                // of 160 does not cut them. A filled blank reads like "blank, cipher Q, word 2 of
                // 9, letter 1 of 3, filled E".
                std::snprintf(name, sizeof name, "%s, word %d of %d, letter %d of %d%s%s",
                              head.c_str(), n, words, letter[r][c],
                              wordLetters[static_cast<std::size_t>(n)],
                              !blank   ? ""
                              : filled ? ", filled "
                                       : ", empty",
                              filled ? Upper(cell.fillingLetter).c_str() : "");
                // Only the one cell at lastIndex counts as selected here, though the board lights
                // every blank of the same letter.
                const bool selected = board.lastIndex.i == cell.i && board.lastIndex.j == cell.j;
                w.Begin(tile->Id(), blank ? "button" : "text",
                        std::string(name) + (blank ? MarkWords(board.MarksOf(cell)) : ""), at,
                        blank ? refused | (selected ? AccessWriter::kOn : 0u) : 0u);
            } else {
                w.Begin(tile->Id(), "text", Upper(cell.letter), at);
            }
            w.End();
        }
        if (rowBegun) {
            w.End();
        }
    }
    if (begun) {
        w.End();
    }
}

}  // namespace

void DescribeBoardForAccess(GameSceneCG& board) {
    Ref<GameSceneCG> self(&board);
    // The writer runs later, whenever the nodes are asked for, so it holds a Ref and tests it
    // instead of keeping the bare reference to the board.
    board.GetGameObject().AddComponent<Accessible>().nodes = [self](AccessWriter& w, float& top) {
        if (self) {
            WriteGrid(*self, w, top);
        }
    };
}

}  // namespace qm
