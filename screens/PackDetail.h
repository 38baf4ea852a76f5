// The two labels of a pack button: the pack's name and its progress.
#pragma once

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class PackDetail : public Component {
  public:
    Ref<Text> txtName;
    Ref<Text> txtDone;

    void SetTxt(Text& _txt, const std::string& _txtStr) { _txt.text = _txtStr; }
};

}  // namespace qm
