// The focus ring: where the keyboard or the accessibility mirror stands, drawn over the picture.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

GameObject* Runtime::Focus() const {
    GameObject* o = focus_.Get();
    return o && !o->IsDestroyed() && o->ActiveInHierarchy() ? o : nullptr;
}

std::optional<Rect> Runtime::ScreenRectOf(const GameObject& o) const {
    if (auto* w = o.GetComponent<Widget>()) {
        return w->ScreenRect();
    }
    if (auto* s = o.GetComponent<Sprite>()) {
        Rect r = s->WorldRect();
        Vec2 a = camera_.WorldToScreen({r.x, r.y, 0});
        Vec2 b = camera_.WorldToScreen({r.x + r.w, r.y + r.h, 0});
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y)};
    }
    return std::nullopt;
}

void Runtime::AddFocusRing(DrawList& dl) const {
    GameObject* o = Focus();
    if (!o) {
        return;
    }
    // Under a capture (an advert) only the capturing subtree can hold the focus.
    if (GameObject* cap = InputCapturer()) {
        bool inside = false;
        for (GameObject* p = o; p && !inside; p = p->Parent()) {
            inside = p == cap;
        }
        if (!inside) {
            return;
        }
    }
    std::optional<Rect> r = ScreenRectOf(*o);
    if (!r) {
        return;
    }
    // A world object out of the column (a zoomed board) has no ring to show.
    const Rect col = Column();
    if (!o->GetComponent<Widget>() && !col.Contains(r->Center())) {
        return;
    }
    const float s = UiScale();
    const float gap = 5 * s, outer = 7 * s, inner = 3 * s;
    DrawRect ring;
    ring.rect = {r->x - gap, r->y - gap, r->w + 2 * gap, r->h + 2 * gap};
    ring.radius = 10 * s;
    ring.strokeWidth = outer;
    ring.color = focusOuter_;
    dl.items.emplace_back(ring);
    ring.strokeWidth = inner;
    ring.color = focusInner_;
    dl.items.emplace_back(ring);
}

}  // namespace qm
