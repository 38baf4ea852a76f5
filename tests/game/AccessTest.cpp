// The accessibility tree and the announcer on the real game: names and states of the mirror on a
// small level, the words said for each event, and a press through the tree's ids.
#include <regex>

#include "GameTestKit.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/host/AccessTree.h"
#include "progress/Theme.h"
#include "screens/Art.h"
#include "screens/Narrator.h"

namespace qm::test {
namespace {

using nlohmann::json;

// Every node of the tree, depth first, with the roles of the nodes above it ("dialog/button").
struct Flat {
    std::string path;
    // A copy, kids included, so the entry stays good after the tree it was read from is gone.
    json node;
};
// Appends in document order, a node before its kids, and extends the path as it goes down: a
// button inside a dialog is reached with `above` as "dialog/" and stored as "dialog/button". A
// node without a role counts as "?", so it still gets an entry and a path.
void Flatten(const json& nodes, const std::string& above, std::vector<Flat>& out) {
    for (const json& n : nodes) {
        std::string path = above + n.value("role", "?");
        out.push_back({path, n});
        // The key has to be tested first: `n` is const, and reading a key that is absent from a
        // const json object is undefined.
        if (n.contains("kids")) {
            Flatten(n["kids"], path + "/", out);
        }
    }
}
// A snapshot of the tree at this moment. It does not follow the game, so a test that presses
// something must call this again to see the effect.
std::vector<Flat> Tree(HeadlessGame& g) {
    std::vector<Flat> out;
    Flatten(BuildAccessTree(g.GetRuntime())["nodes"], "", out);
    return out;
}
// Gives the first node in tree order whose whole name matches the pattern, or null when there is
// none. A full stop meant literally has to be escaped, as in "\\.". An empty path accepts any
// place in the tree. The result points into `t`, so that vector must outlive it; do not pass a
// temporary and keep the pointer.
const Flat* Named(const std::vector<Flat>& t, const std::string& pattern,
                  const std::string& path = {}) {
    const std::regex re(pattern);
    for (const Flat& f : t) {
        if ((path.empty() || f.path == path) && std::regex_match(f.node.value("name", ""), re)) {
            return &f;
        }
    }
    return nullptr;
}
// Joins the announcements in the state dump with " | " and gives an empty string when there are
// none. The callers count on earlier words being gone by the next call: the advert test reads the
// start and later expects the end alone.
std::string Says(HeadlessGame& g) {
    std::string out;
    // Held in a local because the loop below walks a part of it; looping straight over a member of
    // the temporary would leave the reference dangling.
    const json state = g.State();
    for (const auto& s : state["announcements"]) {
        out += (out.empty() ? "" : " | ") + s.get<std::string>();
    }
    return out;
}

// An offered letter that is not the selected blank's.
std::string WrongOption(HeadlessGame& g, const LetterInfo& cell) {
    // Looks through the option bar's children for names starting with "letter_" and takes the
    // first that is not the cell's own letter. The caller must have selected the blank first, so
    // that the bar shows that blank's letters.
    GameObject& bar = Obj(g, "optFrame");
    for (std::size_t k = 0; k < bar.ChildCount(); ++k) {
        const std::string& name = bar.Child(k)->Name();
        if (name.rfind("letter_", 0) == 0 && name != "letter_" + std::string(cell.letter.view())) {
            return "optFrame/" + name;
        }
    }
    // ADD_FAILURE records the failure but does not leave the function, so a path is still returned
    // for the caller's press.
    ADD_FAILURE() << "no wrong letter offered";
    return "optFrame/opt_0";
}

// Ids are looked up by path at the time of the press, because PressObject takes the id that a tree
// node carries and not a path.
std::uint64_t IdOf(HeadlessGame& g, std::string_view path) {
    return Obj(g, path).Id();
}

// "Be kind.": B, blank e, space, k, blank i, n, d, full stop.
TEST(Access, TheMirrorNamesEachPartOfTheGameScreenWithItsState) {
    // The last argument is the purse: 200 coins here, which the first case reads back as "coins
    // 200".
    auto g = BootGame(1, 0, 200);
    struct Case {
        const char* when;
        std::function<void(HeadlessGame&)> act;
        // (path, name pattern, "on" / "off" / "" for neither)
        std::vector<std::tuple<const char*, const char*, const char*>> expect;
    };
    // The cases run in this order on one game, and each starts where the one before stopped: the
    // blank selected in the second is filled in the third, and the menu opened in the fourth is
    // closed at the start of the fifth. Moving or dropping one changes what the later ones see.
    const std::vector<Case> cases = {
        {"at rest",
         [](HeadlessGame&) {},
         {{"button", "back", ""},
          {"button", "blanks left 2, letter counts", ""},
          {"text", "LEVEL 1", ""},
          {"button", "more coins", ""},
          {"text", "coins 200", ""},
          {"grid/row/text", "B", ""},
          {"grid/row/button", "blank, cipher [A-Z], word 1 of 2, letter 2 of 2, empty", ""},
          {"grid/row/text", "K", ""},
          {"grid/row/button", "blank, cipher [A-Z], word 2 of 2, letter 2 of 4, empty", ""},
          {"grid/row/text", "\\.", ""},
          {"group/button", "empty", "off"},
          {"button", "MENU", ""},
          {"button", "CLEAR", ""},
          {"button", "HINT", ""},
          {"button", "HELP", ""}}},
        {"a blank selected: it is on, its letters offered",
         [](HeadlessGame& h) { Press(h, "letter_0_1"); },
         {{"grid/row/button", "blank, .*, word 1 of 2, .*, empty", "on"},
          {"group/button", "E", ""}}},
        {"filled",
         [](HeadlessGame& h) { Press(h, "optFrame/letter_e"); },
         {{"grid/row/button", "blank, .*, word 1 of 2, .*, filled E", ""},
          {"button", "blanks left 1, letter counts", ""},
          {"group/button", "empty", "off"}}},
        {"the menu: a dialog over a board that refuses presses",
         [](HeadlessGame& h) {
             Press(h, "botFrame/btnControl");
             h.Wait(0.2);
         },
         {{"dialog", "MENU", ""},
          {"dialog/text", "coins 200", ""},
          {"dialog/button", "HOW TO PLAY", ""},
          {"dialog/button", "CLOSE", ""},
          {"grid/row/button", "blank, .*, word 2 of 2, .*, empty", "off"},
          {"button", "HINT", "off"}}},
        {"a hint's letter: said as revealed, no longer a button",
         [](HeadlessGame& h) {
             // The menu has to go first, since the case above shows the board and the HINT button
             // switched off under it. The e is already filled, so the i is the only empty blank
             // left for the hint, and its price of 150 takes the purse from 200 to 50.
             Press(h, "canvasControl/btnClose");
             h.Wait(0.2);
             Press(h, "botFrame/btnHint");
             h.Wait(0.2);
             Press(h, "canvasAlert/btnOk");
             h.Wait(2.5);
         },
         {{"grid/row/text", "I, revealed, word 2 of 2, letter 2 of 4", ""},
          {"text", "coins 50", ""}}},
    };
    for (const Case& c : cases) {
        c.act(*g);
        g->Frame();
        const auto tree = Tree(*g);
        for (const auto& [path, name, state] : c.expect) {
            SCOPED_TRACE(std::string(c.when) + ": " + name);
            const Flat* f = Named(tree, name, path);
            // ASSERT and not EXPECT, because the lines below dereference the pointer.
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->path, path);
            const std::string s = state;
            // A node without the flag reads as false. An empty state therefore demands that
            // neither flag is set, while "on" also demands that "off" is not.
            EXPECT_EQ(f->node.value("on", false), s == "on");
            EXPECT_EQ(f->node.value("off", false), s == "off");
        }
    }
    // The grid stands between the top bar and the letters.
    const json nodes = BuildAccessTree(g->GetRuntime())["nodes"];
    std::vector<std::string> roles;
    for (const json& n : nodes) {
        roles.push_back(n["role"]);
    }
    // Index of the first top-level node with the role. A role that is absent gives the size of the
    // list, so a missing grid fails the first check below: no index is greater than that.
    auto at = [&roles](const char* r) {
        return std::find(roles.begin(), roles.end(), r) - roles.begin();
    };
    EXPECT_LT(at("grid"), at("group"));
    EXPECT_GT(at("grid"), 0);
}

TEST(Access, PacksSayTheirProgress) {
    HeadlessOptions o = GameOptions();
    o.scene = "LevelPackScene";
    HeadlessGame g(o);
    // Stored before Boot, so the scene finds the value when it starts. This test stores no
    // progress for MAVREN, which has to read 0.
    g.Prefs().SetInt("0_EASY", 12);
    ASSERT_TRUE(g.Boot(Register));
    g.Frame();
    const auto tree = Tree(g);
    EXPECT_NE(Named(tree, "EASY, 12 of 324", "button"), nullptr);
    EXPECT_NE(Named(tree, "MAVREN, 0 of 324", "button"), nullptr);
}

// A settings row is one button that says what it sets and its value, and follows a change.
TEST(Access, SettingsRowsSayWhatTheySetAndTheirValue) {
    auto g = BootGame(1, 0);
    Press(*g, "topFrame/btnSettings");
    g->Wait(0.2);
    // Not const, because it is replaced after the press below: the first snapshot would go on
    // saying SYSTEM.
    auto tree = Tree(*g);
    EXPECT_NE(Named(tree, "THEME, SYSTEM", "dialog/button"), nullptr);
    EXPECT_NE(Named(tree, "SOUND, ON", "dialog/button"), nullptr);
    EXPECT_EQ(Named(tree, "SOUND", "dialog/text"), nullptr) << "the row's label is not read twice";
    Press(*g, "canvasSettings/btnTheme");
    g->Frame();
    tree = Tree(*g);
    EXPECT_NE(Named(tree, "THEME, LIGHT", "dialog/button"), nullptr);
}

// The fourth opening of the game screen shows an interstitial a second in (the demo network's).
TEST(Access, AnAdvertIsTheLastDialogAndIsAnnouncedAsItComesAndGoes) {
    HeadlessOptions o = GameOptions();
    o.scene = "GameScene";
    HeadlessGame g(o);
    Preferences& p = g.Prefs();
    p.SetInt("CURRENT_PACK", 1);
    p.SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
    p.SetString("LAST_SCENE", "LevelPackScene");
    p.SetInt("FIRST_PLAY_0", 1);
    // With 2 openings stored, Boot makes the third and the reset button below makes the fourth,
    // the one that brings the advert.
    p.SetInt("COUNT_NEW_GAME", 2);
    ASSERT_TRUE(g.Boot([](Runtime& rt, Services& s) {
        RegisterGame(rt);
        InstallDemoAdNetwork(rt, s);
    }));
    g.Wait(2);  // both interstitial slots load
    Press(g, "botFrame/btnControl");
    g.Wait(0.2);
    Press(g, "canvasControl/btnReset");
    // Longer than the second the advert waits after the scene starts, and short enough that its
    // opening words are still the ones to be read.
    g.Wait(1.5);
    const json nodes = BuildAccessTree(g.GetRuntime())["nodes"];
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back()["role"], "dialog");
    EXPECT_EQ(nodes.back()["name"], "ADVERTISEMENT");
    EXPECT_EQ(Says(g), "advert started: ADVERTISEMENT");
    g.Wait(3.5);
    std::string close;
    for (const Flat& f : Tree(g)) {
        // Keeps "CLOSE" once it has been found, whatever nodes come after it. The path is checked
        // too, so only a button directly inside a dialog counts.
        close = f.node.value("name", "") == "CLOSE" && f.path == "dialog/button" ? "CLOSE" : close;
    }
    ASSERT_EQ(close, "CLOSE");
    Press(g, "AdClose");
    g.Wait(0.2);
    EXPECT_EQ(Says(g), "advert ended");
}

