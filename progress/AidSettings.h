// The solving aids' switches: the game's own stored keys, read with their defaults.
#pragma once

#include <string_view>

namespace qm::aids {

// 1 or absent: after a "Sorry" is closed its wrong tiles are marked; 0: they are not.
inline constexpr std::string_view KEY_MARK_MISTAKES = "qm.markMistakes";

bool MarkMistakes();

}  // namespace qm::aids
