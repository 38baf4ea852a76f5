// The board as the accessibility mirror tells it: a grid of rows in reading order, each blank a
// button named by its cipher letter, its word and its place in the word.
#pragma once

#include <nlohmann/json.hpp>

namespace qm {

class GameSceneCG;

// The grid node of the board as it stands (see platform/host/AccessTree.h for nodes).
nlohmann::json BoardAccessNodes(const GameSceneCG& board);
// Gives the board's object the Accessible that tells the grid.
void DescribeBoardForAccess(GameSceneCG& board);

}  // namespace qm