// PressObject's answer tells whether the press was made, not whether it had an effect. The first
// press below returns true and yet clicks nothing, while the last two return false because no tap
// could land there.
TEST(Access, APressThroughTheTreeIsATapWithItsGates) {
    auto g = BootGame(1, 0);
    GameHost& host = g->Host();
    // An option refuses while nothing is selected: the press is made, nothing happens.
    ASSERT_TRUE(host.PressObject(IdOf(*g, "optFrame/opt_0")));
    g->Wait(0.1);
    EXPECT_EQ(Clicks(*g), 0);
    ASSERT_TRUE(host.PressObject(IdOf(*g, "letter_0_4")));
    g->Wait(0.1);
    // Column 4 of "Be kind." is the i: B is 0, e is 1, the space is 2 and k is 3.
    EXPECT_EQ(GameSceneCG::Inst->lastIndex.j, 4);
    ASSERT_TRUE(host.PressObject(IdOf(*g, "optFrame/letter_i")));
    g->Wait(0.1);
    EXPECT_EQ(std::string(GameSceneCG::Inst->letterInfoLst[0][4].fillingLetter.view()), "i");
    // Nothing shown, or a tile that a tap would not reach (under the bar once zoomed), is not
    // pressed at all.
    EXPECT_FALSE(host.PressObject(IdOf(*g, "canvasAlert/btnClose")));
    // Shifts the view 40 units, so that the tile is no longer where a tap could reach it. The
    // frame after it lets the game take up the new position before the press is tried.
    g->GetRuntime().MainCamera().position = {0, 40, -10};
    g->Frame();
    EXPECT_FALSE(host.PressObject(IdOf(*g, "letter_0_1")));
}

