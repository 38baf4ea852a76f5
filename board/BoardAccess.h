// The board as the accessibility mirror tells it: a grid of rows in reading order, each blank a
// button named by its cipher letter, its word and its place in the word.
#pragma once

namespace qm {

class GameSceneCG;

// Gives the board's object the Accessible that writes the grid as the board stands.
void DescribeBoardForAccess(GameSceneCG& board);

}  // namespace qm
