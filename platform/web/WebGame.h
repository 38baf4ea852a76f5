// The web back end: one game host on the page's canvas, driven by the browser's frames and events.
#pragma once

#include <vector>

#include "platform/host/GameHost.h"

namespace qm {

// Builds the game host and its browser services (the preferences the page read before start-up
// are loaded now) and hands the frame loop to the page, which installs the game (its parts in
// order, each in a task of its own) and boots it before its first frame. Returns at once; the
// page calls back for frames and input.
void RunWebGame(std::vector<GameRegistration> parts);

}  // namespace qm
