// The player's settings: sound, look, text size, motion and the marking of mistakes, stored under
// keys of our own beside the game's progress, and their effect on the runtime.
#pragma once

#include <cstdint>
#include <string_view>

#include "progress/AidSettings.h"
#include "progress/Theme.h"

namespace qm {

class Preferences;
class Runtime;

// A store without these keys reads as the defaults; a change is saved at once.
struct GameSettings {
    enum class Look : std::int32_t { System = 0, Light = 1, Dark = 2 };
    enum class Motion : std::int32_t { System = -1, Full = 0, Reduced = 1 };

    static constexpr std::string_view kSound = "qm.set.sound";          // 1 on (absent), 0 off
    static constexpr std::string_view kLook = "qm.set.theme";           // Look; absent: System
    static constexpr std::string_view kContrast = "qm.set.contrast";    // 1 on, 0 off (absent)
    static constexpr std::string_view kLargeText = "qm.set.largeText";  // 1 large, 0 (absent)
    static constexpr std::string_view kMotion = "qm.set.reduceMotion";  // Motion; absent: System
    static constexpr std::string_view kMarkMistakes = aids::KEY_MARK_MISTAKES;

    bool sound = true;
    Look look = Look::System;
    bool contrast = false;
    bool largeText = false;
    Motion motion = Motion::System;
    bool markMistakes = true;

    static GameSettings Read(const Preferences* prefs);
    // Stores every field that differs from `before` and saves once.
    void Write(Preferences& prefs, const GameSettings& before) const;

    // What they come to on a system that asks for a dark look or for less motion.
    Theme EffectiveTheme(bool systemDark) const;
    bool EffectiveReduceMotion(bool systemReduceMotion) const;
    float TextScale() const { return largeText ? kLargeTextScale : 1.0f; }

    static constexpr float kLargeTextScale = 1.2f;
    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

// The settings now in force (read when the game is registered, changed by the settings panel).
const GameSettings& CurrentSettings();
// Reads the store and puts the settings in force: the sound switch, the runtime's motion and
// the active theme. The screens restyle what is already built (screens/Look.h).
void ApplySettings(Runtime& rt);
// Stores new settings (one save) and puts them in force.
void ChangeSettings(Runtime& rt, const GameSettings& next);

}  // namespace qm
