// The statistics screen of the pack list: each pack's levels solved and the player's record.
#pragma once

#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class StatsPanel : public Component {
  public:
    std::vector<Ref<Text>> packValues;  // one a pack, in pack order
    // Solved with no hint, hints bought, rewards watched, median time, best time, days in a
    // row, longest run.
    std::vector<Ref<Text>> values;
    Ref<Button> btnClose;

    void Start() override;
    // Fills the values from the store and shows the panel.
    void Open();
};

}  // namespace qm
