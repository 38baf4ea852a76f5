// Press receiver of an option letter drawn as a tile: chooses its letter for the selected blank.
#pragma once

#include "platform/runtime/GameObject.h"

namespace qm {

class TouchToChoose : public Component {
  public:
    void OnPress() override;
};

}  // namespace qm
