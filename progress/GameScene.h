// The game screen's controller: camera scale, level title, game-start cadence, the touch gate,
// and the entry points for hints, clearing, rewards and level completion.
#pragma once

#include <vector>

#include "platform/runtime/GameObject.h"

namespace qm {

class GameScene : public Component {
  public:
    static inline Ref<GameScene> Inst;

    // One object per game, indexed by game id; entry 0 carries the board (GameSceneCG).
    std::vector<Ref<GameObject>> controllerLst;
    bool touchAllowed = true;

    void Awake() override;
    void Start() override;

    int GetCurrGameId() const;
    int GetCurrPack() const;
    int GetCurrLevel() const;
    bool GetTouchAllowedState() const { return touchAllowed; }
    void SetTouchAllowedState(bool _b) { touchAllowed = _b; }

    void TotalCoinUpdate();
    void ShowHint();
    void RewardSuccess();
    void Clear();
    // Timed actions on this object.
    void GameSuccess(float _time);
    void ShowAds(float _time);

    void OnTopFace();
    void OffTopFace();
    void OnClearBtn();
    void ShowControlPanel();
    void BtnTest();
};

}  // namespace qm
