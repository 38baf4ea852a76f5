// The alert panel of the game screen; one panel serves every alert kind.
#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class Alert : public Component {
  public:
    Ref<Button> btnClose;
    Ref<Text> txtTitle;
    Ref<Text> txtContent;
    Ref<Text> txtContentFull;
    Ref<Image> imgGuide;
    Ref<Text> txtBot;
    Ref<Button> btnOk;
    int byAct = 0;

    void Start() override;
    // Timed actions on the alert panel.
    void Close(float _time);
    void Act(float _time, int _byAct);
};

}  // namespace qm
