// The game screen's frame: back and clear buttons, scene changes, the control panel's opening,
// and the alerts (reset, fill, show, count).
#include "screens/GameFace.h"

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/Coins.h"
#include "progress/Common.h"
#include "screens/Alert.h"
#include "screens/AlertKinds.h"
#include "screens/CGInfo.h"
#include "screens/Control.h"
#include "screens/GameScene.h"
#include "screens/PanelMotion.h"

namespace qm {

namespace {

// A plain function, so it can serve both as a button's acceptsPress and as the check inside the
// listeners.
bool TouchAllowed() {
    return GameScene::GateOpen();
}

// Falls back to 0 without a GameScene, as Control::HowToPlay does.
int CurrGameId() {
    return GameScene::Inst ? GameScene::Inst->GetCurrGameId() : 0;
}

void SetShown(Component* c, bool shown) {
    if (c) {
        c->GetGameObject().SetActive(shown);
    }
}

}  // namespace

// The first instance becomes Inst and registers itself as the board's BoardFrame. A later one
// destroys its own game object and leaves both registrations alone.
void GameFace::Awake() {
    if (!Inst) {
        Inst = this;
        LiveSeam<BoardFrame>::Set(*this, this);
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
    }
}

void GameFace::UpdateBlanksLeft(int count) {
    if (txtCount) {
        txtCount->text = std::to_string(count);
    }
}

// Fills the texts before the panel is shown, so old text doesn't appear. A panel without a CGInfo
// is still shown, just not filled.
void GameFace::ShowQuoteInfo(const std::string& content, const std::string& authorAndTopic) {
    if (!canvasCG) {
        return;
    }
    if (auto* info = canvasCG->GetComponent<CGInfo>()) {
        if (info->txtContent) {
            info->txtContent->text = content;
        }
        if (info->txtAuthor) {
            info->txtAuthor->text = authorAndTopic;
        }
    }
    ShowPanel(*canvasCG);
}

void GameFace::Start() {
    // The gate decides the pressed look as well as the click.
    for (Button* b : {btnBack.Get(), btnClear.Get()}) {
        if (b) {
            b->acceptsPress = TouchAllowed;
        }
    }
    if (btnBack) {
        btnBack->AddListener([this] {
            if (!TouchAllowed()) {
                return;
            }
            Common::PlayClick();
            std::optional<std::string> last = Common::GetString(Common::KEY_LAST_SCENE);
            std::string scene = last ? *last : std::string();
            // LevelPackScene is the fallback in two cases: no scene name is stored, or the stored
            // name is not a scene the runtime has.
            if (!last || !GetRuntime().HasScene(scene)) {
                Log::Info("GameFace: no last scene stored; going back to LevelPackScene");
                scene = "LevelPackScene";
            }
            JumpToScene(Common::TIME_SCENE_TRANSITION, scene);
        });
    }
    if (btnClear) {
        btnClear->AddListener([this] {
            if (!TouchAllowed()) {
                return;
            }
            Common::PlayClick();
            ClearThisLevel();
        });
    }
}

// Changes only the alpha of the button's image and keeps its colour channels. Does nothing if the
// button or its image is missing.
void GameFace::SetBtnClearAlphaVal(std::uint8_t _alphaVal) {
    if (Image* img = btnClear ? btnClear->GetImage() : nullptr) {
        Color32 c = img->color;
        c.a = _alphaVal;
        img->color = c;
    }
}

void GameFace::ClearThisLevel() {
    Clear(Common::TIME_SWITCH);
}

// Loads at once; when the control panel calls it, the wait has already passed in
// Control::ResetGame.
void GameFace::ResetGame() {
    GetRuntime().LoadScene("GameScene");
}

// Goes to LevelPackScene whatever KEY_LAST_SCENE holds, unlike the back button.
void GameFace::HomeScene() {
    GetRuntime().LoadScene("LevelPackScene");
}

void GameFace::BtnControl() {
    if (!TouchAllowed()) {
        return;
    }
    Common::PlayClick();
    // The total is refreshed on each opening, because coins may have changed since Control::Start
    // wrote it.
    if (Control* c = canvasControl ? canvasControl->GetComponent<Control>() : nullptr) {
        c->UpdateTotalCoin();
    }
    OpenControlPanel(0.1f);
}

// Only plays the click; leaving the screen is done by the listener set in Start.
void GameFace::BtnBack() {
    if (TouchAllowed()) {
        Common::PlayClick();
    }
}

// touchAllowed turns false when the wait ends, together with the panel's appearance, not at the
// press. Control::CloseControlPanel sets it back.
void GameFace::OpenControlPanel(float _wTime) {
    After(
        _wTime,
        [this] {
            if (GameScene::Inst) {
                GameScene::Inst->touchAllowed = false;
            }
            if (canvasControl) {
                ShowPanel(*canvasControl);
            }
        },
        "OpenControlPanel");
}

// Shows the same panel as OpenControlPanel but doesn't change touchAllowed.
void GameFace::ShowOnControl(float _wTime) {
    After(
        _wTime,
        [this] {
            if (canvasControl) {
                ShowPanel(*canvasControl);
            }
        },
        "ShowOnControl");
}

void GameFace::JumpToScene(float _time, std::string _sceneName) {
    // The name is moved into the callback, which needs its own copy because it runs after this
    // call has returned.
    After(
        _time, [this, name = std::move(_sceneName)] { GetRuntime().LoadScene(name); },
        "JumpToScene");
}

void GameFace::Clear(float _time) {
    After(
        _time,
        [] {
            // Inst is read when the timer fires, so a scene that has gone by then is skipped.
            if (GameScene::Inst) {
                GameScene::Inst->Clear();
            }
        },
        "Clear");
}

void GameFace::SetTxt(Text& _txt, const std::string& _txtStr) {
    _txt.text = _txtStr;
}

// --- alerts ---

void GameFace::Hint() {
    OpenAlert(Common::Hint);
}

void GameFace::MoreCoin() {
    OpenAlert(Common::MoreCoin);
}

void GameFace::ShowGuide() {
    OpenAlert(Common::Guide);
}

// This guide is a panel of its own, so it bypasses OpenAlert and isn't counted as a shown alert.
void GameFace::ShowCGGuide() {
    if (canvasCG_GuideHandGuesture) {
        ShowPanel(*canvasCG_GuideHandGuesture);
    }
}

void GameFace::ShowCWAlert(const std::string& _alertStr) {
    OpenAlert(Common::CWAlert, {}, _alertStr);
}

void GameFace::ShowCGAlert(const std::string& _title, const std::string& _alertStr) {
    OpenAlert(Common::CGAlert, _title, _alertStr);
}

void GameFace::ShowFilledWrong(int wrong) {
    const AlertSays s = FilledWrongAlert(wrong);
    ShowCGAlert(s.title, s.text);
}

// Each kind is filled once: SetAlertInfo handles rows without openerSays, and the block below
// handles rows with it, using the given title and text. Showing comes last, after TIME_SWITCH.
void GameFace::OpenAlert(int _kind, const std::string& _title, const std::string& _alertStr) {
    if (!canvasAlert) {
        return;
    }
    // Must come before any filling, because it hides and empties the widgets that Fill turns on.
    ResetAlert(*canvasAlert);
    SetAlertInfo(*canvasAlert, _kind);
    const AlertKind* row = FindAlertKind(_kind);
    if (auto* a = canvasAlert->GetComponent<Alert>(); a && row && row->openerSays) {
        Fill(*a, row->says({CurrGameId(), IsEnoughCoinForHint(), _title, _alertStr}));
        SetShown(a->txtTitle.Get(), true);
    }
    ShowAlert(Common::TIME_SWITCH, *canvasAlert, _kind);
}

// Returns the alert to a blank state: OK button, three texts and guide image hidden, texts
// emptied. The title is left alone, so a filler has to overwrite it.
void GameFace::ResetAlert(GameObject& _panel) {
    auto* a = _panel.GetComponent<Alert>();
    if (!a) {
        return;
    }
    SetShown(a->btnOk.Get(), false);
    for (Text* t : {a->txtContent.Get(), a->txtContentFull.Get(), a->txtBot.Get()}) {
        if (t) {
            t->text.clear();
        }
        SetShown(t, false);
    }
    SetShown(a->imgGuide.Get(), false);
}

void GameFace::SetAlertInfo(GameObject& _panel, int _kind) {
    auto* a = _panel.GetComponent<Alert>();
    const AlertKind* row = FindAlertKind(_kind);
    if (!a || !row || row->openerSays) {
        return;  // the error kinds are filled by their openers; byAct stays as it was
    }
    Fill(*a, row->says({CurrGameId(), IsEnoughCoinForHint(), {}, {}}));
    a->byAct = _kind;
}

// Writes the text to txtContentFull or txtContent, depending on full, and shows only that one. It
// turns widgets on but never off, so it relies on ResetAlert having run before.
void GameFace::Fill(Alert& _alert, const AlertSays& _says) {
    if (_alert.txtTitle) {
        _alert.txtTitle->text = _says.title;
    }
    if (Text* t = (_says.full ? _alert.txtContentFull : _alert.txtContent).Get()) {
        t->text = _says.text;
        SetShown(t, true);
    }
    if (_says.ok) {
        SetShown(_alert.btnOk.Get(), true);
    }
}

bool GameFace::IsEnoughCoinForHint() const {
    return Coins::EnoughForHint();
}

void GameFace::ShowAlert(float _time, GameObject& _panel, int _kind) {
    // The callback holds a Ref rather than the bare reference, so it can test whether the panel is
    // still there when the timer fires.
    Ref<GameObject> panel = &_panel;
    After(
        _time,
        [panel, _kind] {
            if (!panel) {
                return;
            }
            ShowPanel(*panel);
            const AlertKind* row = FindAlertKind(_kind);
            if (row && row->shake) {
                ShakePanel(*panel);
            }
            // Every alert shown raises the stored count, but only a countedForAds kind can ask for
            // an ad and reset it. Other kinds can carry the count past ALERT_SHOW_COUNT, which is
            // why the test is >= and not ==.
            int c = Common::CountUp(Common::KEY_COUNT_SHOW_ALERT);
            if (row && row->countedForAds && c >= Common::ALERT_SHOW_COUNT) {
                // The count restarts at 0 even when there is no GameScene to show the ad.
                Common::SetIntAndSave(Common::KEY_COUNT_SHOW_ALERT, 0);
                if (GameScene::Inst) {
                    GameScene::Inst->ShowAds(0.25f);
                }
            }
        },
        "ShowAlert");
}

}  // namespace qm
