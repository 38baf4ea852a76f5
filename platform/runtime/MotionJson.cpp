// The motion part of the state dump: drawn scales and colours, running tweens.
#include "platform/runtime/MotionJson.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// Rounded, so that a dump reads 0.94 rather than 0.9399999976158142.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

// The first match wins, so an object with both an image and a text reports the image's colour. A
// panel without a background is passed over and its text, if any, is used.
std::optional<Color32> OwnColor(const GameObject& o) {
    if (auto* img = o.GetComponent<Image>()) {
        return img->color;
    }
    if (auto* s = o.GetComponent<Sprite>()) {
        return s->color;
    }
    if (auto* p = o.GetComponent<Panel>(); p && p->hasBackground) {
        return p->background;
    }
    if (auto* t = o.GetComponent<Text>()) {
        return t->color;
    }
    if (auto* wt = o.GetComponent<WorldText>()) {
        return wt->color;
    }
    return std::nullopt;
}

}  // namespace

void AddMotionJson(const GameObject& o, nlohmann::json& entry) {
    const Look& look = o.GetLook();
    Vec2 s = look.scale;
    // A widget's LocalScale is left out, so its entry shows the look's scale alone.
    if (!o.GetComponent<Widget>()) {
        s = {s.x * o.LocalScale().x, s.y * o.LocalScale().y};
    }
    entry["scale"] = {Rounded(s.x), Rounded(s.y)};
    if (std::optional<Color32> c = OwnColor(o)) {
        // Alpha is inherited but tint is not: two ancestors at 0.5 give 0.25 here, and Apply then
        // multiplies in the object's own alpha and tint.
        float above = 1;
        for (const GameObject* p = o.Parent(); p; p = p->Parent()) {
            above *= p->GetLook().alpha;
        }
        Color32 d = look.Apply(*c, above);
        entry["color"] = {d.r, d.g, d.b, d.a};
    }
}

nlohmann::json TweensJson(const Runtime& rt) {
    // Made an array explicitly, because a default json value is null and an idle runtime would
    // otherwise dump null instead of an empty list.
    nlohmann::json out = nlohmann::json::array();
    for (const RunningTweenInfo& t : rt.RunningTweens()) {
        out.push_back({{"owner", t.ownerPath},
                       {"property", TweenPropertyName(t.property)},
                       {"left", t.left},
                       {"label", t.label}});
    }
    // The fade lives outside tweens_, so it is added by hand, with the same keys as the other
    // entries.
    if (double left = rt.SceneFadeLeft(); left > 0) {
        out.push_back({{"owner", ""}, {"property", "sceneFade"}, {"left", left}, {"label", ""}});
    }
    return out;
}

}  // namespace qm
