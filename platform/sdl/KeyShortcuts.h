// Keyboard shortcuts for the desktop: a typed letter picks the option button offering it, and
// Escape presses the back button. No SDL here: the runtime delivers the keys.
#pragma once

#include <string_view>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace qm {

// Lives on an object that survives scene changes. A shortcut taps the button's centre through
// the runtime's own press dispatch, so every gate a real tap meets (panels over the button, the
// game screen's touch gate) applies to it too.
class KeyShortcuts : public Component {
  public:
    void Update() override;

    // The active button named "letter_<c>" (any case) under the option bar, or null.
    GameObject* OptionButtonFor(char32_t c) const;
    // The active back button, or null.
    GameObject* BackButton() const;

  private:
    // Presses and releases at the widget's centre, when a tap there would reach it.
    void TapButton(GameObject& button);
};

}  // namespace qm
