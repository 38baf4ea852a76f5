// The game's keyboard on the headless runtime: letters, moves, clearing, Escape and Enter on each
// screen and panel.
// The desktop and web front ends only turn their key events into the same key presses.
#include "GameTestKit.h"

namespace qm::test {
namespace {

// Boots a fresh game for each case, types keys into it and reads the outcome from the board
// singleton, the preferences, the sound names, the logs and the state dump. The helpers ask the
// live board which tile to tap and which letter to type; the test of moves instead names fixed
// positions in one level. The usual order is boot, select a blank, type, wait, check. The wait
// matters because panels and scene changes follow some time after the key. Letters pass through
// Lower so that case does not affect a comparison.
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
// Reads the board as it is now, so call it again after a fill or a clear. The tile name is built
// from row and column: row 0, column 2 gives "letter_0_2".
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
    // Keeps a letter that has no blank on the board from counting as filled; the loop alone would
    // find nothing wrong with it.
    bool any = false;
    for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
        for (const LetterInfo& c : row) {
            // Cells in the Show or Space state are not blanks to fill, so they neither count as a
            // match nor spoil one.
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
    // Needs a selected blank: with no options to find, the first lookup would already miss and "a"
    // would come back. Both cases of the name are tried, as c - 32 turns 'a' (97) into 'A' (65).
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

// Throws when no blank is left, because at() checks the range.
INDEX FirstBlankAt() {
    return GameSceneCG::Inst->GetLstOfUnFilled().at(0);
}

// Whether a tween with this label is running.
bool Tweening(HeadlessGame& g, const std::string& label) {
    // The local keeps the state alive for the whole loop; looping straight over a part of a
    // temporary could leave a dangling reference.
    const nlohmann::json state = g.State();
    for (const auto& t : state["tweens"]) {
        // Searches the whole text of the tween, so the label matches in whichever field it stands.
        if (t.dump().find(label) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Returns void because ASSERT_TRUE can be used only in a void function. The short wait gives the
// panel time to show.
void OpenMenu(HeadlessGame& g) {
    Press(g, "botFrame/btnControl");
    g.Wait(0.1);
    ASSERT_TRUE(Shown(g, "canvasControl"));
}

// An offered letter other than the selected blank's own.
std::string NotTheLetter(HeadlessGame& g) {
    // The selected blank comes from lastIndex, so a tile must be selected before the call.
    const INDEX at = GameSceneCG::Inst->lastIndex;
    const LetterInfo* cell = GameSceneCG::Inst->GetCell(at.i, at.j);
    for (const std::string& o : *cell->optLst) {
        // The option is looked up in the case it is stored in, but compared and returned in lower
        // case, so "E" does not pass as a wrong letter for "e".
        if (Lower(o) != Lower(cell->letter) && g.GetRuntime().Find("optFrame/letter_" + o)) {
            return Lower(o);
        }
    }
    ADD_FAILURE() << "no wrong letter offered";
    return "";
}

// The same panel serves both outcomes: in the cases below it offers OK with 150 coins and has no
// OK with 0.
void OpenHintAlert(HeadlessGame& g) {
    Press(g, "botFrame/btnHint");
    g.Wait(0.2);
    ASSERT_TRUE(Shown(g, "canvasAlert"));
}

// One row of the table. The rows are filled by position, so the order of these fields must match
// them.
struct KeyCase {
    const char* what;
    int coins = 0;
    // False leaves FIRST_PLAY_0 unset, and the guide then stands open when the screen appears.
    bool firstPlayDone = true;
    // Brings the screen to the state the key meets, types the key (HeadlessGame::Key or events
    // of its own) and checks what the key did.
    std::function<void(HeadlessGame&)> run;
};

// A failed ASSERT inside a case leaves that case's lambda, and the loop goes on with the next one.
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
        {"a letter typed with the tap that selects the blank picks from the bar it opens", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Runtime& rt = g.GetRuntime();
             Vec2 p = rt.MainCamera().WorldToScreen(rt.Find(b.tile)->WorldPosition());
             // The three events are queued with no wait between them, so the letter is already
             // behind the tap when the bar opens.
             rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
             rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
             rt.PushEvent(InputEvent::Char(static_cast<char32_t>(b.letter[0])));
             g.Wait(0.1);
             EXPECT_TRUE(Filled(b.letter));
         }},
        {"a letter that is not offered shakes the bar, silently, and fills nothing", 0, true,
         [](HeadlessGame& g) {
             Press(g, FirstBlank().tile);
             int unfilled = GameSceneCG::Inst->CountUnFilled();

             // Counted after the tap on the tile, so that the tap's own sound is not taken for one
             // made by the refused letter.
             std::size_t sounds = g.Sound().Names().size();
             ASSERT_TRUE(g.Key(NotOffered(g)));
             EXPECT_EQ(GameSceneCG::Inst->CountUnFilled(), unfilled);
             EXPECT_EQ(g.Sound().Names().size(), sounds);
             EXPECT_TRUE(Tweening(g, "refuse"));
             EXPECT_EQ(GameSceneCG::Inst->lastIndex.i, FirstBlankAt().i);  // still selected
             g.Wait(0.5);
             EXPECT_FALSE(Tweening(g, "refuse"));
         }},
        {"a letter under an open panel is not refused either", 0, true,
         [](HeadlessGame& g) {
             Press(g, FirstBlank().tile);
             OpenMenu(g);
             ASSERT_TRUE(g.Key(NotOffered(g)));
             EXPECT_FALSE(Tweening(g, "refuse"));
         }},
        {"a letter with Ctrl is the system's", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             InputEvent e = InputEvent::Char(static_cast<char32_t>(b.letter[0]));
             // Set before the push, as the event is handed over with its modifiers.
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
             // Key returns true even when the game ignores the letter, so the board has to be
             // checked separately.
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
        {"Escape closes the menu as its CLOSE does", 0, true,
         [](HeadlessGame& g) {
             OpenMenu(g);
             ASSERT_TRUE(g.Key("Escape"));
             g.Wait(0.3);
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
             EXPECT_FALSE(Shown(g, "canvasControl"));
             EXPECT_TRUE(TouchAllowed());
         }},
        {"Escape closes the hint alert, not the screen", 0, true,
         [](HeadlessGame& g) {
             OpenHintAlert(g);
             ASSERT_TRUE(g.Key("Escape"));
             g.Wait(0.4);
             EXPECT_FALSE(Shown(g, "canvasAlert"));
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
             EXPECT_TRUE(TouchAllowed());
         }},
        {"Escape on the first-play guide presses its CLOSE (nothing stored)", 0, false,
         [](HeadlessGame& g) {
             ASSERT_TRUE(Shown(g, "canvasCG_GuideHandGuesture"));
             ASSERT_TRUE(g.Key("Escape"));
             g.Wait(0.2);
             EXPECT_FALSE(Shown(g, "canvasCG_GuideHandGuesture"));
             // The missing key tells CLOSE from I KNOW, which stores 1 under it.
             EXPECT_FALSE(g.Prefs().HasKey("CG_HAND_GUESTURE"));
             EXPECT_EQ(g.GetRuntime().CurrentSceneName(), "GameScene");
         }},
        {"Backspace and Delete clear the selected group through the clear button", 0, true,
         [](HeadlessGame& g) {
             // Both keys run in one game. The first round ends with the group cleared, so
             // FirstBlank finds an unfilled blank again for the second.
             for (const char* key : {"Backspace", "Delete"}) {
                 SCOPED_TRACE(key);
                 Blank b = FirstBlank();
                 Press(g, b.tile);
                 ASSERT_TRUE(g.Key(b.letter));
                 ASSERT_TRUE(Filled(b.letter));
                 // Selects the filled group again, so the clear acts on it whatever typing the
                 // letter did to the selection.
                 Press(g, b.tile);
                 int clicks = Clicks(g);
                 ASSERT_TRUE(g.Key(key));
                 EXPECT_EQ(Clicks(g), clicks + 1);  // the clear button's click
                 EXPECT_TRUE(Filled(b.letter));     // ... and its wait
                 g.Wait(0.2);
                 EXPECT_FALSE(Filled(b.letter));
             }
         }},
        {"Backspace under the menu clears nothing", 0, true,
         [](HeadlessGame& g) {
             Blank b = FirstBlank();
             Press(g, b.tile);
             ASSERT_TRUE(g.Key(b.letter));
             // Without a selected, filled group there would be nothing to clear, and the case
             // would pass even if the menu did not block the key.
             Press(g, b.tile);
             OpenMenu(g);
             ASSERT_TRUE(g.Key("Backspace"));
             g.Wait(0.2);
             EXPECT_TRUE(Filled(b.letter));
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
             // Taken after the menu is open, so the press that opened it is not counted.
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
             // The case starts with 150 coins and the hint takes them all.
             EXPECT_EQ(g.Prefs().GetInt("TOTAL_COIN"), 0);
         }},
        {"Enter on a refusal (no OK) presses CLOSE", 0, true,
         [](HeadlessGame& g) {
             OpenHintAlert(g);
             // Makes sure this is the panel without OK; otherwise Enter would be testing the case
             // above.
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
             // Checked before the wait: the value is stored during the key press, while the panel
             // goes later.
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
             // The scene name is the same before and after NEXT, so the label proves the move.
             // Levels are stored from 0 and shown from 1: the case starts at 0, and index 1 reads
             // "LEVEL 2".
             EXPECT_EQ(TextOf(g, "txtLevel"), "LEVEL 2");
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Pack 1 is EASY. A new game per case keeps coins, preferences and click counts from
        // carrying over.
        auto g = BootGame(1, 0, c.coins, c.firstPlayDone);
        c.run(*g);
    }
}

// Moves between blanks on "Small steps, taken daily, carry a patient walker ...": row 0 has its
// blanks at columns 2, 6 and 9 (a, s, p), row 1 at 1, 4 and 8 (a, n, i), row 2 at 0 and 3 (c, r);
// rows are centred in 14 columns, so row 0 and 1 start one column in, row 2 three and a half.
TEST(Keys, ArrowsAndTabMoveTheSelectionBetweenBlanks) {
    struct Move {
        const char* key;
        INDEX selected;  // after the key
    };
    struct Case {
        const char* what;
        bool fillTheAs;  // the a group filled first, so Tab passes it by
        std::vector<Move> moves;
    };
    // The first key selects {0, 2}, as nothing is selected yet. Down then compares places on
    // screen: {0, 2} stands at 3, and row 1 has blanks at 2, 5 and 9, so {1, 1} is nearest. From
    // there, at 2, row 2 offers 3.5 and 6.5, which gives {2, 0}. Up from 3.5 is a tie between 2
    // and 5, and the left one, {1, 1}, is expected.
    const std::vector<Case> cases = {
        {"right and left in reading order, across the row's end, not past the first",
         false,
         {{"Right", {0, 2}},
          {"Right", {0, 6}},
          {"Right", {0, 9}},
          {"Right", {1, 1}},
          {"Left", {0, 9}},
          {"Left", {0, 6}},
          {"Left", {0, 2}},
          {"Left", {0, 2}}}},
        {"down and up to the nearest blank across, not past the top",
         false,
         {{"Down", {0, 2}},
          {"Down", {1, 1}},
          {"Down", {2, 0}},
          {"Up", {1, 1}},
          {"Up", {0, 2}},
          {"Up", {0, 2}}}},
        {"Tab to the next group with an empty blank, Shift+Tab back round the end",
         true,
         {{"Tab", {0, 6}}, {"Tab", {0, 9}}, {"Shift+Tab", {0, 6}}, {"Shift+Tab", {6, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected positions belong to the level at index 2, so they must change along with
        // its text or its blanks.
        auto g = BootGame(1, 2);
        // With a filled, Tab goes to s at {0, 6} and p at {0, 9}. Shift+Tab returns to s, then
        // passes a by and wraps round to {6, 3}.
        if (c.fillTheAs) {
            Press(*g, "letter_0_2");
            ASSERT_TRUE(g->Key("a"));
        }
        for (const Move& m : c.moves) {
            SCOPED_TRACE(m.key);
            ASSERT_TRUE(g->Key(m.key));
            const INDEX at = GameSceneCG::Inst->lastIndex;
            EXPECT_EQ(at.i, m.selected.i);
            EXPECT_EQ(at.j, m.selected.j);
            // The selection shows as a tap's does: the whole group in the focus look.
            const nlohmann::json state = g->State();
            for (const auto& cell : state["board"]["cells"]) {
                if (cell["row"] == m.selected.i && cell["column"] == m.selected.j) {
                    EXPECT_EQ(cell["look"], "focus");
                }
            }
        }
    }
    {
        SCOPED_TRACE("a move makes the touch sound of a tap and waits for the gate");
        auto g = BootGame(1, 2);
        ASSERT_TRUE(g->Key("Right"));
        auto names = g->Sound().Names();
        EXPECT_EQ(names.size(), 1u);
        OpenMenu(*g);
        ASSERT_TRUE(g->Key("Right"));
        // Still the column the first Right selected; a move let through under the menu would have
        // gone on to 6.
        EXPECT_EQ(GameSceneCG::Inst->lastIndex.j, 2);
    }
}

// A level played from the keyboard alone: Tab to each group, its letter typed, Enter through
// the quotation; then "Sorry !" closed with Escape leaves its marks.
TEST(Keys, ALevelFromTheKeyboardAlone) {
    auto g = BootGame(1, 2);
    // One round fills one group. The bound of 40 ends the loop if keys stop filling blanks, and
    // the check for the quotation panel then fails.
    for (int guard = 0; guard < 40 && GameSceneCG::Inst->CountUnFilled() > 0; ++guard) {
        ASSERT_TRUE(g->Key("Tab"));
        const INDEX at = GameSceneCG::Inst->lastIndex;
        // There must be a selection before its cell is read on the next line.
        ASSERT_GE(at.i, 0);
        ASSERT_TRUE(g->Key(Lower(GameSceneCG::Inst->GetCell(at.i, at.j)->letter)));
    }
    g->Wait(3.1);
    ASSERT_TRUE(Shown(*g, "canvasCG"));
    ASSERT_TRUE(g->Key("Enter"));
    g->Wait(0.5);
    EXPECT_TRUE(Shown(*g, "canvasSS"));
    // BootGame stored level 2 here, so finishing the level has moved the pack on by one.
    EXPECT_EQ(g->Prefs().GetInt("0_EASY"), 3);
}

TEST(Keys, EscapeClosesTheSorryAlertAsCloseDoesAndTheWrongTilesAreMarked) {
    auto g = BootGame(1, 1);  // three groups, one blank each
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(g->Key("Tab"));
        // Has to follow Tab, since the wrong letter is chosen from the options of the blank just
        // selected. A wrong letter still occupies its blank, so the next Tab goes on to another
        // group and the third letter fills the board.
        ASSERT_TRUE(g->Key(NotTheLetter(*g)));
    }
    g->Wait(0.2);
    ASSERT_TRUE(Shown(*g, "canvasAlert"));
    ASSERT_TRUE(g->Key("Escape"));
    g->Wait(0.2);
    EXPECT_FALSE(Shown(*g, "canvasAlert"));
    EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
    EXPECT_TRUE(TouchAllowed());
    const nlohmann::json state = g->State();
    int wrong = 0;
    for (const auto& cell : state["board"]["cells"]) {
        // Counts a cell whose marks are exactly this one entry; a further mark beside it would
        // leave the cell out.
        wrong += cell["marks"] == nlohmann::json::array({"wrong"}) ? 1 : 0;
    }
    // Three groups of one blank, all filled wrongly, give 3, and the marks outlast the closed
    // alert.
    EXPECT_EQ(wrong, 3);
}

}  // namespace
}  // namespace qm::test
