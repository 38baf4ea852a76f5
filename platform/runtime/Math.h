// Small value types of the runtime: 2-D and 3-D points, screen rectangles and edge margins.
#pragma once

#include <cmath>

namespace qm {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
};

// An axis-aligned rectangle: (x, y) is the corner with the smallest coordinates. In screen space
// that is the bottom-left corner (y up); in an image asset's own space it is the top-left (y down).
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
    static constexpr Rect FromCenter(Vec2 c, Vec2 size) {
        return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Distances in from the four edges of a rectangle (a screen's safe-area insets, a press area's
// reach beyond its sprite), in the units of whatever they measure.
struct Margins {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
    friend constexpr bool operator==(const Margins&, const Margins&) = default;
};

}  // namespace qm
