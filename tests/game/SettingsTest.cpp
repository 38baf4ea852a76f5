// The player's settings: defaults, what each one does, the panel that changes them, and the
// contrast of every look.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameTestKit.h"
#include "board/CommonCG.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "progress/Settings.h"
#include "progress/Theme.h"
#include "screens/Art.h"
#include "screens/Look.h"

namespace qm::test {
namespace {

// Checks the settings from the store to the screen. One test boots the pack list for combinations
// of stored values and system wishes, the next works the panel and carries its store into a second
// game, and the last measures colours look by look, first as listed pairs and then on the objects
// of three scenes. FaceOf finds the colour behind a label and Over flattens a translucent one.
// ActiveTheme and CurrentSettings take no game argument, so a check on them has to follow the boot
// or press it is about.
struct Stored {
    const char* key;
    int value;
};

// One boot of the pack list per row: what the store holds (nothing: the defaults), what the
// system asks for, and what the game then does.
TEST(Settings, DefaultsAndTheEffectOfEachSetting) {
    // The rows fill these fields by position, so a row spells out the ones before the field it
    // changes. A new field belongs at the end, or the existing rows shift.
    struct Case {
        const char* what;
        std::vector<Stored> stored;
        bool systemDark = false;
        bool systemReduce = false;
        bool heard = true;  // the click reaches the speaker (it is listed either way)
        Theme theme = Theme::Light;
        float textScale = 1;
        bool reduceMotion = false;
        bool markMistakes = true;
    };
    // A stored value wins over the system's wish, and a missing key follows it. With a dark
    // system, no theme key gives Dark while a stored 1 gives Light; likewise a stored reduceMotion
    // of 0 is not the same as no key.
    const Case cases[] = {
        {"fresh store", {}},
        {"sound off", {{"qm.set.sound", 0}}, false, false, false},
        {"sound on", {{"qm.set.sound", 1}}},
        {"system dark", {}, true, false, true, Theme::Dark},
        {"light despite the system", {{"qm.set.theme", 1}}, true, false, true, Theme::Light},
        {"dark", {{"qm.set.theme", 2}}, false, false, true, Theme::Dark},
        {"high contrast", {{"qm.set.contrast", 1}}, false, false, true, Theme::LightContrast},
        {"dark, high contrast",
         {{"qm.set.theme", 2}, {"qm.set.contrast", 1}},
         false,
         false,
         true,
         Theme::DarkContrast},
        {"large text", {{"qm.set.largeText", 1}}, false, false, true, Theme::Light, 1.2f},
        {"system reduce", {}, false, true, true, Theme::Light, 1, true},
        {"reduce on", {{"qm.set.reduceMotion", 1}}, false, false, true, Theme::Light, 1, true},
        {"full motion despite the system",
         {{"qm.set.reduceMotion", 0}},
         false,
         true,
         true,
         Theme::Light,
         1,
         false},
        {"marks off", {{"qm.markMistakes", 0}}, false, false, true, Theme::Light, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessOptions o = GameOptions();
        o.scene = "LevelPackScene";
        o.dark = c.systemDark;
        o.reduceMotion = c.systemReduce;
        // Built inside the loop, so each row starts with a store of its own.
        HeadlessGame g(o);
        // Stored before Boot, so the scene starts with the settings already in place.
        for (const Stored& s : c.stored) {
            g.Prefs().SetInt(s.key, s.value);
        }
        ASSERT_TRUE(g.Boot(Register));
        g.Frame();
        g.State();
        Press(g, "btnPack_EASY");
        auto state = g.State();
        // The list holds the click with sound on or off; muting shows only in soundsMuted and in
        // the count of clicks that reach the speaker.
        EXPECT_EQ(state["sounds"], nlohmann::json::array({"click"}));
        EXPECT_EQ(state["soundsMuted"], !c.heard);
        EXPECT_EQ(Clicks(g), c.heard ? 1 : 0);
        EXPECT_EQ(ActiveTheme(), c.theme);
        const Color32 title = Obj(g, "canvasPack/topFrame/txtTitle").GetComponent<Text>()->color;
        // InkIn and SurfaceIn take the light look's colour and give the one for the theme. Text
        // goes through the first and filled shapes through the second, so one light colour may
        // turn into two different ones.
        EXPECT_EQ(title, InkIn(c.theme, art::kWhite));
        // Relies on the bar's background being the first shape of its image.
        const Color32 bar =
            Obj(g, "canvasPack/topFrame").GetComponent<Image>()->sprite->primitives[0].color;
        EXPECT_EQ(bar, SurfaceIn(c.theme, art::kInk));
        // The title is 42 at normal size and 42 * 1.2 = 50.4 with large text.
        EXPECT_FLOAT_EQ(Obj(g, "canvasPack/topFrame/txtTitle").GetComponent<Text>()->fontSize,
                        42 * c.textScale);
        EXPECT_EQ(g.GetRuntime().ReduceMotion(), c.reduceMotion);
        EXPECT_EQ(CurrentSettings().markMistakes, c.markMistakes);
        // Nothing of ours is written by reading.
        for (const auto& [key, value] : g.Prefs().Keys()) {
            // Keys without this prefix are the game's progress, such as the directory stored by
            // the press above, and may be written freely.
            if (key.starts_with("qm.")) {
                bool stored = false;
                for (const Stored& s : c.stored) {
                    stored = stored || key == s.key;
                }
                EXPECT_TRUE(stored) << key;
            }
        }
    }
}

// The gear of the game screen opens the panel with the gate closed; each press steps a value,
// saves it at once and restyles the screen; closing opens the gate again.
TEST(Settings, ThePanelStoresAtOnceAndRestylesTheGameScreen) {
    auto g = BootGame(1, 0);
    // The gate must be open beforehand, or finding it closed under the panel would prove nothing.
    ASSERT_TRUE(TouchAllowed());
    // Read before anything changes, as the base for the 1.2 factor checked further down.
    const float levelFont = Obj(*g, "txtLevel").GetComponent<Text>()->fontSize;
    Press(*g, "topFrame/btnSettings");
    EXPECT_TRUE(Shown(*g, "canvasSettings"));
    EXPECT_FALSE(TouchAllowed());
    EXPECT_EQ(TextOf(*g, "canvasSettings/btnTheme/caption"), "SYSTEM");
    // The theme button steps through its values in turn, so two presses lead from SYSTEM by way of
    // light to dark, which is stored as 2.
    Press(*g, "canvasSettings/btnTheme");  // light
    Press(*g, "canvasSettings/btnTheme");  // dark
    EXPECT_EQ(TextOf(*g, "canvasSettings/btnTheme/caption"), "DARK");
    EXPECT_EQ(g->Prefs().GetInt("qm.set.theme"), 2);
    EXPECT_EQ(ActiveTheme(), Theme::Dark);
    EXPECT_EQ(Obj(*g, "txtLevel").GetComponent<Text>()->color, InkIn(Theme::Dark, art::kWhite));
    // The backdrop is a sprite in the world and not a widget, so this shows that restyling reaches
    // both kinds of object.
    EXPECT_EQ(g->GetRuntime().Find("backdrop")->GetComponent<Sprite>()->image->primitives[0].color,
              SurfaceIn(Theme::Dark, art::kPaper));
    Press(*g, "canvasSettings/btnTextSize");
    EXPECT_EQ(g->Prefs().GetInt("qm.set.largeText"), 1);
    EXPECT_FLOAT_EQ(Obj(*g, "txtLevel").GetComponent<Text>()->fontSize, levelFont * 1.2f);
    // A label of the bar grows only as far as its box: the pack line stays inside the bar.
    const GameObject& detail = Obj(*g, "txtDetail");
    EXPECT_LE(detail.GetComponent<Text>()->fontSize, detail.GetComponent<Widget>()->size.y);
    // Sound and marks are on by default, so one press each stores 0.
    Press(*g, "canvasSettings/btnSound");
    EXPECT_EQ(g->Prefs().GetInt("qm.set.sound"), 0);
    Press(*g, "canvasSettings/btnMarks");
    EXPECT_EQ(g->Prefs().GetInt("qm.markMistakes"), 0);
    Press(*g, "canvasSettings/btnMotion");
    // Asked of the runtime and not of the store: the setting has to work at once, without a
    // restart.
    EXPECT_TRUE(g->GetRuntime().ReduceMotion());
    // Back to light: the colours come back exactly.
    Press(*g, "canvasSettings/btnTheme");
    Press(*g, "canvasSettings/btnTheme");
    // Equality is exact, so a restyle that lost anything on the way to dark and back would show
    // here.
    EXPECT_EQ(Obj(*g, "txtLevel").GetComponent<Text>()->color, art::kWhite);
    Press(*g, "canvasSettings/btnClose");
    EXPECT_FALSE(Shown(*g, "canvasSettings"));
    EXPECT_TRUE(TouchAllowed());
    // A new game reads what the panel stored.
    HeadlessOptions o = GameOptions();
    o.scene = "LevelPackScene";
    HeadlessGame again(o);
    for (const auto& [key, value] : g->Prefs().Keys()) {
        // Only whole numbers are copied, which covers the settings; get_if gives null for entries
        // of another kind, such as the data directory, and they are left out.
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            again.Prefs().SetInt(key, *i);
        }
    }
    ASSERT_TRUE(again.Boot(Register));
    // Each of the three values is the opposite of its default, so none of them can pass by the new
    // game merely starting fresh.
    EXPECT_TRUE(CurrentSettings().largeText);
    EXPECT_FALSE(CurrentSettings().sound);
    EXPECT_FALSE(CurrentSettings().markMistakes);
}

// The face colour of an image: its largest filled shape (the last of equals, drawn on top).
std::optional<Color32> FaceOf(const ImageRef& img) {
    // Stays empty when the image is null or has no opaque filled shape; the caller then looks
    // further up the tree.
    std::optional<Color32> face;
    float best = -1;
    // The conditional yields a vector of its own, a copy or an empty one, and the range-for keeps
    // it alive for the whole loop.
    for (const ImagePrimitive& p : img ? img->primitives : std::vector<ImagePrimitive>{}) {
        const bool fill = p.kind == ImagePrimitive::Kind::FillRoundRect ||
                          p.kind == ImagePrimitive::Kind::FillEllipse;
        // Text and other kinds of shape do not count, nor do translucent fills, since what lies
        // beneath them shows through. The >= lets a later shape of equal area win, and starting
        // from -1 admits even a shape of zero area.
        if (fill && p.color.a == 255 && p.rect.w * p.rect.h >= best) {
            best = p.rect.w * p.rect.h;
            face = p.color;
        }
    }
    return face;
}

// Blends a translucent colour onto an opaque one; the result is always opaque.
Color32 Over(Color32 top, Color32 under) {
    auto mix = [&](std::uint8_t a, std::uint8_t b) {
        // The weights add up to 255 and the division rounds down: 226 at alpha 200 over 255 gives
        // (45200 + 14025) / 255 = 232. The products are computed as int, so they do not overflow
        // the byte.
        return static_cast<std::uint8_t>((a * top.a + b * (255 - top.a)) / 255);
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// Every look: each label of the pack list and of the game screen (panels included) reads at
// 4.5:1 against what is behind it (3:1 for large text), the board's letters on each tile face,
// and the edges, the selection and the marks at 3:1 against the page. Every colour drawn comes
// from the theme table.
TEST(Themes, EveryLookKeepsTheContrastRulesAndDrawsOnlyTableColours) {
    // Looks for the colour among the table's entries for this look, in the surface or the ink
    // column as asked.
    auto inTable = [](Theme t, Color32 c, bool surface) {
        for (const ThemeColor& row : kThemeTable) {
            // The light look has a field of its own and the others share the arrays, so their
            // index is the theme's number less one. For Light the index is computed but not used.
            const auto col = static_cast<std::size_t>(t) - 1;
            const Color32 v = t == Theme::Light ? row.light
                              : surface         ? row.surface[col]
                                                : row.ink[col];
            // Alpha is left out of the comparison, so a translucent version of a table colour
            // counts as that colour.
            if (v.r == c.r && v.g == c.g && v.b == c.b) {
                return true;
            }
        }
        return false;
    };
    for (Theme t : kThemes) {
        SCOPED_TRACE(std::string(ThemeName(t)));
        // Within a column no two roles share a value, so a look's colour tells its role.
        for (const ThemeColor& a : kThemeTable) {
            for (const ThemeColor& b : kThemeTable) {
                // Rows are told apart by address and not by value; two different rows with the
                // same colour are therefore compared, and fail.
                if (&a != &b) {
                    EXPECT_NE(SurfaceIn(t, a.light), SurfaceIn(t, b.light)) << a.role << b.role;
                    EXPECT_NE(InkIn(t, a.light), InkIn(t, b.light)) << a.role << " " << b.role;
                }
            }
        }
        const Color32 page = SurfaceIn(t, art::kPaper);
        auto ink = [t](Color32 c) { return InkIn(t, c); };
        auto surf = [t](Color32 c) { return SurfaceIn(t, c); };
        // Both colours are already translated into the look under test; min is the lowest ratio
        // accepted between them.
        struct Pair {
            const char* what;
            Color32 fore, back;
            double min;
        };
        // Letters and icons use the ink column, faces and edges the surface column. A mark is
        // measured against the face it sits on and an outer edge against the page. The cipher's
        // backing is translucent, so it is first blended onto the page to get the colour really
        // seen behind the text.
        const Pair pairs[] = {
            {"given letter", ink(art::kInk), surf(art::kWhite), 4.5},
            // The board's letters are large (62 reference pixels); the hint's red is the game's
            // own.
            {"hint letter", ink(CommonCG::hintColor), surf(art::kWhite), 3},
            {"letter on a blank", ink(art::kInk), surf(art::kBlankFill), 4.5},
            {"letter on the selection", ink(art::kInk), surf(art::kFocus), 4.5},
            {"player's letter", ink(art::kFillInk), surf(art::kFillFace), 4.5},
            {"player's letter selected", ink(art::kFillInk), surf(art::kFocus), 4.5},
            {"cipher", ink(art::kInkSoft), Over(surf({226, 218, 200, 200}), page), 4.5},
            {"offered letter", ink(art::kInk), surf(art::kWhite), 4.5},
            {"blank edge", surf(art::kBlankEdge), page, 3},
            {"selection edge", surf(art::kFocusEdge), page, 3},
            {"selection on a blank", surf(art::kFocusEdge), surf(art::kBlankFill), 3},
            {"player's tile edge", surf(art::kFillInk), page, 3},
            {"offered key edge", surf(art::kAccent), page, 3},
            {"wrong tile's ring", surf(art::kMarkWrong), surf(art::kFillFace), 3},
            {"wrong tile's cross", surf(art::kWhite), surf(art::kMarkWrong), 3},
            {"doubled letter's 2", ink(art::kWhite), surf(art::kMarkDoubled), 4.5},
            {"hint's corner", surf(art::kMarkHint), surf(art::kWhite), 3},
            {"icon on a round key", ink(art::kWhite), surf(art::kInkSoft), 3},
            {"icon on the bar", ink(art::kWhite), surf(art::kInk), 3},
        };
        for (const Pair& p : pairs) {
            EXPECT_GE(ContrastRatio(p.fore, p.back), p.min) << p.what;
        }
        for (const char* scene : {"LevelPackScene", "GameScene", "StartScene"}) {
            SCOPED_TRACE(scene);
            HeadlessOptions o = GameOptions();
            o.scene = scene;
            HeadlessGame h(o);
            // Sets both keys outright so that the look never depends on the system: DarkContrast,
            // for example, stores theme 2 and contrast 1, and Light stores 1 and 0.
            h.Prefs().SetInt("qm.set.theme", t == Theme::Dark || t == Theme::DarkContrast ? 2 : 1);
            h.Prefs().SetInt("qm.set.contrast",
                             t == Theme::LightContrast || t == Theme::DarkContrast ? 1 : 0);
            // These keys tell the game screen which pack to open, and the first-play mark keeps
            // its guide closed. They are set for each of the scenes so that one path serves all
            // three.
            h.Prefs().SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
            h.Prefs().SetInt("CURRENT_PACK", 1);
            h.Prefs().SetInt("FIRST_PLAY_0", 1);
            ASSERT_TRUE(h.Boot(Register));
            h.Frame();
            // The checks below are all made against t, so a game in another look would only
            // produce a flood of misleading failures.
            ASSERT_EQ(ActiveTheme(), t);
            Runtime& rt = h.GetRuntime();
            // Checks one object: first that its image, sprite and label colours come from the
            // table, then, for a Text, that it can be read against what lies behind it.
            auto check = [&](GameObject& o2) {
                // A shape of kind Text, or any shape of an image drawn as ink, is looked up in the
                // ink column; the rest belong to the surface column.
                if (auto* img = o2.GetComponent<Image>(); img && img->sprite) {
                    for (const ImagePrimitive& p : img->sprite->primitives) {
                        EXPECT_TRUE(inTable(
                            t, p.color,
                            p.kind != ImagePrimitive::Kind::Text && !DrawnAsInk(*img->sprite)))
                            << img->sprite->name << " in " << o2.Path();
                    }
                }
                if (auto* s = o2.GetComponent<Sprite>(); s && s->image) {
                    for (const ImagePrimitive& p : s->image->primitives) {
                        EXPECT_TRUE(
                            inTable(t, p.color,
                                    p.kind != ImagePrimitive::Kind::Text && !DrawnAsInk(*s->image)))
                            << s->image->name << " in " << o2.Path();
                    }
                }
                if (auto* wt = o2.GetComponent<WorldText>()) {
                    EXPECT_TRUE(inTable(t, wt->color, false)) << o2.Path();
                }
                auto* text = o2.GetComponent<Text>();
                // World labels have had their colour checked by now but go no further; the
                // contrast of the board's letters is covered by the listed pairs above.
                if (!text) {
                    return;
                }
                EXPECT_TRUE(inTable(t, text->color, false)) << o2.Path();
                // The page is the answer when no parent has an opaque face. Otherwise the nearest
                // one going up wins: a label on a button in a panel is measured against the
                // button, not the panel.
                Color32 back = page;
                for (GameObject* up = o2.Parent(); up; up = up->Parent()) {
                    auto* img = up->GetComponent<Image>();
                    if (img && img->color.a < 255) {
                        return;  // a dimmed button (the clear button at rest) says "not now"
                    }
                    // A parent without an image, or whose image has no opaque fill, is passed over
                    // and the walk goes on upwards.
                    if (auto face = img ? FaceOf(img->sprite) : std::nullopt) {
                        back = *face;
                        break;
                    }
                }
                // Text counts as large from a font size of 36 upwards, 36 included.
                const double need = text->fontSize >= 36 ? 3.0 : 4.5;
                EXPECT_GE(ContrastRatio(text->color, back), need) << o2.Path();
            };
            rt.ForEachObject(check);
            // Templates get a walk of their own, under the same rules as the live objects.
            rt.ForEachTemplate(check);
        }
    }
}

}  // namespace
}  // namespace qm::test
