// Restyling built objects to a look and a text size.
#include "screens/Look.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "progress/Settings.h"
#include "screens/Art.h"

namespace qm {

namespace {

// A label's size at the normal text size, kept on the label so that switching sizes back and
// forth comes back to it exactly.
class TextBase : public Component {
  public:
    explicit TextBase(float s) : size(s) {}
    float size;
};

// The size a label is drawn at: grown by the scale, but a label that does not wrap grows only as
// far as its box is high, so the frame's bars keep their text inside them.
float ScaledFont(const GameObject& o, const Text& t, float base, float scale) {
    const float grown = base * scale;
    const auto* w = o.GetComponent<Widget>();
    if (t.wrap || !w || scale <= 1) {
        return grown;
    }
    return std::max(base, std::min(grown, w->size.y));
}

struct Variants {
    ImageRef light;
    std::array<ImageRef, 4> themed;
};

// Keyed by every copy, so a dark copy finds its light image and its other copies.
std::map<const ImageAsset*, std::shared_ptr<Variants>>& Cache() {
    static std::map<const ImageAsset*, std::shared_ptr<Variants>> cache;
    return cache;
}

ImageRef Swap(const ImageRef& img, Theme from, Theme to) {
    if (!img || from == to) {
        return img;
    }
    auto& cache = Cache();
    auto it = cache.find(img.get());
    std::shared_ptr<Variants> v;
    if (it != cache.end()) {
        v = it->second;
    } else if (from == Theme::Light) {
        v = std::make_shared<Variants>();
        v->light = img;
        v->themed[0] = img;
        cache[img.get()] = v;
    } else {
        return img;  // not one of ours
    }
    const auto k = static_cast<std::size_t>(to);
    if (!v->themed[k]) {
        auto copy = std::make_shared<ImageAsset>(*v->light);
        const bool ink = DrawnAsInk(*copy);
        for (ImagePrimitive& p : copy->primitives) {
            p.color = ink || p.kind == ImagePrimitive::Kind::Text ? InkIn(to, p.color)
                                                                  : SurfaceIn(to, p.color);
        }
        v->themed[k] = copy;
        cache[copy.get()] = v;
    }
    return v->themed[k];
}

Color32 Surface(Color32 c, const LookChange& ch) {
    return SurfaceIn(ch.to, LightOfSurface(ch.from, c));
}

Color32 InkOf(Color32 c, const LookChange& ch) {
    return InkIn(ch.to, LightOfInk(ch.from, c));
}

void RestyleObject(GameObject& o, const LookChange& ch) {
    if (auto* img = o.GetComponent<Image>()) {
        img->sprite = Swap(img->sprite, ch.from, ch.to);
    }
    if (auto* s = o.GetComponent<Sprite>()) {
        s->image = Swap(s->image, ch.from, ch.to);
    }
    if (auto* p = o.GetComponent<Panel>()) {
        p->background = Surface(p->background, ch);
    }
    if (auto* t = o.GetComponent<Text>()) {
        t->color = InkOf(t->color, ch);
        auto* base = o.GetComponent<TextBase>();
        if (!base) {
            base = &o.AddComponent<TextBase>(t->fontSize / ch.fromScale);
        }
        t->fontSize = ScaledFont(o, *t, base->size, ch.toScale);
    }
    if (auto* wt = o.GetComponent<WorldText>()) {
        wt->color = InkOf(wt->color, ch);
    }
}

}  // namespace

bool DrawnAsInk(const ImageAsset& img) {
    return img.name.starts_with("icon");
}

ImageRef ThemedImage(const ImageRef& img, Theme t) {
    return Swap(img, Theme::Light, t);
}

void Restyle(Runtime& rt, const LookChange& change,
             const std::function<bool(const GameObject&)>& only) {
    auto visit = [&](GameObject& o) {
        if (!only || only(o)) {
            RestyleObject(o, change);
        }
    };
    rt.ForEachObject(visit);
    rt.ForEachTemplate(visit);
    rt.SetOutsideColor(SurfaceIn(change.to, art::kOutside));
    rt.SetFocusColors(SurfaceIn(change.to, art::kFocusOuter),
                      SurfaceIn(change.to, art::kFocusInner));
}

std::function<void(Runtime&)> InLook(void (*build)(Runtime&)) {
    return [build](Runtime& rt) {
        std::unordered_set<std::uint64_t> before;
        rt.ForEachObject([&](GameObject& o) { before.insert(o.Id()); });
        rt.ForEachTemplate([&](GameObject& o) { before.insert(o.Id()); });
        build(rt);
        const GameSettings& s = CurrentSettings();
        Restyle(rt, {Theme::Light, ActiveTheme(), 1.0f, s.TextScale()},
                [&](const GameObject& o) { return !before.count(o.Id()); });
    };
}

}  // namespace qm
