// The one test both board touch receivers make before they react to a press.
#pragma once

#include "platform/runtime/Runtime.h"
#include "progress/GameScreen.h"

namespace qm {

// False while the pointer is over a widget (the option bar, an open panel) or touch is locked.
inline bool BoardTouchAllowed(const Runtime& rt) {
    return !rt.IsPointerOverWidget() && GameScreen::Live() &&
           GameScreen::Live()->GetTouchAllowedState();
}

}  // namespace qm
