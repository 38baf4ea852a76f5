// Installs the game on a runtime: the splash, "LevelPackScene" and "GameScene" builders.
#pragma once

#include <string_view>

namespace qm {

class Runtime;

// Registers the three scenes (the splash first, so it is the first scene) and installs the
// runtime's preferences store as the game's store.
void RegisterGame(Runtime& runtime);

// The splash scene's name.
inline constexpr std::string_view kSplashScene = "StartScene";

}  // namespace qm