TEST(Access, TheAnnouncerSaysWhatASightedPlayerSeesHappen) {
    auto g = BootGame(1, 0, 150);
    // Read and thrown away, so that whatever was said while the game started does not end up in
    // the first case.
    Says(*g);
    struct Case {
        const char* what;
        std::function<void(HeadlessGame&)> act;
        const char* said;  // a regular expression over the announcements joined by " | "
    };
    // One game runs through all of these in order. The clear empties the e again, so the hint may
    // pick either blank, hence [EI]. It costs all 150 coins and leaves one blank, which the next
    // case fills wrongly and the last one puts right.
    const std::vector<Case> cases = {
        {"a fill",
         [](HeadlessGame& h) {
             Press(h, "letter_0_1");
             Press(h, "optFrame/letter_e");
         },
         "E in 1 blank"},
        {"a clear",
         [](HeadlessGame& h) {
             Press(h, "letter_0_1");
             Press(h, "botFrame/btnClear");
             h.Wait(0.2);
         },
         "1 blank cleared"},
        {"a hint bought",
         [](HeadlessGame& h) {
             Press(h, "botFrame/btnHint");
             h.Wait(0.2);
             Press(h, "canvasAlert/btnOk");
             h.Wait(2.5);
         },
         "NEED HELP \\? .* \\| 150 coins spent, 0 left \\| hint: [EI] revealed in 1 blank"},
        {"a wrong board",
         [](HeadlessGame& h) {
             GameSceneCG& cg = *GameSceneCG::Inst;
             auto left = cg.GetLstOfUnFilled();
             // Leaves only this lambda when it fails, not the whole test. The column is then taken
             // from the blank itself, because the hint may have revealed either letter.
             ASSERT_EQ(left.size(), 1u);
             Press(h, "letter_0_" + std::to_string(left[0].j));
             Press(h, WrongOption(h, cg.letterInfoLst[0][static_cast<std::size_t>(left[0].j)]));
             h.Wait(0.5);
         },
         "[A-Z] in 1 blank \\| Sorry ! There is 1 letter filled wrong !"},
        {"solved, then the quotation",
         [](HeadlessGame& h) {
             Press(h, "canvasAlert/btnClose");
             h.Wait(0.2);
             // Searches for the wrong cell instead of naming a column, for the same reason: the
             // hint's choice decides which blank the player had to fill. Given and revealed
             // letters are passed over by their state.
             for (const LetterInfo& cell : GameSceneCG::Inst->letterInfoLst[0]) {
                 if (cell.bitInfo == FilledByPlayer && cell.fillingLetter != cell.letter) {
                     Press(h, "letter_0_" + std::to_string(cell.j));
                     Press(h, "optFrame/letter_" + std::string(cell.letter.view()));
                 }
             }
             // Long enough for both announcements the pattern asks for, the solved message and
             // then the quotation with its author.
             h.Wait(3.2);
         },
         ".*Solved ! Be kind\\. \\| SOLVED ! Be kind\\. @author: Anonymous.*"},
    };
    for (const Case& c : cases) {
        c.act(*g);
        g->Frame();
        const std::string said = Says(*g);
        EXPECT_TRUE(std::regex_match(said, std::regex(c.said))) << c.what << ": " << said;
    }
}

