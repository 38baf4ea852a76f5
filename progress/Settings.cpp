// Reading, storing and applying the player's settings.
#include "progress/Settings.h"

#include "platform/runtime/Runtime.h"
#include "platform/services/Preferences.h"

namespace qm {

namespace {

// Starts as the defaults and is replaced whole by Put; ChangeSettings compares against it to find
// what to store.
GameSettings gCurrent;

// A null store and a missing key both give `absent`; for a stored number, anything but 0 counts as
// on.
bool Flag(const Preferences* p, std::string_view key, bool absent) {
    return p && p->HasKey(key) ? p->GetInt(key) != 0 : absent;
}

// Changes only what is in force, never the store, so both loading and changing settings can end
// here.
void Put(Runtime& rt, const GameSettings& s) {
    gCurrent = s;
    if (SoundPlayer* sound = rt.GetServices().sound) {
        sound->SetMuted(!s.sound);
    }
    using M = GameSettings::Motion;
    // nullopt leaves the choice to the system, while Full sets an explicit false.
    rt.SetReduceMotionOverride(s.motion == M::System ? std::nullopt
                                                     : std::optional<bool>(s.motion == M::Reduced));
    // Look::System is resolved to a concrete theme at this moment; the active theme does not
    // remember that it came from the system.
    SetActiveTheme(s.EffectiveTheme(rt.SystemDark()));
}

}  // namespace

GameSettings GameSettings::Read(const Preferences* p) {
    GameSettings s;
    s.sound = Flag(p, kSound, true);
    s.contrast = Flag(p, kContrast, false);
    s.largeText = Flag(p, kLargeText, false);
    s.markMistakes = Flag(p, kMarkMistakes, true);
    if (p && p->HasKey(kLook)) {
        const std::int32_t v = p->GetInt(kLook);
        // An unknown number, such as 7, falls back to System.
        s.look = v == 1 ? Look::Light : v == 2 ? Look::Dark : Look::System;
    }
    if (p && p->HasKey(kMotion)) {
        const std::int32_t v = p->GetInt(kMotion);
        // Here 0 is a real choice (Full), so a missing key has to be told apart by HasKey.
        s.motion = v == 1 ? Motion::Reduced : v == 0 ? Motion::Full : Motion::System;
    }
    return s;
}

// `before` should match what the store holds, since equal fields are skipped and absent keys stay
// absent. Turning on contrast alone writes one key.
void GameSettings::Write(Preferences& p, const GameSettings& before) const {
    auto put = [&](std::string_view key, bool changed, std::int32_t value) {
        if (changed) {
            p.SetInt(key, value);
        }
    };
    put(kSound, sound != before.sound, sound ? 1 : 0);
    put(kLook, look != before.look, static_cast<std::int32_t>(look));
    put(kContrast, contrast != before.contrast, contrast ? 1 : 0);
    put(kLargeText, largeText != before.largeText, largeText ? 1 : 0);
    put(kMotion, motion != before.motion, static_cast<std::int32_t>(motion));
    put(kMarkMistakes, markMistakes != before.markMistakes, markMistakes ? 1 : 0);
    p.Save();
}

Theme GameSettings::EffectiveTheme(bool systemDark) const {
    const bool dark = look == Look::Dark || (look == Look::System && systemDark);
    if (contrast) {
        return dark ? Theme::DarkContrast : Theme::LightContrast;
    }
    return dark ? Theme::Dark : Theme::Light;
}

bool GameSettings::EffectiveReduceMotion(bool systemReduceMotion) const {
    return motion == Motion::System ? systemReduceMotion : motion == Motion::Reduced;
}

const GameSettings& CurrentSettings() {
    return gCurrent;
}

void ApplySettings(Runtime& rt) {
    Put(rt, GameSettings::Read(rt.GetServices().preferences));
}

// Write has to run before Put, which overwrites gCurrent and would leave no differences to store.
// Without a store the change still takes effect in memory.
void ChangeSettings(Runtime& rt, const GameSettings& next) {
    if (Preferences* p = rt.GetServices().preferences) {
        next.Write(*p, gCurrent);
    }
    Put(rt, next);
}

}  // namespace qm
