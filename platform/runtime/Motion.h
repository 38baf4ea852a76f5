// Motion: the look an object is drawn with over its own values, and the tweens that animate it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Math.h"
#include "platform/services/Color.h"

namespace qm {

// What motion adds to an object when it is drawn; the identity at rest. Hit tests, layouts and
// the game's own fields (positions, scales, colours) never see it, so a rule that reads them
// reads the value at rest even in the middle of a tween.
struct Look {
    Vec2 offset;                                  // world units, or reference pixels for a widget
    Vec2 scale{1, 1};                             // a widget scales about its centre
    float alpha = 1;                              // the object and everything under it
    std::array<float, 3> tint{1.0f, 1.0f, 1.0f};  // the object's own items only

    bool AtRest() const {
        return offset == Vec2{} && scale == Vec2{1, 1} && alpha == 1.0f &&
               tint == std::array<float, 3>{1.0f, 1.0f, 1.0f};
    }
    // A colour as this look draws it, under the alpha of the object's ancestors.
    Color32 Apply(Color32 c, float inheritedAlpha = 1) const;
};

inline constexpr Look kLookAtRest{};

enum class TweenProperty { Position, Scale, Alpha, Color };
const char* TweenPropertyName(TweenProperty p);

// Easings map progress 0..1 to a weight. Pulse and Shake go out and come back: they end on the
// tween's start value.
enum class Ease { Linear, OutCubic, OutBack, Pulse, Shake };
float EaseWeight(Ease e, float t);

// A property's value as up to four numbers: Position (x, y), Scale (x, y), Alpha (a),
// Color (r, g, b factors).
using TweenValue = std::array<float, 4>;

// One animation of one property of an object's look.
struct Tween {
    TweenProperty property = TweenProperty::Scale;
    std::optional<TweenValue> from;  // none: the value the look has when the tween begins
    TweenValue to{1, 1, 1, 1};
    double duration = 0.2;  // seconds of game time
    double delay = 0;
    Ease ease = Ease::OutCubic;
    std::string label;

    Tween& After(double seconds) {
        delay = seconds;
        return *this;
    }
    Tween& Named(std::string name) {
        label = std::move(name);
        return *this;
    }
};

// Builders; a missing `from` starts from the look's current value.
Tween ScaleTween(std::optional<float> from, float to, double seconds, Ease ease = Ease::OutCubic);
Tween AlphaTween(std::optional<float> from, float to, double seconds, Ease ease = Ease::OutCubic);
Tween ColorTween(std::optional<std::array<float, 3>> from, std::array<float, 3> to, double seconds,
                 Ease ease = Ease::OutCubic);
Tween OffsetTween(std::optional<Vec2> from, Vec2 to, double seconds, Ease ease = Ease::OutCubic);

// The value a tween leaves behind when it ends.
TweenValue EndValue(const TweenValue& from, const Tween& t);
TweenValue ReadLook(const Look& look, TweenProperty p);
void WriteLook(Look& look, TweenProperty p, const TweenValue& v);

// A running tween, as listed in the state dump.
struct RunningTweenInfo {
    std::uint64_t id = 0;
    std::string ownerPath;
    TweenProperty property = TweenProperty::Scale;
    double left = 0;  // seconds until it ends, its delay included
    std::string label;
};

// The pressed look of a button: a little smaller and darker while held.
inline constexpr float kPressedScale = 0.94f;
inline constexpr float kPressedShade = 0.78f;
inline constexpr double kReleaseSeconds = 0.12;

}  // namespace qm
