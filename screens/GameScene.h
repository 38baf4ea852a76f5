// The game screen's controller: camera scale, level title, game-start cadence, the touch gate,
// and the entry points for hints, clearing, rewards and level completion.
#pragma once

#include <vector>

#include "platform/runtime/GameObject.h"
#include "progress/GameScreen.h"

namespace qm {

class GameScene : public Component, public GameScreen {
  public:
    static inline Ref<GameScene> Inst;

    // One object per game, indexed by game id; entry 0 carries the board (GameSceneCG).
    std::vector<Ref<GameObject>> controllerLst;
    bool touchAllowed = true;

    void Awake() override;
    void Start() override;

    int GetCurrGameId() const override;
    int GetCurrPack() const override;
    int GetCurrLevel() const override;
    // The level a pack opens on for a stored level: kept within the pack's levels. The pack
    // list shows its progress by the same rule.
    static int LevelWithinPack(int gameId, int pack, int storedLevel);
    bool GetTouchAllowedState() const override { return touchAllowed; }
    // The touch gate as the frame's buttons see it: closed without a game screen.
    static bool GateOpen() { return Inst && Inst->touchAllowed; }
    void SetTouchAllowedState(bool _b) override { touchAllowed = _b; }

    void TotalCoinUpdate();
    void ShowHint();
    void RewardSuccess() override;
    void Clear();
    // Timed actions, on this object unless another owner is given (the quote-info panel starts
    // the completion sequence on itself).
    void GameSuccess(float _time, GameObject* _owner = nullptr);
    void ShowAds(float _time);

    void OnTopFace();
    void OffTopFace();
    void OnClearBtn();
    void ShowControlPanel();
    void BtnTest();

  private:
    // A stored value outside the tables is said once per screen, not on every read.
    mutable bool toldGameId_ = false;
    mutable bool toldPack_ = false;
    mutable bool toldLevel_ = false;
};

}  // namespace qm
