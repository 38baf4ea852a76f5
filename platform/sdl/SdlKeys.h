// The desktop library's key events as the runtime's, through the host's key table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/Input.h"

namespace qm {

// A key going down (its SDL key code and modifier state, as plain integers so no SDL type leaves
// the back end), or none when the game has no use for it. Letters come as text instead.
std::optional<InputEvent> DesktopKeyDown(std::int32_t sdlKeycode, std::uint16_t sdlMod);
// The letters of a text input event, one press each.
std::vector<InputEvent> DesktopText(std::string_view utf8);

}  // namespace qm
