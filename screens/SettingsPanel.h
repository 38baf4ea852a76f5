// The settings panel of the pack list and the game screen: one button a setting, showing its
// value; a press steps to the next value, stores it at once and restyles what is on screen.
#pragma once

#include <array>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"
#include "progress/Settings.h"

namespace qm {

class SettingsPanel : public Component {
  public:
    enum Row { Sound, Look, Contrast, TextSize, Motion, Marks, kRows };
    // The buttons, by row; their caption ("caption" child) shows the value.
    std::array<Ref<Button>, kRows> rows;
    Ref<Button> btnClose;

    void Start() override;
    // Shows the panel with the values in force (the game screen's gear closes the touch gate
    // first; Close opens it again).
    void Open();
    void Close();
    // The value a row shows for these settings.
    static std::string ValueText(Row row, const GameSettings& s);
    // The settings after a press on the row.
    static GameSettings Stepped(Row row, GameSettings s);

  private:
    void Step(Row row);
    void ShowValues();
};

}  // namespace qm
