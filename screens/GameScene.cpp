// The game screen's controller: camera, title, game-start cadence, first-play guide, the touch
// gate, hints, clearing, rewards and the level-completion sequence.
#include "screens/GameScene.h"

#include <algorithm>
#include <string>

#include "ads/CommonAds.h"
#include "board/GameSceneCG.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Preferences.h"
#include "progress/Coins.h"
#include "progress/Common.h"
#include "progress/Stats.h"
#include "screens/GameFace.h"
#include "screens/PanelMotion.h"
#include "screens/Success.h"

namespace qm {

namespace {

void SetShown(Component* c, bool shown) {
    if (c) {
        c->GetGameObject().SetActive(shown);
    }
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) {
        t->text = s;
    }
}

// Falls back to the nearest valid value c, saying so once.
int Told(int value, int c, const char* what, bool& told) {
    // The flag is set only when a value had to be corrected, so a good read leaves the later
    // warning available. Only the returned number is corrected; the stored one stays as it was.
    if (c != value && !told) {
        told = true;
        Log::Info(std::string("GameScene: stored ") + what + " " + std::to_string(value) +
                  " is out of range; using " + std::to_string(c));
    }
    return c;
}

}  // namespace

void GameScene::Awake() {
    Runtime& rt = GetRuntime();
    rt.MainCamera().orthographicSize = rt.MainCamera().NormalSize();
    rt.SetTargetFrameRate(60);
    rt.KeepScreenOn(true);  // a player thinking over a quotation touches nothing for a while
    // The first screen to wake claims Inst. A second one destroys its own object and returns here,
    // before it can switch on a controller or register the state hook below.
    if (!Inst) {
        Inst = this;
        LiveSeam<GameScreen>::Set(*this, this);
    } else if (Inst != this) {
        rt.Destroy(GetGameObject());
        return;
    }
    const auto g = static_cast<std::size_t>(GetCurrGameId());
    // The id is clamped to the name tables, not to this list, so the list's length and the entry
    // itself are checked separately.
    if (g < controllerLst.size() && controllerLst[g]) {
        controllerLst[g]->SetActive(true);
    }
    Ref<GameScene> self = this;
    // The hook holds a Ref rather than a bare this, and reports false once that Ref is empty.
    rt.GetStateHooks().Add(
        "touchAllowed", [self] { return nlohmann::json(self ? self->touchAllowed : false); },
        &GetGameObject());
}

void GameScene::Start() {
    Stats::LevelStarted(*this);
    // The watcher ignores the number it is handed and reads the balance afresh. The direct call
    // after it fills the label without waiting for a coin change.
    Coins::Watch(*this, [this](int) { TotalCoinUpdate(); });
    TotalCoinUpdate();
    const int g = GetCurrGameId();
    GameFace* face = GameFace::Inst.Get();
    if (face) {
        // Levels are stored from zero, so stored level 0 reads "LEVEL 1". A game id other than 0
        // blanks both labels.
        bool cg = g == 0;
        SetText(face->txtLevel, cg ? "LEVEL " + std::to_string(GetCurrLevel() + 1) : "");
        SetText(
            face->txtDetail,
            cg ? std::string(Common::packNames[0][static_cast<std::size_t>(GetCurrPack())]) : "");
        SetShown(face->btnHelp.Get(), true);
    }
    int n = Common::CountUp(Common::KEY_COUNT_NEW_GAME);
    // This is an integer halving: a constant of 7 would give a threshold of 3. The count goes back
    // to 0 before the advert is scheduled, so the next round of game starts counts from the
    // beginning.
    if (n >= Common::NEW_GAME_COUNT / 2) {
        Common::SetIntAndSave(Common::KEY_COUNT_NEW_GAME, 0);
        ShowAds(1);
    }
    const std::string firstKey = Common::GetKeyFirstPlayStr(g);
    // Zero means this game has not been played yet. The flag is saved before the guide appears, so
    // the guide opens by itself only once per game id. The touch gate closed here is opened again
    // by either button of GuideCG.
    if (Common::GetInt(firstKey) == 0) {
        touchAllowed = false;
        Common::SetIntAndSave(firstKey, 1);
        if (g == 0 && face) {
            face->ShowCGGuide();
        }
    }
    CommonAds::CreateAds();
    CommonAds::CheckRewards();
}

