// The board's drawing constants and its cell states, shared by the board and its touch receivers.
#pragma once

#include "platform/services/Color.h"
#include "puzzle/LetterInfo.h"

namespace qm {

class CommonCG {
  public:
    CommonCG() = delete;

    // The cell states live with the puzzle model; the board names them through here.
    using BitInfo = ::qm::BitInfo;

    static constexpr int ZORDER = 10;        // sort order of every tile and cipher letter
    static constexpr float L_SCALE = 0.92f;  // drawn tile width / tile pitch: an 8 % gap
    static constexpr Color32 hintColor{255, 0, 0, 255};
    static constexpr Color32 blackColor{0, 0, 0, 255};
};

}  // namespace qm