// Calls the wording functions directly on two boards, without a game. Each cell holds its state,
// the letter filled in (0 for none) and the letter it hides.
TEST(Access, TheAnnouncerWordsForEachChange) {
    using C = Narrator::Cell;
    const std::vector<C> empty = {{Hide, 0, 'e'}, {Show, 0, 'k'}, {Hide, 0, 'e'}, {Hide, 0, 'i'}};
    struct Case {
        std::vector<C> before, after;
        std::vector<std::string> said;
    };
    // A refill is told as the new letter alone, with no word of a clearing. Clearing adds up over
    // different letters: two blanks with e and one with x make "3 blanks cleared".
    const std::vector<Case> cases = {
        {empty,
         {{FilledByPlayer, 'e', 'e'}, {Show, 0, 'k'}, {FilledByPlayer, 'e', 'e'}, {Hide, 0, 'i'}},
         {"E in 2 blanks"}},
        {{{FilledByPlayer, 'e', 'e'}, {Show, 0, 'k'}, {FilledByPlayer, 'e', 'e'}, {Hide, 0, 'i'}},
         {{FilledByPlayer, 'o', 'e'}, {Show, 0, 'k'}, {FilledByPlayer, 'o', 'e'}, {Hide, 0, 'i'}},
         {"O in 2 blanks"}},
        {{{FilledByPlayer, 'e', 'e'},
          {Show, 0, 'k'},
          {FilledByPlayer, 'e', 'e'},
          {FilledByPlayer, 'x', 'i'}},
         empty,
         {"3 blanks cleared"}},
        {empty,
         {{Hide, 0, 'e'}, {Show, 0, 'k'}, {Hide, 0, 'e'}, {RevealedByHint, 'i', 'i'}},
         {"hint: I revealed in 1 blank"}},
        {empty, empty, {}},
        {{}, empty, {}},  // a new board says nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Narrator::BoardChange(c.before, c.after), c.said);
    }
    // The arguments are the purse before and after. From 5 to 6 is one coin and takes the
    // singular, and a negative value before says nothing at all.
    EXPECT_EQ(Narrator::CoinChange(150, 0), "150 coins spent, 0 left");
    EXPECT_EQ(Narrator::CoinChange(5, 6), "1 coin gained, 6 in all");
    EXPECT_EQ(Narrator::CoinChange(-1, 6), "");
}