int GameScene::GetCurrGameId() const {
    // One game only: the tables have one row.
    const int stored = Common::GetInt(Common::KEY_CURRENT_GAME_ID);
    // With one row in the tables the upper bound is 0, so a stored 3 comes back as 0. Callers may
    // index the tables with the result unchecked.
    return Told(stored, std::clamp(stored, 0, static_cast<int>(Common::packNames.size()) - 1),
                "game id", toldGameId_);
}

int GameScene::GetCurrPack() const {
    const int stored = Common::GetInt(Common::KEY_CURRENT_PACK);
    // With five packs, a stored 7 becomes 4 and a stored -1 becomes 0.
    return Told(stored, std::clamp(stored, 0, static_cast<int>(Common::packNames[0].size()) - 1),
                "pack", toldPack_);
}

int GameScene::LevelWithinPack(int gameId, int pack, int storedLevel) {
    // Both indexes are used unchecked, so callers must pass a game and pack inside the tables.
    const int m =
        Common::maxLevels[static_cast<std::size_t>(gameId)][static_cast<std::size_t>(pack)];
    // Levels run from 0 to m - 1: in a pack of 20, a stored 25 opens level 19. The pack needs at
    // least one level, because clamp requires its lower bound not to exceed its upper.
    return std::clamp(storedLevel, 0, m - 1);
}

int GameScene::GetCurrLevel() const {
    // The game and pack are clamped first, which keeps the table lookup in LevelWithinPack within
    // bounds.
    const int g = GetCurrGameId();
    const int p = GetCurrPack();
    const int stored = Common::GetCurrLevel(g, p);
    return Told(stored, LevelWithinPack(g, p, stored), "level", toldLevel_);
}

void GameScene::TotalCoinUpdate() {
    if (GameFace::Inst) {
        SetText(GameFace::Inst->txtTotalCoin, std::to_string(Coins::Balance()));
    }
}

void GameScene::ShowHint() {
    // The board holds the price now and pays it from the store at the reveal, a second later.
    touchAllowed = true;
    if (GameFace::Inst && GameFace::Inst->canvasAlert) {
        GameFace::Inst->canvasAlert->SetActive(false);
    }
    Log::Info("Show Hint.");
    if (GetCurrGameId() == 0 && GameSceneCG::Inst) {
        GameSceneCG::Inst->ShowHint(1);
    }
}

// The coin label is not written here; the watcher registered in Start redraws it from the balance.
void GameScene::RewardSuccess() {
    Coins::PayReward();
    touchAllowed = true;
    if (GameFace::Inst && GameFace::Inst->canvasAlert) {
        GameFace::Inst->canvasAlert->SetActive(false);
    }
}

void GameScene::Clear() {
    // Letters go only if the board agrees there is something to clear. The steps below run either
    // way, so the gate opens and the button's look is set even when nothing was removed.
    if (GetCurrGameId() == 0 && GameSceneCG::Inst &&
        GameSceneCG::Inst->IsEnoughConditionToClear()) {
        GameSceneCG::Inst->ClearLetters();
    }
    Log::Info("Clearing ...");
    touchAllowed = true;
    if (GameFace::Inst) {
        GameFace::Inst->SetBtnClearAlphaVal(120);
    }
}

