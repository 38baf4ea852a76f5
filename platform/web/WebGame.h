// The web back end: one runtime on the page's canvas, driven by the browser's frames and events.
#pragma once

#include <functional>

#include "platform/runtime/Runtime.h"

namespace qm {

// Installs the game's scenes; the first registered is the first scene.
using WebRegistration = std::function<void(Runtime&, Services&)>;

// Builds the runtime and its browser services (the preferences the page read before start-up are
// loaded now), registers the game, boots its first scene and hands the frame loop to the page.
// Returns at once; the page calls back for frames and input.
void RunWebGame(const WebRegistration& registerGame);

}  // namespace qm
