// The in-game control panel: coin total and eight buttons, each acting 0.1 s after its press.
#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class Control : public Component {
  public:
    Ref<Text> txtTotalCoin;
    Ref<Button> btnClose;
    Ref<Button> btnHint;
    Ref<Button> btnMoreCoin;
    Ref<Button> btnClear;
    Ref<Button> btnReset;
    Ref<Button> btnHowToPlay;
    Ref<Button> btnHome;
    Ref<Button> btnRate;

    void Start() override;
    void UpdateTotalCoin();
    // Timed actions on the control panel.
    void CloseControlPanel(float _wTime);
    void Hint(float _wTime);
    void MoreCoin(float _wTime);
    void ClearCurrLevel(float _wTime);
    void ResetGame(float _wTime);
    void HowToPlay(float _wTime);
    void BackToHome(float _wTime);
    void RateThisGame(float _wTime);

  private:
    float TIME_DELAY = 0.1f;
};

}  // namespace qm
