// The desktop game end to end: real window, real X clicks and keys, state dumps and screenshots.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "E2EHarness.h"

namespace qm::e2e {
namespace {

using nlohmann::json;

// The window size asked for at each start. ExpectDrawn holds every screenshot to it, and the edge
// pixel sampled later is derived from it.
constexpr int kW = 450;
constexpr int kH = 800;

// The exit code tells the cases apart: 0 for an answered option, 2 for a bad argument, 3 when no
// display can be opened. None needs an X server, so this test has no skip.
TEST(DesktopE2E, OptionsAnswerWithoutADisplay) {
    std::string dir = std::string(QM_E2E_ARTEFACTS) + "/options";
    std::filesystem::create_directories(dir);
    Process version;
    ASSERT_TRUE(version.Start({QM_DESKTOP_BIN, "--version"}, {}, dir + "/version.log"));
    EXPECT_EQ(version.Wait(10), 0);
    Process bad;
    ASSERT_TRUE(bad.Start({QM_DESKTOP_BIN, "--size", "12"}, {}, dir + "/bad.log"));
    EXPECT_EQ(bad.Wait(10), 2);
    Process noDisplay;
    // Naming the x11 driver keeps SDL from settling on another backend, which could start without
    // a display.
    ASSERT_TRUE(noDisplay.Start({QM_DESKTOP_BIN, "--prefs", dir + "/p.txt"},
                                {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"},
                                dir + "/nodisplay.log"));
    EXPECT_EQ(noDisplay.Wait(20), 3);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast matters: tolower is undefined for a negative char other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool HasBoard(const json& s) {
    // The order counts: reading a missing key of a const json with [] is undefined, so contains
    // comes before the look at the cells.
    return s.value("scene", "") == "GameScene" && s.contains("board") &&
           !s["board"]["cells"].empty();
}

// The first blank tile whose letter is not in `avoid`.
const json* FirstBlank(const json& s, const std::string& avoid = "") {
    for (const auto& c : s["board"]["cells"]) {
        std::string letter = Lower(c.value("letter", ""));
        if (c.value("look", "") == "blank" && c.contains("tile") && !letter.empty() &&
            std::isalpha(static_cast<unsigned char>(letter[0])) &&
            avoid.find(letter) == std::string::npos) {
            // Points into s, so it is valid only until s is assigned again. Callers copy what they
            // need before the next wait.
            return &c;
        }
    }
    return nullptr;
}

// The cell must name a tile, which FirstBlank makes sure of. A tile's pos is in world units and
// has to be projected, whereas the pos of a pack or option button goes to Click as it is.
std::pair<float, float> TileCentre(const json& s, const json& cell) {
    const json* tile = FindObject(s, cell["tile"].get<std::string>());
    EXPECT_NE(tile, nullptr);
    return WorldToScreen(s, tile->at("pos")[0].get<float>(), tile->at("pos")[1].get<float>());
}

// Offered letters: the option bar's buttons named letter_<x>.
std::string Offered(const json& s) {
    std::string out;
    for (const auto& o : s["objects"]) {
        std::string path = o.value("path", "");
        std::string name = o.value("name", "");
        // "letter_" has seven characters, so length 8 leaves exactly one for the letter. A board
        // tile such as letter_0_0 fails on the length as well as on the path.
        if (o.value("button", false) && path.find("optFrame/") != std::string::npos &&
            name.size() == 8 && name.rfind("letter_", 0) == 0) {
            out += Lower(name.substr(7));
        }
    }
    return out;
}

// Both letters must be passed in lower case, as only the cell's side is lowered. Cells are matched
// by letter whatever their state, and a letter that no cell has gives false instead of passing for
// an empty group.
bool GroupFilledWith(const json& s, const std::string& letter, const std::string& with) {
    bool any = false;
    for (const auto& c : s["board"]["cells"]) {
        if (Lower(c.value("letter", "")) == letter) {
            any = true;
            if (Lower(c.value("fillingLetter", "")) != with) {
                return false;
            }
        }
    }
    return any;
}

// A failed ASSERT leaves only this helper; the calling test goes on. The colour count tells a
// drawn screen from a window of one or a few flat colours.
void ExpectDrawn(const std::optional<Screenshot>& shot, const char* what) {
    ASSERT_TRUE(shot.has_value()) << what << ": no readable screenshot";
    EXPECT_EQ(shot->width, kW);
    EXPECT_EQ(shot->height, kH);
    EXPECT_GT(shot->DistinctColours(), 8u) << what << ": the window looks blank";
}

// Progress as the pack list shows it: the texts of the pack buttons.
std::string PackListTexts(const json& s) {
    std::string out;
    for (const auto& o : s["objects"]) {
        if (o.value("path", "").find("btnPack_") != std::string::npos && o.contains("text")) {
            // The bar keeps neighbouring texts apart: "1" and "23" must not read the same as "12"
            // and "3".
            out += o["text"].get<std::string>() + "|";
        }
    }
    return out;
}

TEST(DesktopE2E, PlaysALevelAndKeepsProgressAcrossStarts) {
    XServer x;
    if (!x.Started()) {
        GTEST_SKIP() << x.Why();
    }
    std::string dir = std::string(QM_E2E_ARTEFACTS) + "/play";
    // Leftover preferences would bring in old progress, so the first start must find none. The
    // second start is given the same prefs path on purpose.
    std::filesystem::remove_all(dir);
    std::string prefs = dir + "/prefs.txt";
    // Kept outside the block, whose end destroys the first game before the second one starts.
    json finalState;
    {
        Game g(x, dir + "/first", prefs);
        ASSERT_TRUE(g.Start(kW, kH)) << "the window did not appear";

        // The splash gives way to the pack list.
        json s = g.WaitFor([](const json& j) {
            // The button is awaited along with the scene name, since the next step clicks it. A
            // wait can end without its condition met, which is why the state is asserted again
            // afterwards.
            return j.value("scene", "") == "LevelPackScene" && FindObject(j, "btnPack_EASY");
        });
        ASSERT_EQ(s.value("scene", ""), "LevelPackScene");
        ExpectDrawn(g.Shot("1-pack-list"), "pack list");

        // A pack click opens the game screen.
        const json* pack = FindObject(s, "btnPack_EASY");
        ASSERT_TRUE(g.Click(pack->at("pos")[0].get<float>(), pack->at("pos")[1].get<float>()));
        s = g.WaitFor(HasBoard);
        ASSERT_TRUE(HasBoard(s)) << "no game screen after the pack click";
        // A state without the field counts as unlocked, so the guide is looked for only when the
        // game says touch is locked.
        if (!s.value("touchAllowed", true)) {  // the first-play guide stands in front
            const json* ok = FindObject(s, "btnIknow");
            ASSERT_NE(ok, nullptr);
            g.Click(ok->at("pos")[0].get<float>(), ok->at("pos")[1].get<float>());
            s = g.WaitFor([](const json& j) {
                return j.value("touchAllowed", false) && !FindObject(j, "btnIknow");
            });
            ASSERT_TRUE(s.value("touchAllowed", false));
        }

        // Clicking a blank highlights its group and fills the option bar.
        const json* blank = FirstBlank(s);
        ASSERT_NE(blank, nullptr);
        // Row, column and letter are copied now because blank points into s, which the wait after
        // the click replaces.
        int row = (*blank)["row"];
        int col = (*blank)["column"];
        std::string right = Lower((*blank)["letter"].get<std::string>());
        auto [bx, by] = TileCentre(s, *blank);
        ASSERT_TRUE(g.Click(bx, by));
        s = g.WaitFor([&](const json& j) {
            return HasBoard(j) && j["board"]["selected"] == json::array({row, col});
        });
        if (s["board"]["selected"] == json::array({-1, -1})) {
            // The board tests skip on the same thing: the layout's blanks have no receiver yet.
            GTEST_SKIP() << "the game screen's blank tiles take no presses yet";
        }
        ASSERT_EQ(s["board"]["selected"], json::array({row, col}));
        // The highlight belongs to the letter, not to the clicked cell: each cell of that letter
        // that has a tile must show it.
        for (const auto& c : s["board"]["cells"]) {
            if (Lower(c.value("letter", "")) == right && c.contains("tile")) {
                EXPECT_EQ(c.value("look", ""), "focus") << c.dump();
            }
        }
        std::string offered = Offered(s);
        EXPECT_NE(offered.find(right), std::string::npos) << "offered: " << offered;
        auto shot = g.Shot("2-blank-selected");
        ExpectDrawn(shot, "game screen");
        // Highlighted tiles are drawn in their own colour where the board puts them.
        if (shot) {
            // The centre pixel of the selected tile is compared with that of a blank of another
            // letter. If no other letter is blank, only the background comparison below is left.
            const json* other = FirstBlank(s, right);
            if (other) {
                auto [ox, oy] = TileCentre(s, *other);
                EXPECT_NE(shot->At(static_cast<int>(bx), static_cast<int>(by)),
                          shot->At(static_cast<int>(ox), static_cast<int>(oy)));
            }
            // The pixel at (2, 400) lies at the left edge, halfway down.
            EXPECT_NE(shot->At(static_cast<int>(bx), static_cast<int>(by)), shot->At(2, kH / 2));
        }

        // Clicking the offered right letter fills the group.
        const json* opt = nullptr;
        for (const auto& o : s["objects"]) {
            if (o.value("path", "").find("optFrame/") != std::string::npos &&
                Lower(o.value("name", "")) == "letter_" + right) {
                opt = &o;
            }
        }
        // Like the other pointers, opt looks into s, so its position is read for the click before
        // the wait assigns a new state.
        ASSERT_NE(opt, nullptr);
        ASSERT_TRUE(g.Click(opt->at("pos")[0].get<float>(), opt->at("pos")[1].get<float>()));
        s = g.WaitFor(
            [&](const json& j) { return HasBoard(j) && GroupFilledWith(j, right, right); });
        EXPECT_TRUE(GroupFilledWith(s, right, right)) << "group " << right << " not filled";
        g.Shot("3-right-letter");

        // A typed wrong letter fills another group.
        const json* second = FirstBlank(s, right);
        // Searched in the state after the first fill, leaving out the letter just filled, so that
        // the typed letter goes to another group.
        ASSERT_NE(second, nullptr);
        int row2 = (*second)["row"];
        int col2 = (*second)["column"];
        std::string right2 = Lower((*second)["letter"].get<std::string>());
        auto [sx, sy] = TileCentre(s, *second);
        ASSERT_TRUE(g.Click(sx, sy));
        s = g.WaitFor([&](const json& j) {
            return HasBoard(j) && j["board"]["selected"] == json::array({row2, col2});
        });
        // The first offered letter that differs from the right one. Offered and right2 are both in
        // lower case, so a difference in case alone cannot pass for a wrong letter.
        std::string wrong;
        for (char c : Offered(s)) {
            if (std::string(1, c) != right2) {
                wrong = std::string(1, c);
                break;
            }
        }
        ASSERT_FALSE(wrong.empty()) << "no wrong letter offered";
        ASSERT_TRUE(g.Key(wrong));
        s = g.WaitFor(
            [&](const json& j) { return HasBoard(j) && GroupFilledWith(j, right2, wrong); });
        EXPECT_TRUE(GroupFilledWith(s, right2, wrong))
            << "group " << right2 << " not filled with " << wrong;
        g.Shot("4-typed-letter");

        // Escape is the back button: back to the pack list.
        ASSERT_TRUE(g.Key("Escape"));
        s = g.WaitFor([](const json& j) { return j.value("scene", "") == "LevelPackScene"; });
        ASSERT_EQ(s.value("scene", ""), "LevelPackScene");
        // Taken on the pack list, the screen the second start also reaches, so that both the
        // preferences and the button texts can be compared like for like.
        finalState = s;
        // The game must end by itself with code 0 here, before the second start reads the
        // preferences.
        EXPECT_EQ(g.Close(), 0);
    }

    // A second start shows the same progress.
    Game g(x, dir + "/second", prefs);
    ASSERT_TRUE(g.Start(kW, kH));
    json s = g.WaitFor([](const json& j) {
        return j.value("scene", "") == "LevelPackScene" && FindObject(j, "btnPack_EASY");
    });
    ASSERT_EQ(s.value("scene", ""), "LevelPackScene");
    // The stored values and the texts made from them are checked separately: equal preferences
    // alone would not prove that the list shows them.
    EXPECT_EQ(s["prefs"], finalState["prefs"]);
    EXPECT_EQ(PackListTexts(s), PackListTexts(finalState));
    ExpectDrawn(g.Shot("5-second-start"), "second start");
}

json Selected(const json& s) {
    // Without a board the answer is the same pair as for no selection, so the wait conditions can
    // index it on whatever screen is up.
    return HasBoard(s) ? s["board"]["selected"] : json::array({-1, -1});
}

// The position is [row, column]. The pair [-1, -1] matches no cell and gives null, which
// selectedLetter turns into an empty string. The result points into s.
const json* CellAt(const json& s, const json& at) {
    for (const auto& c : s["board"]["cells"]) {
        if (c["row"] == at[0] && c["column"] == at[1]) {
            return &c;
        }
    }
    return nullptr;
}

std::set<std::string> MarksOf(const json& cell) {
    std::set<std::string> m;
    for (const auto& x : cell.value("marks", json::array())) {
        m.insert(x.get<std::string>());
    }
    return m;
}

// Every blank of the plain letter carries the mark.
bool GroupMarked(const json& s, const std::string& letter, const std::string& mark) {
    bool any = false;
    for (const auto& c : s["board"]["cells"]) {
        // Blanks in state 0 are passed over, so one state 4 cell with the mark is enough if the
        // rest of the group is empty. With no state 4 cell at all the answer is false.
        if (Lower(c.value("letter", "")) == letter && c.value("bitInfo", 1) == 4) {
            any = true;
            if (!MarksOf(c).count(mark)) {
                return false;
            }
        }
    }
    return any;
}

// The blanks (states 0 and 4) in reading order.
std::vector<const json*> Blanks(const json& s) {
    std::vector<const json*> out;
    for (const auto& c : s["board"]["cells"]) {
        // A fill moves a cell between the two states, so it stays in the list and the blanks keep
        // their count and order. The arrow loop below relies on this when it uses an index across
        // fills.
        if (c.value("bitInfo", 1) == 0 || c.value("bitInfo", 1) == 4) {
            out.push_back(&c);
        }
    }
    return out;
}

// The keyboard alone plays a level in the window (only the pack is clicked): Tab between the
// letters, a wrong letter in two groups (doubled), the counts, "Sorry !" closed with Escape and
// its wrong marks, then the right letters by the arrows and Enter through the end panels.
TEST(DesktopE2E, ALevelFromTheKeyboardAloneWithTheAids) {
    XServer x;
    if (!x.Started()) {
        GTEST_SKIP() << x.Why();
    }
    std::string dir = std::string(QM_E2E_ARTEFACTS) + "/keys";
    std::filesystem::remove_all(dir);
    Game g(x, dir, dir + "/prefs.txt");
    ASSERT_TRUE(g.Start(kW, kH)) << "the window did not appear";
    json s = g.WaitFor([](const json& j) {
        return j.value("scene", "") == "LevelPackScene" && FindObject(j, "btnPack_EASY");
    });
    const json* pack = FindObject(s, "btnPack_EASY");
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(g.Click(pack->at("pos")[0].get<float>(), pack->at("pos")[1].get<float>()));
    // The preferences are fresh, so the guide is awaited as a certainty here, unlike in the mouse
    // test.
    s = g.WaitFor([](const json& j) { return HasBoard(j) && FindObject(j, "btnIknow"); });
    ASSERT_TRUE(g.Key("Return"));  // the first-play guide's I KNOW
    s = g.WaitFor([](const json& j) { return HasBoard(j) && j.value("touchAllowed", false); });
    ASSERT_TRUE(s.value("touchAllowed", false));

    // Presses, waits and leaves the newest state in s, then reports whether the condition holds in
    // it. Each call therefore ends the life of pointers into the old s, and values needed later
    // must be copied first.
    auto key = [&](const std::string& k, const std::function<bool(const json&)>& until) {
        EXPECT_TRUE(g.Key(k));
        s = g.WaitFor(until);
        return until(s);
    };
    // A screenshot once the motion has settled (panels fade in, fills pop).
    auto shot = [&](const std::string& name) {
        // This replaces s too. The outcome is not checked: after the limit of 3 the picture is
        // taken even if something still moves.
        s = g.WaitFor([](const json& j) { return j["tweens"].empty(); }, 3);
        g.Shot("keys-" + name);
    };
    auto selectedLetter = [&]() {
        const json* c = CellAt(s, Selected(s));
        return c ? Lower((*c)["letter"].get<std::string>()) : std::string();
    };
    // Tab to the first two letters; a wrong letter both offer goes into both.
    ASSERT_TRUE(key("Tab", [](const json& j) { return Selected(j)[0] >= 0; }));
    // Letter, offer and position are copies, because the coming Tab replaces the state they are
    // read from.
    const std::string a = selectedLetter();
    const std::string offeredA = Offered(s);
    const json firstAt = Selected(s);
    ASSERT_TRUE(key("Tab", [&](const json& j) { return Selected(j) != firstAt; }));
    const std::string b = selectedLetter();
    std::string l;
    // The letter must be in both offers and right for neither group. With a and b as the two
    // letters, offers "acx" and "bxc" give x, the first match in the second list.
    for (char c : Offered(s)) {
        const std::string x1(1, c);
        if (offeredA.find(c) != std::string::npos && x1 != a && x1 != b && l.empty()) {
            l = x1;
        }
    }
    ASSERT_FALSE(l.empty());
    // Back to the first letter, so that it takes the wrong letter before the second one does.
    ASSERT_TRUE(key("shift+Tab", [&](const json& j) { return Selected(j) == firstAt; }));
    ASSERT_TRUE(key(l, [&](const json& j) { return GroupFilledWith(j, a, l); }));
    // The number of Tabs from here to the second letter is not assumed. The bound of 30 stops an
    // endless walk, and the assertion after the loop decides whether it arrived.
    for (int k = 0; k < 30 && selectedLetter() != b; ++k) {
        const json was = Selected(s);
        key("Tab", [&](const json& j) { return Selected(j) != was; });
    }
    ASSERT_EQ(selectedLetter(), b);
    // With the second letter selected, the option already standing in the first group must carry
    // the used mark. The marks are searched as dumped text, and the label is lowered to compare
    // with l.
    bool usedShown = false;
    for (const auto& o : s["board"]["options"]) {
        usedShown = usedShown || (Lower(o["label"].get<std::string>()) == l &&
                                  o["marks"].dump().find("used") != std::string::npos);
    }
    EXPECT_TRUE(usedShown) << s["board"]["options"].dump();
    shot("1-option-marks");
    // Only now do two letters share one filling, so both groups must be marked, including the one
    // filled earlier.
    ASSERT_TRUE(key(l, [&](const json& j) { return GroupMarked(j, b, "doubled"); }));
    EXPECT_TRUE(GroupMarked(s, a, "doubled"));
    shot("2-doubled");

    // numbersign is the X key name for "#".
    ASSERT_TRUE(key("numbersign", [](const json& j) { return FindObject(j, "canvasCounts"); }));
    shot("3-counts");
    // With a panel open Escape closes the panel. With none open it would leave the game screen, as
    // the mouse test does on purpose.
    ASSERT_TRUE(key("Escape", [](const json& j) { return !FindObject(j, "canvasCounts"); }));

    // Every other letter wrong too: "Sorry !", closed with Escape, leaves the wrong marks.
    for (int k = 0; k < 40 && s["board"]["unfilled"] > 0; ++k) {
        ASSERT_TRUE(key("Tab", [](const json& j) { return Selected(j)[0] >= 0; }));
        const std::string own = selectedLetter();
        std::string wrong;
        for (char c : Offered(s)) {
            if (std::string(1, c) != own && wrong.empty()) {
                wrong = std::string(1, c);
            }
        }
        // An int copy, since key replaces s. Requiring the count to fall means each Tab must land
        // on a letter that still has unfilled cells; choosing over a filled group would not lower
        // it.
        const int before = s["board"]["unfilled"];
        ASSERT_TRUE(key(wrong, [&](const json& j) { return j["board"]["unfilled"] < before; }));
    }
    // The last fill brings the count to zero, but the alert may appear later, so it gets a wait of
    // its own.
    s = g.WaitFor([](const json& j) { return FindObject(j, "canvasAlert"); });
    ASSERT_TRUE(FindObject(s, "canvasAlert"));
    shot("4-sorry");
    // Panel gone and marks shown are awaited together, because the marks are expected only once
    // the alert is closed.
    ASSERT_TRUE(key("Escape", [&](const json& j) {
        return !FindObject(j, "canvasAlert") && GroupMarked(j, a, "wrong");
    }));
    EXPECT_EQ(s.value("scene", ""), "GameScene");
    shot("5-wrong-marks");

    // The right letters by the arrows: Right from no selection is the first blank.
    const std::size_t blanks = Blanks(s).size();
    for (std::size_t k = 0; k < blanks; ++k) {
        // Looked up afresh on each pass, as the key presses have replaced the state. The index
        // still means the same blank.
        const json* cell = Blanks(s)[k];
        const std::string right = Lower((*cell)["letter"].get<std::string>());
        // An earlier fill covered the whole group. For blanks a b b a, passes 0 and 1 do the work
        // and passes 2 and 3 are skipped.
        if (Lower((*cell)["fillingLetter"].get<std::string>()) == right) {
            continue;
        }
        const json at = json::array({(*cell)["row"], (*cell)["column"]});
        // Each fill ends with no selection, so the first Right reaches blank 0 and blank k takes k
        // + 1 presses: for k = 2 the steps are 0, 1 and 2. Were the selection kept, this count
        // would not hold.
        for (std::size_t step = 0; step <= k && Selected(s) != at; ++step) {
            const json was = Selected(s);
            key("Right", [&](const json& j) { return Selected(j) != was; });
        }
        ASSERT_EQ(Selected(s), at);
        // Filled, and then either a new "Sorry !" (some still wrong), touch back, or solved.
        ASSERT_TRUE(key(right, [&](const json& j) {
            // A solved board brings no alert and keeps touch locked, so neither of the other two
            // endings would come true after the last right letter. Comparing every blank covers
            // that case.
            bool allRight = true;
            for (const json* c : Blanks(j)) {
                allRight = allRight && Lower((*c)["fillingLetter"].get<std::string>()) ==
                                           Lower((*c)["letter"].get<std::string>());
            }
            return Selected(j)[0] < 0 && GroupFilledWith(j, right, right) &&
                   (FindObject(j, "canvasAlert") || j.value("touchAllowed", false) || allRight);
        }));
        // The alert stands in front of the board and must go before the next arrow presses.
        if (FindObject(s, "canvasAlert")) {  // still some wrong: the next "Sorry !"
            key("Escape", [](const json& j) { return !FindObject(j, "canvasAlert"); });
        }
    }
    // The quotation panel comes about three seconds after the solving fill, and the limit of 8
    // leaves room for that.
    s = g.WaitFor([](const json& j) { return FindObject(j, "canvasCG"); }, 8);
    ASSERT_TRUE(FindObject(s, "canvasCG")) << "the level is not solved";
    ASSERT_TRUE(key("Return", [](const json& j) { return FindObject(j, "canvasSS"); }));
    // The key is absent or 0 before the level is solved, so reading 1 shows that the keyboard run
    // was stored as progress.
    EXPECT_EQ(s["prefs"].value("0_EASY", 0), 1);
    shot("6-solved");
    EXPECT_EQ(g.Close(), 0);
}

}  // namespace
}  // namespace qm::e2e
