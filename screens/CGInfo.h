// The quote-info panel shown when a level is solved: the quotation, its author and topic, and the
// button that completes the level.
#pragma once

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Widgets.h"

namespace qm {

class CGInfo : public Component {
  public:
    Ref<Button> btnOK;
    Ref<Text> txtContent;
    Ref<Text> txtAuthor;

    void Start() override;
};

}  // namespace qm
