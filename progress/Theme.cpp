// The colour table of the light, dark and high-contrast looks.
#include "progress/Theme.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

Theme gActive = Theme::Light;

// Alpha is left out so that a translucent use of a colour still finds its row.
bool SameRgb(Color32 a, Color32 b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

Color32 Keep(Color32 c, std::uint8_t a) {
    c.a = a;
    return c;
}

// Searches the table in either direction; the first matching row wins. Light shade (12, 18, 28,
// 170) becomes (0, 0, 4, 200) in Dark, but with alpha 100 it becomes (0, 0, 4, 100).
Color32 Lookup(Theme t, Color32 from, bool fromLight, bool surface) {
    if (t == Theme::Light) {
        return from;
    }
    // Light has no column of its own, so Dark (1) maps to column 0 and DarkContrast (3) to column
    // 2. This ties the order of the enum to that of the arrays.
    const auto col = static_cast<std::size_t>(t) - 1;
    for (const ThemeColor& row : kThemeTable) {
        const Color32 themed = surface ? row.surface[col] : row.ink[col];
        const Color32 key = fromLight ? row.light : themed;
        if (SameRgb(key, from)) {
            const Color32 to = fromLight ? themed : row.light;
            // A translucent colour keeps its own alpha; the shade's alpha is the look's.
            return Keep(to, from.a == key.a ? to.a : from.a);
        }
    }
    return from;
}

double Channel(std::uint8_t v) {
    const double c = v / 255.0;
    // Undoes the sRGB transfer curve, which is linear near black, to get linear light from 0 to 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Color32 c) {
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}

}  // namespace

std::string_view ThemeName(Theme t) {
    switch (t) {
        case Theme::Light:
            return "light";
        case Theme::Dark:
            return "dark";
        case Theme::LightContrast:
            return "light-contrast";
        case Theme::DarkContrast:
            return "dark-contrast";
    }
    return "light";
}

Color32 SurfaceIn(Theme t, Color32 light) {
    return Lookup(t, light, true, true);
}

Color32 InkIn(Theme t, Color32 light) {
    return Lookup(t, light, true, false);
}

Color32 LightOfSurface(Theme t, Color32 c) {
    return Lookup(t, c, false, true);
}

Color32 LightOfInk(Theme t, Color32 c) {
    return Lookup(t, c, false, false);
}

Theme ActiveTheme() {
    return gActive;
}

void SetActiveTheme(Theme t) {
    gActive = t;
}

// The order of the arguments does not matter and alpha is ignored. Black on white gives 1.05 /
// 0.05 = 21; the added 0.05 also prevents division by zero.
double ContrastRatio(Color32 a, Color32 b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace qm
