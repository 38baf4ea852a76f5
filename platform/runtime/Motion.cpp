// Motion: easings, looks, the runtime's tweens, the pressed look of buttons and the scene fade.
#include "platform/runtime/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <variant>

#include "platform/runtime/DrawItems.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// Keeps the drawn look of an object apart from its own fields and moves it over game time. Animate
// turns a Tween into a TweenRun; a run without a delay begins at once, a delayed one waits in
// tweens_ until StepTweens finds it due. BeginTween fixes the start value and ends rivals on the
// same property, then AdvanceTween eases between the two values and writes the result through
// SetLook. Drawing code applies the looks with ShadeItems. The scene fade uses the same shading on
// a saved copy of draw items, timed from fadeStart_.
constexpr double kTimeEpsilon = 1e-6;

// Rounds to nearest and clamps to a byte: 200 at 0.78 gives 156, and 200 at 1.5 gives 255 rather
// than wrapping past 300.
std::uint8_t Scaled(std::uint8_t v, float f) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<float>(v) * f), 0L, 255L));
}

Color32 Shade(Color32 c, const std::array<float, 3>& tint, float alpha) {
    return {Scaled(c.r, tint[0]), Scaled(c.g, tint[1]), Scaled(c.b, tint[2]), Scaled(c.a, alpha)};
}

// The explicit reference return lets callers write into the item itself; without it the lambda
// would return a copy. It compiles only while each DrawItem alternative has a Color32 member named
// color.
Color32& ColorOf(DrawItem& item) {
    return std::visit([](auto& i) -> Color32& { return i.color; }, item);
}

}  // namespace

Color32 Look::Apply(Color32 c, float inheritedAlpha) const {
    return Shade(c, tint, alpha * inheritedAlpha);
}

const char* TweenPropertyName(TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return "position";
        case TweenProperty::Scale:
            return "scale";
        case TweenProperty::Alpha:
            return "alpha";
        case TweenProperty::Color:
            return "color";
    }
    return "?";
}

float EaseWeight(Ease e, float t) {
    // Progress outside 0..1 is pinned, so a late frame cannot push a curve beyond its end.
    t = std::clamp(t, 0.0f, 1.0f);
    const float pi = std::numbers::pi_v<float>;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::OutCubic:
            // Fast at first, then slowing: t = 0.5 already gives 1 - 0.125 = 0.875.
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            const float u = t - 1;
            // Starts at 0 and ends at 1 but overshoots on the way: t = 0.5 gives u = -0.5 and a
            // weight of about 1.088. Values eased with it can therefore pass their target for a
            // while.
            return 1 + (c1 + 1) * u * u * u + c1 * u * u;
        }
        case Ease::Pulse:
            // Rises to 1 at the halfway point and falls back. The end is returned as an exact 0,
            // since sin(pi) in floats is not quite zero.
            return t >= 1 ? 0 : std::sin(pi * t);
        case Ease::Shake:
            // Three swings that die away.
            return t >= 1 ? 0 : std::sin(t * 6 * pi) * (1 - t);
    }
    return t;
}

namespace {

// Shared by the builders below. Delay and label keep their defaults, to be set with After and
// Named. An empty `from` is passed on as empty and gets resolved when the tween begins, not here.
Tween MakeTween(TweenProperty property, std::optional<TweenValue> from, TweenValue to,
                double seconds, Ease ease) {
    Tween t;
    t.property = property;
    t.from = from;
    t.to = to;
    t.duration = seconds;
    t.ease = ease;
    return t;
}

}  // namespace

Tween ScaleTween(std::optional<float> from, float to, double seconds, Ease ease) {
    // One number drives both axes, so these tweens keep an object's proportions. The last two
    // slots are unused for a scale.
    return MakeTween(
        TweenProperty::Scale,
        from ? std::optional<TweenValue>(TweenValue{*from, *from, 0, 0}) : std::nullopt,
        {to, to, 0, 0}, seconds, ease);
}

Tween AlphaTween(std::optional<float> from, float to, double seconds, Ease ease) {
    return MakeTween(TweenProperty::Alpha,
                     from ? std::optional<TweenValue>(TweenValue{*from, 0, 0, 0}) : std::nullopt,
                     {to, 0, 0, 0}, seconds, ease);
}

Tween ColorTween(std::optional<std::array<float, 3>> from, std::array<float, 3> to, double seconds,
                 Ease ease) {
    return MakeTween(
        TweenProperty::Color,
        from ? std::optional<TweenValue>(TweenValue{(*from)[0], (*from)[1], (*from)[2], 0})
             : std::nullopt,
        {to[0], to[1], to[2], 0}, seconds, ease);
}