// The zoom keys (and the mirror's zoom buttons, which type them) take the pinch's own steps.
TEST(Access, TheZoomKeysTakeThePinchsStepsWithinItsLimitsAndGate) {
    auto g = BootGame(1, 0);
    const Camera& cam = g->GetRuntime().MainCamera();
    const float normal = cam.orthographicSize;
    auto key = [&g](const char* k) {
        ASSERT_TRUE(g->Key(k));
        g->Frame();
    };
    key("+");
    // One key press takes three pinch steps of 0.93, so the view shrinks to about 0.804 of its
    // size.
    EXPECT_NEAR(cam.orthographicSize, normal * 0.93f * 0.93f * 0.93f, 1e-3f);
    for (int k = 0; k < 20; ++k) {
        key("=");
    }
    // The pinch's floor: no step is taken from at or below 0.4 of the normal view.
    EXPECT_LE(cam.orthographicSize, normal * 0.4f);
    // The last step starts above 0.4 of the normal view and multiplies by 0.93, so the size must
    // end above 0.372 of it.
    EXPECT_GT(cam.orthographicSize, normal * 0.4f * 0.93f);
    const float closest = cam.orthographicSize;
    key("-");
    EXPECT_NEAR(cam.orthographicSize, closest * 1.07f * 1.07f * 1.07f, 1e-3f);
    for (int k = 0; k < 20; ++k) {
        key("-");
    }
    EXPECT_FLOAT_EQ(cam.orthographicSize, normal);  // never past the normal view
    // Zooms in once before the menu opens; at the normal size, "0" would have nothing to reset and
    // the check under the menu would prove little.
    key("+");
    Press(*g, "botFrame/btnControl");
    g->Wait(0.2);
    const float before = cam.orthographicSize;
    key("0");
    key("+");
    EXPECT_FLOAT_EQ(cam.orthographicSize, before) << "the menu holds the board still";
    Press(*g, "canvasControl/btnClose");
    g->Wait(0.2);
    key("0");
    EXPECT_FLOAT_EQ(cam.orthographicSize, normal);
    EXPECT_EQ(cam.position.x, 0.0f);
}

