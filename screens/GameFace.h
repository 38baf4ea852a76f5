// The game screen's frame: every widget of the screen, the back and clear buttons, the scene
// changes of the game screen, the control panel's opening and the alerts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"
#include "progress/GameScreen.h"

namespace qm {

class Alert;
struct AlertSays;

class GameFace : public Component, public BoardFrame {
  public:
    static inline Ref<GameFace> Inst;

    Ref<GameObject> topFrame;
    Ref<GameObject> botFrame;
    Ref<GameObject> optFrame;  // its direct children are the 16 option buttons
    Ref<Button> btnBack;
    Ref<Button> btnReset;
    Ref<Text> txtLevel;
    Ref<Text> txtDetail;
    Ref<Text> txtCount;
    Ref<Text> txtSlide;
    Ref<Button> btnMoreCoin;
    Ref<Text> txtTotalCoin;
    Ref<Button> btnHint;
    Ref<Button> btnClear;
    Ref<Button> btnHelp;
    Ref<GameObject> canvasAlert;  // carries Alert
    Ref<GameObject> canvasSS;     // carries Success
    Ref<GameObject> canvasCG;     // carries CGInfo
    Ref<GameObject> nsGuideImg;
    Ref<GameObject> wsGuideImg;
    Ref<GameObject> nlpGuideImg;
    Ref<GameObject> nssGuideImg;
    Ref<GameObject> canvasCG_GuideHandGuesture;  // carries GuideCG
    Ref<Button> btnHGuide;
    Ref<GameObject> canvasControl;  // carries Control
    Ref<Button> btnNLPDone;
    Ref<Text> txtNLPMaxVal;
    Ref<Text> txtSlideNss;

    void Awake() override;
    void Start() override;

    void SetBtnClearAlphaVal(std::uint8_t _alphaVal) override;
    // What the board asks of its frame.
    GameObject* OptionBar() const override { return optFrame.Get(); }
    void UpdateBlanksLeft(int count) override;
    void ShowQuoteInfo(const std::string& content, const std::string& authorAndTopic) override;
    void ClearThisLevel();
    void ResetGame();
    void HomeScene();
    void BtnControl();
    void BtnBack();
    // Timed actions on the frame.
    void OpenControlPanel(float _wTime);
    void ShowOnControl(float _wTime);
    void JumpToScene(float _time, std::string _sceneName);
    void Clear(float _time);
    void SetTxt(Text& _txt, const std::string& _txtStr);

    // Alerts.
    void Hint();
    void MoreCoin();
    void ShowGuide();
    void ShowCGGuide();
    void ShowCWAlert(const std::string& _alertStr);
    void ShowCGAlert(const std::string& _title, const std::string& _alertStr);
    void ShowFilledWrong(int wrong) override;
    // Opens an alert of any kind: reset, filled from its row (the error kinds with the title and
    // text given), shown and counted after TIME_SWITCH.
    void OpenAlert(int _kind, const std::string& _title = {}, const std::string& _alertStr = {});
    bool AlertShown() const override { return canvasAlert && canvasAlert->ActiveInHierarchy(); }
    void ResetAlert(GameObject& _panel);
    void SetAlertInfo(GameObject& _panel, int _kind);
    bool IsEnoughCoinForHint() const;
    void ShowAlert(float _time, GameObject& _panel, int _kind);

  private:
    static void Fill(Alert& _alert, const AlertSays& _says);
};

}  // namespace qm
