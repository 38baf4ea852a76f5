// The game's three sound effects, synthesized as PCM clips.
#pragma once

#include "platform/runtime/Services.h"

namespace qm::sounds {

// Every clip is normalised to this peak level, and fades in and out over a few milliseconds so
// it starts and ends at silence.
inline constexpr double kPeakDbfs = -3.0;

SoundRef Click();      // a short, bright tick for every button
SoundRef Touch();      // a soft falling blip for touches on the board
SoundRef CellTouch();  // a two-note chime

}  // namespace qm::sounds
