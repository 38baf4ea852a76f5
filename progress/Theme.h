// The one table of the game's colours: each colour of the light look, and what it becomes in the
// dark and high-contrast looks, as a surface (images, panels) and as ink (texts).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/services/Color.h"

namespace qm {

enum class Theme : std::uint8_t { Light, Dark, LightContrast, DarkContrast };
inline constexpr std::array<Theme, 4> kThemes{Theme::Light, Theme::Dark, Theme::LightContrast,
                                              Theme::DarkContrast};
std::string_view ThemeName(Theme t);

// One colour of the game. The light look is drawn with `light`; every other look swaps it for
// its own value, which depends on whether the colour fills a surface or writes a text: a dark
// bar keeps white text, but dark letters on a white tile turn light on a dark tile.
struct ThemeColor {
    std::string_view role;
    Color32 light;
    std::array<Color32, 3> surface;  // Dark, LightContrast, DarkContrast
    std::array<Color32, 3> ink;
};

// Every colour the artwork, the labels and the panels use, by role (the light values are the
// game's palette; the hint's red and the pack label's black keep their role in every look).
namespace theme_detail {
constexpr Color32 C(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Color32{r, g, b, a};
}
}  // namespace theme_detail

// Columns: light; surface in dark, light contrast, dark contrast; ink in the same three.
// Within one column no two roles share a value, so a look's colour tells its role.
inline constexpr ThemeColor kThemeTable[] = {
    {"ink",
     theme_detail::C(28, 37, 54),
     {theme_detail::C(13, 17, 26), theme_detail::C(0, 0, 0), theme_detail::C(1, 1, 1)},
     {theme_detail::C(234, 238, 246), theme_detail::C(0, 0, 0), theme_detail::C(255, 255, 255)}},
    {"inkSoft",
     theme_detail::C(58, 70, 92),
     {theme_detail::C(70, 84, 112), theme_detail::C(24, 32, 48), theme_detail::C(52, 60, 80)},
     {theme_detail::C(196, 206, 224), theme_detail::C(16, 22, 34), theme_detail::C(236, 240, 248)}},
    {"paper",
     theme_detail::C(244, 239, 228),
     {theme_detail::C(24, 29, 40), theme_detail::C(255, 255, 255), theme_detail::C(8, 9, 12)},
     {theme_detail::C(24, 29, 41), theme_detail::C(255, 255, 254), theme_detail::C(8, 9, 13)}},
    {"paperDeep",
     theme_detail::C(226, 218, 200),
     {theme_detail::C(44, 51, 66), theme_detail::C(190, 190, 196), theme_detail::C(70, 74, 86)},
     {theme_detail::C(150, 158, 174), theme_detail::C(90, 90, 96), theme_detail::C(170, 174, 186)}},
    {"white",
     theme_detail::C(255, 255, 255),
     {theme_detail::C(48, 57, 76), theme_detail::C(255, 255, 253), theme_detail::C(24, 26, 34)},
     {theme_detail::C(255, 255, 255), theme_detail::C(255, 255, 253),
      theme_detail::C(254, 254, 254)}},
    {"blankFill",
     theme_detail::C(226, 234, 245),
     {theme_detail::C(32, 44, 66), theme_detail::C(232, 240, 255), theme_detail::C(16, 24, 44)},
     {theme_detail::C(32, 44, 67), theme_detail::C(232, 240, 254), theme_detail::C(16, 24, 45)}},
    {"blankEdge",
     theme_detail::C(110, 136, 180),
     {theme_detail::C(132, 160, 212), theme_detail::C(30, 64, 140), theme_detail::C(150, 186, 255)},
     {theme_detail::C(132, 160, 213), theme_detail::C(30, 64, 141),
      theme_detail::C(150, 186, 254)}},
    {"focus",
     theme_detail::C(255, 200, 64),
     {theme_detail::C(100, 62, 0), theme_detail::C(255, 214, 0), theme_detail::C(92, 58, 0)},
     {theme_detail::C(255, 200, 64), theme_detail::C(255, 214, 1), theme_detail::C(255, 214, 2)}},
    {"focusEdge",
     theme_detail::C(160, 100, 0),
     {theme_detail::C(255, 204, 80), theme_detail::C(0, 0, 2), theme_detail::C(255, 226, 90)},
     {theme_detail::C(255, 204, 81), theme_detail::C(0, 0, 3), theme_detail::C(255, 226, 91)}},
    {"accent",
     theme_detail::C(0, 128, 118),
     {theme_detail::C(0, 122, 112), theme_detail::C(0, 90, 82), theme_detail::C(0, 120, 110)},
     {theme_detail::C(92, 214, 194), theme_detail::C(0, 90, 83), theme_detail::C(110, 236, 214)}},
    {"accentDeep",
     theme_detail::C(0, 96, 88),
     {theme_detail::C(0, 78, 72), theme_detail::C(0, 60, 54), theme_detail::C(0, 70, 64)},
     {theme_detail::C(60, 180, 162), theme_detail::C(0, 60, 55), theme_detail::C(80, 200, 180)}},
    {"coral",
     theme_detail::C(200, 70, 50),
     {theme_detail::C(184, 60, 42), theme_detail::C(168, 28, 10), theme_detail::C(170, 40, 24)},
     {theme_detail::C(255, 132, 112), theme_detail::C(168, 28, 11),
      theme_detail::C(255, 150, 132)}},
    {"gold",
     theme_detail::C(240, 176, 32),
     {theme_detail::C(130, 86, 0), theme_detail::C(255, 200, 0), theme_detail::C(120, 80, 4)},
     {theme_detail::C(255, 204, 90), theme_detail::C(255, 204, 0), theme_detail::C(255, 216, 60)}},
    {"goldDeep",
     theme_detail::C(186, 122, 10),
     {theme_detail::C(96, 62, 0), theme_detail::C(120, 76, 0), theme_detail::C(90, 58, 0)},
     {theme_detail::C(220, 160, 60), theme_detail::C(120, 76, 1), theme_detail::C(230, 170, 70)}},
    {"muted",
     theme_detail::C(104, 96, 84),
     {theme_detail::C(120, 128, 142), theme_detail::C(60, 60, 60), theme_detail::C(110, 116, 128)},
     {theme_detail::C(172, 178, 190), theme_detail::C(48, 48, 48), theme_detail::C(214, 218, 226)}},
    {"shade",
     theme_detail::C(12, 18, 28, 170),
     {theme_detail::C(0, 0, 4, 200), theme_detail::C(0, 0, 5, 200), theme_detail::C(0, 0, 6, 215)},
     {theme_detail::C(0, 0, 4, 200), theme_detail::C(0, 0, 5, 200), theme_detail::C(0, 0, 6, 215)}},
    {"fillInk",
     theme_detail::C(24, 84, 168),
     {theme_detail::C(124, 172, 255), theme_detail::C(0, 52, 150), theme_detail::C(150, 194, 255)},
     {theme_detail::C(140, 184, 255), theme_detail::C(0, 52, 151), theme_detail::C(164, 204, 255)}},
    {"fillFace",
     theme_detail::C(236, 242, 250),
     {theme_detail::C(36, 48, 70), theme_detail::C(242, 247, 255), theme_detail::C(18, 28, 48)},
     {theme_detail::C(36, 48, 71), theme_detail::C(242, 247, 254), theme_detail::C(18, 28, 49)}},
    {"outside",
     theme_detail::C(205, 197, 182),
     {theme_detail::C(10, 13, 19), theme_detail::C(120, 120, 126), theme_detail::C(40, 40, 48)},
     {theme_detail::C(10, 13, 20), theme_detail::C(120, 120, 127), theme_detail::C(40, 40, 49)}},
    {"skin",
     theme_detail::C(255, 224, 192),
     {theme_detail::C(255, 224, 192), theme_detail::C(255, 224, 193),
      theme_detail::C(255, 224, 194)},
     {theme_detail::C(255, 224, 192), theme_detail::C(255, 224, 193),
      theme_detail::C(255, 224, 194)}},
    {"skinShade",
     theme_detail::C(236, 190, 150),
     {theme_detail::C(236, 190, 150), theme_detail::C(200, 140, 96),
      theme_detail::C(236, 190, 151)},
     {theme_detail::C(236, 190, 150), theme_detail::C(200, 140, 97),
      theme_detail::C(236, 190, 151)}},
    {"nail",
     theme_detail::C(255, 240, 232),
     {theme_detail::C(255, 240, 232), theme_detail::C(255, 240, 233),
      theme_detail::C(255, 240, 234)},
     {theme_detail::C(255, 240, 232), theme_detail::C(255, 240, 233),
      theme_detail::C(255, 240, 234)}},
    // The aids' marks: a wrong tile's ring and cross, a doubled letter's badge.
    {"markWrong",
     theme_detail::C(190, 36, 36),
     {theme_detail::C(255, 120, 110), theme_detail::C(160, 0, 0), theme_detail::C(255, 140, 130)},
     {theme_detail::C(255, 120, 111), theme_detail::C(160, 0, 1), theme_detail::C(255, 140, 131)}},
    {"markDoubled",
     theme_detail::C(108, 60, 170),
     {theme_detail::C(124, 84, 210), theme_detail::C(80, 30, 150), theme_detail::C(130, 90, 220)},
     {theme_detail::C(124, 84, 211), theme_detail::C(80, 30, 151), theme_detail::C(130, 90, 221)}},
    // The hint's letter: red in every look, light enough to read on a dark tile.
    {"hint",
     theme_detail::C(255, 0, 0),
     {theme_detail::C(255, 112, 100), theme_detail::C(200, 0, 0), theme_detail::C(255, 130, 120)},
     {theme_detail::C(255, 112, 100), theme_detail::C(200, 0, 0), theme_detail::C(255, 130, 120)}},
    // The focus ring: dark edges and a bright core in every look, so that one of the two stands
    // out from whatever lies beside the ring.
    {"focusOuter",
     theme_detail::C(20, 20, 28),
     {theme_detail::C(20, 20, 29), theme_detail::C(20, 20, 30), theme_detail::C(20, 20, 31)},
     {theme_detail::C(20, 20, 32), theme_detail::C(20, 20, 33), theme_detail::C(20, 20, 34)}},
    {"focusInner",
     theme_detail::C(255, 221, 0),
     {theme_detail::C(255, 221, 1), theme_detail::C(255, 221, 2), theme_detail::C(255, 221, 3)},
     {theme_detail::C(255, 221, 4), theme_detail::C(255, 221, 5), theme_detail::C(255, 221, 6)}},
    // A chosen pack's labels: black on the light plate, the strongest ink of the others.
    {"chosen",
     theme_detail::C(0, 0, 0),
     {theme_detail::C(255, 255, 250), theme_detail::C(0, 0, 9), theme_detail::C(255, 255, 249)},
     {theme_detail::C(255, 255, 250), theme_detail::C(0, 0, 9), theme_detail::C(255, 255, 249)}},
};

// The light colour of a role; a role the table lacks does not compile where it is constexpr.
constexpr Color32 LightColor(std::string_view role) {
    for (const ThemeColor& row : kThemeTable) {
        if (row.role == role) {
            return row.light;
        }
    }
    throw "no such colour role";
}

// A colour of the table in the given look (alpha kept), or the colour itself when the table does
// not hold it.
Color32 SurfaceIn(Theme t, Color32 light);
Color32 InkIn(Theme t, Color32 light);
// The light colour a look's colour stands for (itself when the table does not hold it).
Color32 LightOfSurface(Theme t, Color32 c);
Color32 LightOfInk(Theme t, Color32 c);

// The look the game is drawn in now; set by the settings.
Theme ActiveTheme();
void SetActiveTheme(Theme t);
// A text colour of the light palette as the active look draws it (labels the game recolours
// while it plays: the hint's letter, a chosen pack).
inline Color32 Ink(Color32 light) {
    return InkIn(ActiveTheme(), light);
}

// Relative luminance contrast of two opaque colours, 1 to 21.
double ContrastRatio(Color32 a, Color32 b);

}  // namespace qm