Tween OffsetTween(std::optional<Vec2> from, Vec2 to, double seconds, Ease ease) {
    return MakeTween(
        TweenProperty::Position,
        from ? std::optional<TweenValue>(TweenValue{from->x, from->y, 0, 0}) : std::nullopt,
        {to.x, to.y, 0, 0}, seconds, ease);
}

TweenValue EndValue(const TweenValue& from, const Tween& t) {
    // Pulse and Shake finish with weight 0, so what they leave behind is the start value and `to`
    // is only the far point of the swing.
    const bool returns = t.ease == Ease::Pulse || t.ease == Ease::Shake;
    return returns ? from : t.to;
}

// Uses the same slot order as WriteLook; the two must change together, or a tween with no `from`
// would start from the wrong number.
TweenValue ReadLook(const Look& look, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return {look.offset.x, look.offset.y, 0, 0};
        case TweenProperty::Scale:
            return {look.scale.x, look.scale.y, 0, 0};
        case TweenProperty::Alpha:
            return {look.alpha, 0, 0, 0};
        case TweenProperty::Color:
            return {look.tint[0], look.tint[1], look.tint[2], 0};
    }
    return {};
}

void WriteLook(Look& look, TweenProperty p, const TweenValue& v) {
    switch (p) {
        case TweenProperty::Position:
            look.offset = {v[0], v[1]};
            break;
        case TweenProperty::Scale:
            look.scale = {v[0], v[1]};
            break;
        case TweenProperty::Alpha:
            // An OutBack overshoot could carry alpha past 1, so it is clamped both ways here.
            look.alpha = std::clamp(v[0], 0.0f, 1.0f);
            break;
        case TweenProperty::Color:
            // Tint is held at zero from below only. A factor above 1 brightens, and Scaled caps
            // the final channel at 255.
            look.tint = {std::max(v[0], 0.0f), std::max(v[1], 0.0f), std::max(v[2], 0.0f)};
            break;
    }
}

void ShadeItems(std::vector<DrawItem>& items, std::size_t first, const std::array<float, 3>& tint,
                float alpha) {
    // The identity shade would leave the colours unchanged, so the loop is skipped. Exact float
    // comparison suffices, as resting values are stored as exactly 1.
    if (alpha == 1.0f && tint == std::array<float, 3>{1.0f, 1.0f, 1.0f}) {
        return;
    }
    // Shades from `first` to the end of the list, so the caller notes the size before appending
    // and calls this before anything else is added.
    for (std::size_t i = first; i < items.size(); ++i) {
        Color32& c = ColorOf(items[i]);
        c = Shade(c, tint, alpha);
    }
}

void FadeItems(std::vector<DrawItem>& items, std::size_t first, float alpha) {
    ShadeItems(items, first, {1.0f, 1.0f, 1.0f}, alpha);
}

// --- the runtime's tweens ---

std::uint64_t Runtime::Animate(GameObject& owner, Tween t) {
    // A refused tween returns 0 and leaves the look untouched.
    if (owner.destroyed_ || owner.template_ || !owner.ActiveInHierarchy()) {
        return 0;
    }
    // With reduced motion a move or scale is dropped whole, its end value included. Alpha and
    // colour tweens still run, so a pressed button darkens but does not shrink.
    if (ReduceMotion() &&
        (t.property == TweenProperty::Position || t.property == TweenProperty::Scale)) {
        return 0;
    }
    // The owner is held weakly, so a running tween does not keep a destroyed object alive.
    TweenRun run{nextTween_++, owner.weak_from_this(), std::move(t), 0};
    run.begin = time_ + std::max(0.0, run.tween.delay);
    const std::uint64_t id = run.id;
    if (run.tween.delay <= 0) {
        BeginTween(run);  // its start value shows in this very frame
        // A zero-duration tween is already finished here and is not queued.
        if (run.done) {
            return id;
        }
    }
    tweens_.push_back(std::move(run));
    return id;
}

void Runtime::BeginTween(TweenRun& run) {
    auto owner = run.owner.lock();
    if (!owner) {
        run.done = true;
        return;
    }
    // The newest tween on a property wins. Delayed ones that have not begun are left alone and
    // take over when their time comes. Losers are only marked, because StepTweens may be looping
    // over tweens_ at this moment.
    for (TweenRun& other : tweens_) {
        if (&other != &run && other.begun && !other.done &&
            other.tween.property == run.tween.property && other.owner.lock() == owner) {
            other.done = true;
        }
    }
    run.begun = true;
    // Read after rivals are stopped but before anything is written, so an interrupted animation
    // carries on from where it stood instead of jumping.
    run.from = run.tween.from.value_or(ReadLook(owner->GetLook(), run.tween.property));
    AdvanceTween(run, *owner);
}

