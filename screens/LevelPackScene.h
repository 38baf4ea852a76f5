// The pack selection screen's controller: one button per pack with its progress.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class LevelPackScene : public Component {
  public:
    Ref<Text> txtTitle;
    std::vector<Ref<Button>> btnLst;  // entry p for pack index p

    void Awake() override;
    void Start() override;
    // Timed action: wait, store the pack index, load the scene.
    void JumpToScene(float _time, int _currPack, std::string _sceneName);

    // The progress text of a pack: "L/M", or "M/M" once it is done.
    static std::string ProgressText(int _gameId, int _pack);

  private:
    void OnPack(int _pack);
    // Set by the press that opens a pack: the other presses of the 0.3 s wait are ignored, so
    // the data directory and the pack index always name the same pack.
    bool opening_ = false;
};

}  // namespace qm
