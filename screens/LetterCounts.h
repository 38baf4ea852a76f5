// The letter counts strip under the top bar: each cipher letter of the blanks, how many blanks
// carry it and how many of them are still empty. Opened and closed by a tap on the blanks-left
// counter (or the "#" key), or a tap on the strip; it never takes the touch gate.
#pragma once

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"
#include "progress/Common.h"

namespace qm {

class LetterCounts : public Component {
  public:
    // Its layout, in reference pixels: the strip's top under the top bar, the title's band, the
    // cells' rows of kPerRow.
    static constexpr float kTop = -Common::TOP_BAR_HEIGHT - 6;
    static constexpr float kTitle = 40;
    static constexpr float kCellHeight = 72;
    static constexpr int kPerRow = 9;
    static float HeightFor(int letters) {
        const int rows = letters <= 0 ? 1 : (letters + kPerRow - 1) / kPerRow;
        return kTitle + kCellHeight * static_cast<float>(rows) + 8;
    }

    // One cell per letter, in order: the cipher letter, its blanks, its empty ones.
    struct Cell {
        Ref<GameObject> root;
        Ref<Text> letter;
        Ref<Text> blanks;
        Ref<Text> empty;
    };
    std::vector<Cell> cells;

    // Shows the strip (filled at once) or hides it.
    void Toggle();
    // Keeps the shown strip in step with the board.
    void Update() override;

  private:
    void Refresh();
};

}  // namespace qm
