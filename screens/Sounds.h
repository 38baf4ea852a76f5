// The game's three sound effects, synthesized as PCM clips.
#pragma once

#include "platform/runtime/Services.h"

namespace qm::sounds {

SoundRef Click();      // a short, bright tick for every button
SoundRef Touch();      // a soft falling blip for touches on the board
SoundRef CellTouch();  // a two-note chime

}  // namespace qm::sounds
