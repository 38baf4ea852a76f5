// TxtFloatUp: each direct child's first world text label draws one sort order above the sprite.
#include "screens/TxtFloatUp.h"

#include "platform/runtime/Sprite.h"

namespace qm {

namespace {

WorldText* FirstLabel(GameObject& o) {
    if (!o.ActiveSelf()) {
        return nullptr;
    }
    if (auto* t = o.GetComponent<WorldText>()) {
        return t;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        if (auto* t = FirstLabel(*o.Child(i))) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace

void TxtFloatUp::Start() {
    auto* s = GetGameObject().GetComponent<Sprite>();
    if (!s) {
        return;
    }
    GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (auto* t = FirstLabel(*self.Child(i))) {
            t->sortOrder = s->sortOrder + 1;
        }
    }
}

}  // namespace qm
