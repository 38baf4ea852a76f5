// Press receiver of a blank tile: passes the press to the board when touch is allowed.
#pragma once

#include "platform/runtime/GameObject.h"

namespace qm {

class TouchToFill : public Component {
  public:
    void OnPress() override;
};

}  // namespace qm
