// The letter counts strip under the top bar: each cipher letter of the blanks, how many blanks
// carry it and how many of them are still empty. Opened and closed by a tap on the blanks-left
// counter (or the "#" key), or a tap on the strip; it never takes the touch gate.
#pragma once

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class LetterCounts : public Component {
  public:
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
