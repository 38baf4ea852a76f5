// The web back end: one game host on the page's canvas, driven by the browser's frames and events.
#pragma once

#include "platform/host/GameHost.h"

namespace qm {

// Builds the game host and its browser services (the preferences the page read before start-up
// are loaded now) and hands the frame loop to the page; the page's first frame boots the game.
// Returns at once; the page calls back for frames and input.
void RunWebGame(const GameRegistration& registerGame);

}  // namespace qm
