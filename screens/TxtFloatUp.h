// Lifts the world text labels of an object's children just above the object's own sprite.
#pragma once

#include "platform/runtime/GameObject.h"

namespace qm {

class TxtFloatUp : public Component {
  public:
    void Start() override;
};

}  // namespace qm
