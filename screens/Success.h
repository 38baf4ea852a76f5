// The success panel shown after a level is completed: home, next level and rate.
#pragma once

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class Success : public Component {
  public:
    Ref<Text> txtTitle;
    Ref<Text> txtCoinNum;
    Ref<Text> txtContent;
    Ref<Button> btnHome;
    Ref<Button> btnNext;
    Ref<Button> btnRate;

    void Start() override;
    void SetTxt(Text& _txt, const std::string& _txtStr);
    // Timed actions on the panel.
    void JumpToScene(float _time, std::string _sceneName);
    void RateGame(float _time);
};

}  // namespace qm