void Runtime::AdvanceTween(TweenRun& run, GameObject& owner) {
    // Measured from the due time, not from the frame that noticed it. A 0.12 s release from 0.94
    // to 1, seen 0.06 s in, has p = 0.5, weight 0.875 and scale 0.9925. Zero duration counts as
    // finished.
    const double p = run.tween.duration > 0 ? (time_ - run.begin) / run.tween.duration : 1.0;
    if (p >= 1.0 - kTimeEpsilon) {
        // Writes the end value itself rather than an interpolated one, so rounding cannot keep the
        // look from reaching rest.
        SetLook(owner, run.tween.property, EndValue(run.from, run.tween));
        run.done = true;
        return;
    }
    // The epsilon in StepTweens can begin a run a hair early, which would make p slightly
    // negative.
    const float w = EaseWeight(run.tween.ease, static_cast<float>(std::max(0.0, p)));
    TweenValue v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = run.from[i] + (run.tween.to[i] - run.from[i]) * w;
    }
    SetLook(owner, run.tween.property, v);
}

void Runtime::SetLook(GameObject& o, TweenProperty p, const TweenValue& v) {
    // A look exists only while it differs from rest: made on the first write, dropped again once
    // everything in it is back at identity.
    if (!o.look_) {
        o.look_ = std::make_unique<Look>();
    }
    WriteLook(*o.look_, p, v);
    if (o.look_->AtRest()) {
        o.look_.reset();
    }
}

void Runtime::StepTweens() {
    for (TweenRun& run : tweens_) {
        if (run.done) {
            continue;
        }
        auto o = run.owner.lock();
        // A tween whose owner is gone or hidden ends where it is, without writing its end value.
        if (!o || o->destroyed_ || !o->ActiveInHierarchy()) {
            run.done = true;
        } else if (run.begun) {
            AdvanceTween(run, *o);
        } else if (time_ + kTimeEpsilon >= run.begin) {
            BeginTween(run);
        }
    }
    std::erase_if(tweens_, [](const TweenRun& r) { return r.done; });
}

std::vector<RunningTweenInfo> Runtime::RunningTweens() const {
    std::vector<RunningTweenInfo> out;
    for (const TweenRun& run : tweens_) {
        if (run.done) {
            continue;
        }
        auto o = run.owner.lock();
        // A delayed run counts its wait too: delay 0.5 and duration 0.2 show 0.7 when just queued.
        out.push_back({run.id, o ? o->Path() : std::string(), run.tween.property,
                       std::max(0.0, run.begin + run.tween.duration - time_), run.tween.label});
    }
    return out;
}

double Runtime::SceneFadeLeft() const {
    if (fadeItems_.empty()) {
        return 0;
    }
    return std::max(0.0, fadeStart_ + sceneFade_ - time_);
}

void Runtime::OnHidden(GameObject& o) {
    // Looks are cleared through the whole subtree, so objects shown again appear at rest. The
    // tweens go afterwards in DropActionsOfHidden, which tests activity, so `o` must already be
    // inactive by then.
    std::function<void(GameObject&)> rest = [&](GameObject& g) {
        g.look_.reset();
        for (auto& ch : g.children_) {
            rest(*ch);
        }
    };
    rest(o);
    DropActionsOfHidden();
}

// --- the pressed look ---

void Runtime::ShowPressed(Button& b, bool pressed) {
    GameObject& o = b.GetGameObject();
    // Down at once, so even a one-frame tap (a key through the dispatch) shows it; back eased.
    const double secs = pressed ? 0.0 : kReleaseSeconds;
    const float scale = pressed ? kPressedScale : 1.0f;
    const float shade = pressed ? kPressedShade : 1.0f;
    Animate(o, ScaleTween(std::nullopt, scale, secs).Named("press"));
    // The image may sit on another object than the button, so the shade is animated there while
    // the scale goes to the button's own object.
    if (Image* img = b.GetImage()) {
        Animate(img->GetGameObject(),
                ColorTween(std::nullopt, {shade, shade, shade}, secs).Named("press"));
    }
}

// --- the scene fade ---

void Runtime::AddSceneFade(DrawList& dl) {
    if (fadeItems_.empty()) {
        return;
    }
    const double p = sceneFade_ > 0 ? (time_ - fadeStart_) / sceneFade_ : 1.0;
    if (p >= 1.0 - kTimeEpsilon) {
        // An empty fadeItems_ is what marks the fade as over, here and in SceneFadeLeft.
        fadeItems_.clear();
        return;
    }
    const std::size_t first = dl.items.size();
    dl.items.insert(dl.items.end(), fadeItems_.begin(), fadeItems_.end());
    // Only the fresh copies are faded; fadeItems_ stays at full strength, so the fade does not
    // compound from frame to frame. A quarter of the way through, they are drawn at alpha 0.75.
    FadeItems(dl.items, first, static_cast<float>(1.0 - p));
}

}  // namespace qm
