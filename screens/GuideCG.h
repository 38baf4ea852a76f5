// The hand-gesture guide panel shown at the first play and from the how-to-play button.
#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class GuideCG : public Component {
  public:
    Ref<Button> btnClose;
    Ref<Button> btnIknow;

    void Start() override;
    // Timed action on the guide panel.
    void ClosePanel(float _time);
};

}  // namespace qm
