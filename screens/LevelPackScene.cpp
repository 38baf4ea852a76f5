// The pack selection screen: labels from the store, the press that opens a pack.
#include "screens/LevelPackScene.h"

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "progress/Common.h"
#include "progress/Theme.h"
#include "screens/GameScene.h"
#include "screens/PackDetail.h"
#include "screens/StartScene.h"

namespace qm {

void LevelPackScene::Awake() {
    SetCameraForScreen(GetRuntime());
}

std::string LevelPackScene::ProgressText(int _gameId, int _pack) {
    int m = Common::maxLevels[0][static_cast<std::size_t>(_pack)];
    // Out-of-range stored levels read as the level the game screen would open.
    int l = Common::IsCurrPackDoneAll(_gameId, _pack)
                ? m
                : GameScene::LevelWithinPack(_gameId, _pack, Common::GetCurrLevel(_gameId, _pack));
    // The stored level counts from zero, so it equals the number of levels before it: level 4 of
    // 20 reads "4/20". Finishing a pack leaves its stored level at the last index, which would
    // read "19/20", hence the separate done case above.
    return std::to_string(l) + "/" + std::to_string(m);
}

void LevelPackScene::Start() {
    Common::SetIntAndSave(Common::KEY_CURRENT_GAME_ID, 0);
    if (txtTitle) {
        txtTitle->text = std::string(Common::gameNames_Long[0]);
    }
    const int packs = static_cast<int>(Common::packNames[0].size());
    // The loop stops at the shorter of the name table and the button list, so either may have
    // extra entries.
    for (int p = 0; p < packs && p < static_cast<int>(btnLst.size()); ++p) {
        Button* btn = btnLst[static_cast<std::size_t>(p)].Get();
        if (!btn) {
            continue;
        }
        if (auto* d = btn->GetGameObject().GetComponent<PackDetail>()) {
            if (d->txtName) {
                d->txtName->text = std::string(Common::packNames[0][static_cast<std::size_t>(p)]);
            }
            if (d->txtDone) {
                d->txtDone->text = ProgressText(0, p);
            }
        }
        // The index is captured by value, so each button keeps its own pack. A button without a
        // PackDetail still opens its pack.
        btn->AddListener([this, p] { OnPack(p); });
    }
}

void LevelPackScene::OnPack(int _pack) {
    Common::PlayClick();
    // A finished pack clicks but opens nothing. It returns before opening_ is set, so the other
    // packs can still be chosen.
    if (Common::IsCurrPackDoneAll(0, _pack)) {
        return;
    }
    if (opening_) {
        Log::Info("LevelPackScene: a pack is already opening; press ignored");
        return;
    }
    opening_ = true;
    // The index needs no check, since Start connects OnPack only for entries that exist in btnLst.
    Button* btn = btnLst[static_cast<std::size_t>(_pack)].Get();
    if (auto* d = btn ? btn->GetGameObject().GetComponent<PackDetail>() : nullptr) {
        if (d->txtName) {
            d->txtName->color = Ink(Common::blackColor);
        }
        if (d->txtDone) {
            d->txtDone->color = Ink(Common::blackColor);
        }
    }
    Common::SetStringAndSave(Common::KEY_LAST_SCENE, "LevelPackScene");
    // The data directory is stored at the press, while the pack index waits for the timer in
    // JumpToScene.
    Common::SetStringAndSave(Common::KEY_CURR_DATA_DIR, Common::GetCurrDir(0, _pack) + "/lst_");
    JumpToScene(Common::TIME_SCENE_TRANSITION, _pack, "GameScene");
}

void LevelPackScene::JumpToScene(float _time, int _currPack, std::string _sceneName) {
    After(
        _time,
        [this, _currPack, name = std::move(_sceneName)] {
            // The pack must be stored before the scene loads, because GameScene reads it back
            // through GetCurrPack for its title and level.
            Common::SetIntAndSave(Common::KEY_CURRENT_PACK, _currPack);
            GetRuntime().LoadScene(name);
        },
        "JumpToScene");
}

}  // namespace qm
