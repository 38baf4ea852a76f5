// How the game screen's modal panels come in: the shade fades in and the card grows into place.
#pragma once

#include "platform/runtime/GameObject.h"

namespace qm {

// Seconds a panel takes to appear; the panel takes presses from its first frame.
inline constexpr double kPanelAppearSeconds = 0.18;

// Shows the panel (a modal panel with a "card" child, or any object) and plays its appearing
// motion when it was hidden. Motion only: the panel is active at once, as before.
void ShowPanel(GameObject& panel);
// A short sideways shake of the panel's card (the wrong-count alert).
void ShakePanel(GameObject& panel);

}  // namespace qm