// Everything is decided when the timer fires, not when it is set: the gate stays as it is during
// the wait, and the game, pack and level are read afterwards.
void GameScene::GameSuccess(float _time, GameObject* _owner) {
    GetRuntime().After(
        _owner ? *_owner : GetGameObject(), _time,
        [self = Ref<GameScene>(this)] {
            // The timer may sit on another owner, so this screen can be gone by the time it runs.
            if (!self) {
                return;
            }
            GameScene& gs = *self;
            Log::Info("Game Success !");
            gs.touchAllowed = false;
            const int g = gs.GetCurrGameId();
            GameFace* face = GameFace::Inst.Get();
            if (g == 0) {
                // The quotation goes before the success panel comes up. KeyShortcuts looks at
                // canvasCG ahead of canvasSS, so a quotation left open would take Enter from NEXT.
                if (face && face->canvasCG) {
                    face->canvasCG->SetActive(false);
                }
                const int p = gs.GetCurrPack();
                // The level is read before progress is stored, so the message further down names
                // the level just solved and not the next one.
                const int l = gs.GetCurrLevel();
                const int m = Common::maxLevels[0][static_cast<std::size_t>(p)];
                // The level's progress and its bonus go into one save, so no interruption
                // can keep one without the other.
                int bonus = 0;
                // In a pack of 20, solving level 18 stores 19 and pays the bonus. Solving level 19
                // marks the pack done, pays 0 and leaves the stored level at 19.
                if (l < m - 1) {
                    Common::Prefs().SetInt(Common::GetKeyCurrLevel(g, p), l + 1);
                    bonus = Common::COIN_BONUS;
                } else {
                    Common::Prefs().SetInt(Common::GetKeyPackDoneAll(g, p), 1);
                }
                Coins::AddUnsaved(bonus);
                Stats::LevelSolved(Common::Prefs());
                Common::Prefs().Save();
                Success* s =
                    (face && face->canvasSS) ? face->canvasSS->GetComponent<Success>() : nullptr;
                if (s) {
                    SetText(s->txtTitle, std::string(Common::gameNames_Long[0]));
                    // What this level paid: the last level of a pack pays nothing.
                    SetText(s->txtCoinNum, "+" + std::to_string(bonus));
                    SetText(s->txtContent,
                            "You've completed level " + std::to_string(l + 1) + " of the " +
                                std::string(Common::packNames[0][static_cast<std::size_t>(p)]));
                }
                if (face && face->canvasSS) {
                    ShowPanel(*face->canvasSS);
                }
            }
            // This is outside the game check, so it runs for any game id. Its timer sits on this
            // screen even when the completion sequence was given another owner.
            gs.ShowAds(0.2f);
        },
        "GameSuccess");
}

void GameScene::ShowAds(float _time) {
    After(
        _time,
        [] {
            Log::Info("Show Ads.");
            CommonAds::ShowAds();
        },
        "ShowAds");
}

// OnTopFace and OffTopFace are opposites: the level and pack labels share the top bar with
// txtSlide, and each call shows one side and hides the other.
void GameScene::OnTopFace() {
    if (GameFace* f = GameFace::Inst.Get()) {
        SetShown(f->txtDetail.Get(), true);
        SetShown(f->txtLevel.Get(), true);
        SetShown(f->txtSlide.Get(), false);
    }
}

void GameScene::OffTopFace() {
    if (GameFace* f = GameFace::Inst.Get()) {
        SetShown(f->txtDetail.Get(), false);
        SetShown(f->txtLevel.Get(), false);
        SetShown(f->txtSlide.Get(), true);
    }
}

// Start shows the help button; this puts the clear button up in its stead.
void GameScene::OnClearBtn() {
    if (GameFace* f = GameFace::Inst.Get()) {
        SetShown(f->btnHelp.Get(), false);
        SetShown(f->btnClear.Get(), true);
    }
}

void GameScene::ShowControlPanel() {
    if (GameFace::Inst) {
        GameFace::Inst->ShowOnControl(Common::TIME_SWITCH);
    }
}

// This runs the real completion sequence, so it advances the stored level and pays the bonus as a
// solved board does.
void GameScene::BtnTest() {
    GameSuccess(0.1f);
}

}  // namespace qm
