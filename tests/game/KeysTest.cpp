// The game's keyboard on the headless runtime: letters, Escape and Enter on each screen and panel.
// The desktop and web front ends only turn their key events into the same key presses.
#include "GameTestKit.h"

namespace qm::test {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The first blank still to find and the letter it hides (lower case).
struct Blank {
    std::string tile;
    std::string letter;
};
Blank FirstBlank() {
    GameSceneCG& cg = *GameSceneCG::Inst;
    auto unfilled = cg.GetLstOfUnFilled();
    EXPECT_FALSE(unfilled.empty());
    const auto& cell = cg.letterInfoLst[static_cast<std::size_t>(unfilled[0].i)]
                                       [static_cast<std::size_t>(unfilled[0].j)];
    return {"letter_" + std::to_string(cell.i) + "_" + std::to_string(cell.j), Lower(cell.letter)};
}

// Every blank of the letter holds it.
bool Filled(const std::string& letter) {
    bool any = false;
    for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
        for (const LetterInfo& c : row) {
            if (Lower(c.letter) == letter && c.bitInfo != Show && c.bitInfo != Space) {
                any = true;
                if (Lower(c.fillingLetter) != letter) {
                    return false;
                }
            }
        }
    }
    return any;
}

// A letter the option bar of the selected blank does not offer.
std::string NotOffered(HeadlessGame& g) {
    for (char c = 'a'; c <= 'z'; ++c) {
        std::string l(1, c);
        if (!g.GetRuntime().Find("optFrame/letter_" + l) &&
            !g.GetRuntime().Find("optFrame/letter_" + std::string(1, static_cast<char>(c - 32)))) {
            return l;
        }
    }
    ADD_FAILURE() << "every letter is offered";
    return "a";
}

void OpenMenu(HeadlessGame& g) {
    Press(g, "botFrame/btnControl");
    g.Wait(0.1);
    ASSERT_TRUE(Shown(g, "canvasControl"));
}

void OpenHintAlert(HeadlessGame& g) {
    Press(g, "botFrame/btnHint");
    g.Wait(0.2);
    ASSERT_TRUE(Shown(g, "canvasAlert"));
}

struct KeyCase {
    const char* what;
    int coins = 0;
    bool firstPlayDone = true;
    // Brings the screen to the state the key meets, types the key (HeadlessGame::Key or events
    // of its own) and checks what the key did.
    std::function<void(HeadlessGame&)> run;
};

TEST(Keys, EachKeyOnEachScreenDoesWhatATapOnItsButtonDoes) {
    const std::vector<KeyCase> cases = {
        {"a letter picks the offered letter for the selected blank", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             ASSERT_TRUE(g.Key(b.letter));
             EXPECT_TRUE(Filled(b.letter));
         }},
        {"a capital letter picks it too", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             ASSERT_TRUE(g.Key(std::string(1, static_cast<char>(std::toupper(b.letter[0])))));
             EXPECT_TRUE(Filled(b.letter));
         }},
        {"a letter typed with the tap that selects the blank picks from the bar it opens", 0,
         true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Runtime& rt = g.GetRuntime();
             Vec2 p = rt.MainCamera().WorldToScreen(rt.Find(b.tile)->WorldPosition());
             rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
             rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
             rt.PushEvent(InputEvent::Char(static_cast<char32_t>(b.letter[0])));
             g.Wait(0.1);
             EXPECT_TRUE(Filled(b.letter));
         }},
        {"a letter that is not offered does nothing", 0, true,
         [](HeadlessGame& g) {
             Press(g, FirstBlank().tile);
             int unfilled = GameSceneCG::Inst->CountUnFilled();
             int clicks = Clicks(g);
             ASSERT_TRUE(g.Key(NotOffered(g)));
             EXPECT_EQ(GameSceneCG::Inst->CountUnFilled(), unfilled);
             EXPECT_EQ(Clicks(g), clicks);
         }},
        {"a letter with Ctrl is the system's", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             InputEvent e = InputEvent::Char(static_cast<char32_t>(b.letter[0]));
             e.modifiers = kModCtrl;
             g.GetRuntime().PushEvent(e);
             g.Wait(0.1);
             EXPECT_FALSE(Filled(b.letter));
         }},
        {"a letter under an open panel does nothing", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             OpenMenu(g);
             ASSERT_TRUE(g.Key(b.letter));
             EXPECT_FALSE(Filled(b.letter));
         }},
        {"Escape presses back", 0, true,
         [](HeadlessGame& g) {
             ASSERT_TRUE(g.Key("Escape"));
             EXPECT_EQ(Clicks(g), 1);
             g.Wait(0.3);
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "LevelPackScene");
         }},
        {"Escape under the menu does nothing", 0, true,
         [](HeadlessGame& g) {
             OpenMenu(g);
             ASSERT_TRUE(g.Key("Escape"));
             g.Wait(0.3);
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
             EXPECT_TRUE(Shown(g, "canvasControl"));
         }},
        {"Enter with no panel shown does nothing", 0, true,
         [](HeadlessGame& g) {
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(0.3);
             EXPECT_EQ(Clicks(g), 0);
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
         }},
        {"Enter on the menu does nothing", 0, true,
         [](HeadlessGame& g) {
             OpenMenu(g);
             int clicks = Clicks(g);
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(0.2);
             EXPECT_TRUE(Shown(g, "canvasControl"));
             EXPECT_EQ(Clicks(g), clicks);
         }},
        {"Enter on the hint alert presses OK", 150, true,
         [](HeadlessGame& g) {
             OpenHintAlert(g);
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(0.2);
             EXPECT_TRUE(Logged(g, "Show Hint."));
             EXPECT_FALSE(Shown(g, "canvasAlert"));
             g.Wait(1.0);  // the coins go when the letter shows
             EXPECT_EQ(g.Prefs().GetInt("TOTAL_COIN"), 0);
         }},
        {"Enter on a refusal (no OK) presses CLOSE", 0, true,
         [](HeadlessGame& g) {
             OpenHintAlert(g);
             ASSERT_FALSE(Shown(g, "canvasAlert/btnOk"));
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(0.2);
             EXPECT_FALSE(Shown(g, "canvasAlert"));
             EXPECT_TRUE(TouchAllowed());
         }},
        {"Enter on the first-play guide presses I KNOW", 0, false,
         [](HeadlessGame& g) {
             ASSERT_TRUE(Shown(g, "canvasCG_GuideHandGuesture"));
             ASSERT_TRUE(g.Key("Enter"));
             EXPECT_EQ(g.Prefs().GetInt("CG_HAND_GUESTURE"), 1);  // I KNOW, not CLOSE
             g.Wait(0.2);
             EXPECT_FALSE(Shown(g, "canvasCG_GuideHandGuesture"));
         }},
        {"Enter on the quotation presses CONTINUE, then on the success panel NEXT", 0, true,
         [](HeadlessGame& g) {
             SolveBoard(g);
             g.Wait(3.1);
             ASSERT_TRUE(Shown(g, "canvasCG"));
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(0.5);
             EXPECT_FALSE(Shown(g, "canvasCG"));
             ASSERT_TRUE(Shown(g, "canvasSS"));
             ASSERT_TRUE(g.Key("Enter"));
             g.Wait(1.0);
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
             EXPECT_EQ(TextOf(g, "txtLevel"), "LEVEL 2");
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = BootGame(1, 0, c.coins, c.firstPlayDone);
        c.run(*g);
    }
}

}  // namespace
}  // namespace qm::test
