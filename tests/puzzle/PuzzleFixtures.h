// Small levels of our own and a puzzle wired to an in-memory loader and a captured log.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "puzzle/CGPuzzle.h"

namespace qm::test {

// Three words, with shown letters, blanks and punctuation.
inline const std::string kKindLevel =
    "Kindness\nAnonymous\nBe kind, always.\n\nB_1_e_0/k_0_i_0_n_1_d_0_,_1/"
    "a_0_l_0_w_0_a_0_y_1_s_0_._1";

struct TestPuzzle : CGPuzzle {
    std::vector<std::string> log;
    std::map<std::string, std::string> files;

    explicit TestPuzzle(RandomSource* rng = nullptr) {
        random = rng;
        debugLog = [this](const std::string& line) { log.push_back(line); };
        loadText = [this](const std::string& path) -> std::optional<std::string> {
            auto it = files.find(path);
            if (it == files.end()) {
                return std::nullopt;
            }
            return it->second;
        };
    }

    // Builds the grid of a level text the way the board does at its start.
    bool Build(const std::string& text, int width = 14) {
        files["lvl"] = text;
        cipherAlphabet = MakeCipherAlphabet(alphabet);
        std::optional<LevelInfo> info = GetLevelInfo("lvl");
        if (!info) {
            return false;
        }
        letterInfoLst.clear();
        GetLetterInfo(letterInfoLst, *info, MAX_ROW, width);
        MAX_COL = width;
        return true;
    }
};

}  // namespace qm::test
