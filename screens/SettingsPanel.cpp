// The settings panel: stepping values, storing them and restyling the screen.
#include "screens/SettingsPanel.h"

#include "platform/runtime/Runtime.h"
#include "progress/Common.h"
#include "screens/GameScene.h"
#include "screens/Look.h"

namespace qm {

// Connects the row buttons to the stored settings. A press runs Step, which has Stepped work out
// the next settings, stores them through ChangeSettings, restyles the screen if the theme or text
// scale moved, and has ShowValues rewrite the captions through ValueText. Stepped and ValueText
// depend only on their arguments, so the cycle and the wording can be checked without a panel.
// Rows without a button are skipped throughout.
void SettingsPanel::Start() {
    for (int r = 0; r < kRows; ++r) {
        if (rows[static_cast<std::size_t>(r)]) {
            rows[static_cast<std::size_t>(r)]->AddListener(
                [this, r] { Step(static_cast<Row>(r)); });
        }
    }
    if (btnClose) {
        btnClose->AddListener([this] {
            Common::PlayClick();
            Close();
        });
    }
    ShowValues();
}

void SettingsPanel::Open() {
    GetGameObject().SetActive(true);
    ShowValues();
}

void SettingsPanel::Close() {
    GetGameObject().SetActive(false);
    // The touch gate belongs to the game screen; where no GameScene exists there is nothing to
    // reopen.
    if (GameScene::Inst) {
        GameScene::Inst->touchAllowed = true;
    }
}

std::string SettingsPanel::ValueText(Row row, const GameSettings& s) {
    using L = GameSettings::Look;
    using M = GameSettings::Motion;
    switch (row) {
        case Sound:
            return s.sound ? "ON" : "OFF";
        case Look:
            return s.look == L::Light ? "LIGHT" : s.look == L::Dark ? "DARK" : "SYSTEM";
        case Contrast:
            return s.contrast ? "HIGH" : "NORMAL";
        case TextSize:
            return s.largeText ? "LARGE" : "NORMAL";
        case Motion:
            return s.motion == M::Reduced ? "REDUCED" : s.motion == M::Full ? "FULL" : "SYSTEM";
        case Marks:
            return s.markMistakes ? "ON" : "OFF";
        // kRows is the number of rows, not a row, and falls through to the empty string.
        case kRows:
            break;
    }
    return {};
}

GameSettings SettingsPanel::Stepped(Row row, GameSettings s) {
    using L = GameSettings::Look;
    using M = GameSettings::Motion;
    switch (row) {
        case Sound:
            s.sound = !s.sound;
            break;
        case Look:
            // The cycle is SYSTEM, LIGHT, DARK and back to SYSTEM.
            s.look = s.look == L::System ? L::Light : s.look == L::Light ? L::Dark : L::System;
            break;
        case Contrast:
            s.contrast = !s.contrast;
            break;
        case TextSize:
            s.largeText = !s.largeText;
            break;
        case Motion:
            s.motion = s.motion == M::System    ? M::Reduced
                       : s.motion == M::Reduced ? M::Full
                                                : M::System;
            break;
        case Marks:
            s.markMistakes = !s.markMistakes;
            break;
        case kRows:
            break;
    }
    return s;
}

void SettingsPanel::Step(Row row) {
    Runtime& rt = GetRuntime();
    // Settings and theme are taken before ChangeSettings, because Restyle needs to know the look
    // and scale the objects are drawn in now.
    const GameSettings before = CurrentSettings();
    const Theme fromTheme = ActiveTheme();
    // Turning the sound on is heard; turning it off is the last click.
    if (row != Sound || before.sound) {
        Common::PlayClick();
    }
    ChangeSettings(rt, Stepped(row, before));
    // Reached with the sound on only when it was off before, so the press still makes a single
    // click.
    if (row == Sound && CurrentSettings().sound) {
        Common::PlayClick();
    }
    const LookChange change{fromTheme, ActiveTheme(), before.TextScale(),
                            CurrentSettings().TextScale()};
    // The outcome is compared, not the row: a Look step that leaves the same theme in force
    // restyles nothing.
    if (change.from != change.to || change.fromScale != change.toScale) {
        Restyle(rt, change);
    }
    ShowValues();
}

void SettingsPanel::ShowValues() {
    for (int r = 0; r < kRows; ++r) {
        const Ref<Button>& b = rows[static_cast<std::size_t>(r)];
        if (!b) {
            continue;
        }
        if (auto* t = b->GetGameObject().GetComponentInChildren<Text>(true)) {
            t->text = ValueText(static_cast<Row>(r), CurrentSettings());
        }
    }
}

}  // namespace qm
