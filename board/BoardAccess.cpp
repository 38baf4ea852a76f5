// Naming the board's cells for the accessibility mirror, from the board's own cells and tiles.
#include "board/BoardAccess.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "board/GameSceneCG.h"
#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "progress/GameScreen.h"

namespace qm {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool IsLetter(std::string_view s) {
    return s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0]));
}

// Where a cell stands among the words: word w (from 1) and letter k (from 1) of that word.
struct Place {
    int word = 0;
    int letter = 0;
};

}  // namespace

nlohmann::json BoardAccessNodes(const GameSceneCG& board) {
    using nlohmann::json;
    const Runtime& rt = board.GetRuntime();
    const auto& grid = board.letterInfoLst;
    // Words run between spaces and never across rows; only letters count within a word.
    std::vector<std::vector<Place>> places;
    std::vector<int> wordLetters{0};
    int words = 0;
    for (const auto& row : grid) {
        std::vector<Place>& p = places.emplace_back(row.size());
        bool inWord = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (row[c].bitInfo == Space) {
                inWord = false;
                continue;
            }
            if (!inWord) {
                inWord = true;
                ++words;
                wordLetters.push_back(0);
            }
            p[c].word = words;
            if (IsLetter(row[c].letter.view())) {
                p[c].letter = ++wordLetters[static_cast<std::size_t>(words)];
            }
        }
    }
    const GameScreen* screen = GameScreen::Live();
    const bool open = screen && screen->GetTouchAllowedState();
    json rows = json::array();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        json cells = json::array();
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            const LetterInfo& cell = grid[r][c];
            GameObject* tile = cell.inst ? rt.FindById(cell.inst) : nullptr;
            if (!tile || !tile->ActiveInHierarchy() || cell.bitInfo == Space) {
                continue;
            }
            json node{{"id", tile->Id()}};
            if (auto rect = rt.ScreenRectOf(*tile)) {
                node["rect"] = {rect->x, rect->y, rect->w, rect->h};
                x0 = std::min(x0, rect->x);
                y0 = std::min(y0, rect->y);
                x1 = std::max(x1, rect->x + rect->w);
                y1 = std::max(y1, rect->y + rect->h);
            }
            const Place& at = places[r][c];
            const std::string where =
                "word " + std::to_string(at.word) + " of " + std::to_string(words) + ", letter " +
                std::to_string(at.letter) + " of " +
                std::to_string(wordLetters[static_cast<std::size_t>(at.word)]);
            if (cell.bitInfo == Hide || cell.bitInfo == FilledByPlayer) {
                const bool filled = cell.bitInfo == FilledByPlayer && !cell.fillingLetter.empty();
                node["role"] = "button";
                node["name"] = "blank, cipher " + Upper(cell.cipherLetter.view()) + ", " + where +
                               (filled ? ", filled " + Upper(cell.fillingLetter.view())
                                       : std::string(", empty"));
                if (board.lastIndex.i == cell.i && board.lastIndex.j == cell.j) {
                    node["on"] = true;
                }
                if (!open) {
                    node["off"] = true;
                }
            } else if (cell.bitInfo == RevealedByHint) {
                node["role"] = "text";
                node["name"] = Upper(cell.letter.view()) + ", revealed, " + where;
            } else {
                node["role"] = "text";
                node["name"] = std::string(IsLetter(cell.letter.view()) ? Upper(cell.letter.view())
                                                                        : cell.letter.view());
            }
            cells.push_back(std::move(node));
        }
        if (!cells.empty()) {
            rows.push_back(
                {{"id", "row" + std::to_string(r)}, {"role", "row"}, {"kids", std::move(cells)}});
        }
    }
    if (rows.empty()) {
        return json::array();
    }
    json node{{"id", "board"}, {"role", "grid"}, {"name", "board"}, {"kids", std::move(rows)}};
    node["rect"] = {x0, y0, x1 - x0, y1 - y0};
    return json::array({std::move(node)});
}

void DescribeBoardForAccess(GameSceneCG& board) {
    Ref<GameSceneCG> self(&board);
    board.GetGameObject().AddComponent<Accessible>().nodes = [self] {
        return self ? BoardAccessNodes(*self) : nlohmann::json::array();
    };
}

}  // namespace qm
