// The one table of key names: every back end turns its native key events into the runtime's key
// presses through it, so a key means the same in the window, the browser and the driver.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/Input.h"

namespace qm {

// A named key by any of its names: the driver's ("Left", "Shift+Tab", "Escape"), the browser's
// ("ArrowLeft", "Tab" with Shift held) or the desktop library's ("Return", "Keypad Enter",
// "AC Back"); or a single printable ASCII character, a letter typed. A "Shift+" prefix adds
// Shift. None for a key the game has no use for, and for every key held with Ctrl, Alt or Meta:
// those are the system's shortcuts.
std::optional<InputEvent> KeyEventFor(std::string_view name, unsigned modifiers = 0);
// Named keys only, for a back end whose letters arrive as text of their own (the desktop), so a
// letter does not arrive twice.
std::optional<InputEvent> NamedKeyEventFor(std::string_view name, unsigned modifiers = 0);

}  // namespace qm