// Zoomed in, the view follows the keyboard: every blank it moves to is brought into the part of
// the column the bars leave open, and the view never leaves the normal one.
TEST(Access, AZoomedViewFollowsTheKeyboardToEachBlank) {
    auto g = BootGame(3, 0);  // 35 words over many rows
    Runtime& rt = g->GetRuntime();
    const Camera& cam = rt.MainCamera();
    const float normal = cam.orthographicSize;
    // Four presses are twelve steps, and 0.93 to the twelfth is about 0.419, still above the floor
    // of 0.4. That meets the check below that less than half the normal view is shown.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(g->Key("+"));
        g->Frame();
    }
    ASSERT_LT(cam.orthographicSize, normal * 0.5f);
    const Rect col = rt.Column();
    const float scale = cam.ColumnScale();
    int moves = 0, outOfView = 0;
    for (const char* key : {"Right", "Down", "Down", "Down", "Down", "Down", "Down", "Tab", "Tab",
                            "Up", "Up", "Up", "Up", "Left", "Left", "Shift+Tab"}) {
        ASSERT_TRUE(g->Key(key));
        g->Frame();
        g->Frame();
        const GameObject* f = rt.Focus();
        ASSERT_NE(f, nullptr) << key;
        const Vec2 p = cam.WorldToScreen(f->WorldPosition());
        // The limits 390 and 68 are in column units, so they are multiplied by the column's scale
        // before being compared with screen positions.
        const bool inside = p.x > col.x && p.x < col.x + col.w && p.y > col.y + 390.0f * scale &&
                            p.y < col.y + col.h - 68.0f * scale;
        // Counted and not asserted, so that a failure tells how many of the 16 moves went out of
        // view.
        outOfView += inside ? 0 : 1;
        ++moves;
        // orthographicSize is half the height of the view, so a smaller view stays inside the
        // normal one as long as its centre moves no further than the difference. At 0.42 of the
        // normal size that is 0.58 of it up or down, and the same times the column's width over
        // its height to the sides.
        const float extra = normal - cam.orthographicSize;
        EXPECT_LE(std::fabs(cam.position.y), extra + 1e-4f) << key;
        EXPECT_LE(std::fabs(cam.position.x), extra * col.w / col.h + 1e-4f) << key;
    }
    EXPECT_EQ(outOfView, 0) << "of " << moves << " moves";
    ASSERT_TRUE(g->Key("0"));
    g->Frame();
    EXPECT_FLOAT_EQ(cam.orthographicSize, normal);
}

// The ring lies on any colour of the game: in every look one of its two strokes stands out from
// each opaque surface by 3:1, and the two from each other.
TEST(Access, TheFocusRingStandsOutFromEverySurfaceInEveryLook) {
    for (Theme t : kThemes) {
        const Color32 outer = SurfaceIn(t, art::kFocusOuter);
        const Color32 inner = SurfaceIn(t, art::kFocusInner);
        EXPECT_GE(ContrastRatio(outer, inner), 3.0) << ThemeName(t);
        for (const ThemeColor& row : kThemeTable) {
            const Color32 back = SurfaceIn(t, row.light);
            // A translucent surface is left out, since the colour seen there depends on what lies
            // behind it.
            if (back.a == 255) {
                // The larger of the two ratios is taken because one stroke that stands out is
                // enough to make the ring visible.
                EXPECT_GE(std::max(ContrastRatio(outer, back), ContrastRatio(inner, back)), 3.0)
                    << ThemeName(t) << " " << row.role;
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
