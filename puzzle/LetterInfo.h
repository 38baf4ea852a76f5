// One cell of the letter grid and the states a cell can be in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

// Stored in cells as a plain int, so the values are part of the level format.
enum BitInfo : int { Hide = 0, Show = 1, Space = 2, RevealedByHint = 3, FilledByPlayer = 4 };

struct LetterInfo {
    int i = 0;
    int j = 0;
    std::string letter;
    std::string cipherLetter;
    std::string fillingLetter;
    int bitInfo = Hide;
    // Blanks of one letter share this one list, so a fill of any of them offers the same choice.
    std::shared_ptr<std::vector<std::string>> optLst;
    // Runtime object id of the cell's tile; 0 while it has none.
    std::uint64_t inst = 0;
};

using LetterGrid = std::vector<std::vector<LetterInfo>>;

}  // namespace qm
