// The solving aids on the headless game, read from the state dump as a script would: doubled
// letters, marked mistakes, used and given option letters, letter counts and a hint's own mark.
#include <set>

#include "GameTestKit.h"
#include "progress/AidSettings.h"

namespace qm::test {
namespace {

using Marks = std::set<std::string>;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The first blank (state Hide or FilledByPlayer) of each plain letter, in reading order.
std::vector<const LetterInfo*> Groups() {
    // The pointers lead into the live board, so they show each later fill without a new call, but
    // they are good only as long as that board is. Letters are compared without case: a capital
    // and a small t make one group. Cells that a hint has revealed are passed over like those
    // given from the start.
    std::vector<const LetterInfo*> out;
    for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
        for (const LetterInfo& c : row) {
            if (c.bitInfo != Hide && c.bitInfo != FilledByPlayer) {
                continue;
            }
            bool seen = false;
            for (const LetterInfo* o : out) {
                seen = seen || Lower(o->letter) == Lower(c.letter);
            }
            if (!seen) {
                out.push_back(&c);
            }
        }
    }
    return out;
}

// Row first, then column, both counted from 0.
std::string TileOf(const LetterInfo& c) {
    return "letter_" + std::to_string(c.i) + "_" + std::to_string(c.j);
}

// `l` must be in lower case, and the cell must have an option list, which is dereferenced
// unchecked. The level builder gives one to hidden cells only.
bool Offers(const LetterInfo& c, const std::string& l) {
    for (const std::string& o : *c.optLst) {
        if (Lower(o) == l) {
            return true;
        }
    }
    return false;
}

// A letter both groups offer and neither hides (so it is wrong for both).
std::string WrongForBoth(const LetterInfo& a, const LetterInfo& b) {
    // Takes the first match in the order of `a`'s options, so one board gives the same letter each
    // time. Both groups have to offer it, or the second fill would find no key to press.
    for (const std::string& o : *a.optLst) {
        const std::string l = Lower(o);
        if (Offers(b, l) && l != Lower(a.letter) && l != Lower(b.letter)) {
            return l;
        }
    }
    // Only records the failure; the empty string is returned after it and the caller goes on.
    ADD_FAILURE() << "no common wrong option";
    return "";
}

// A wrong letter the group offers, other than `not_`.
std::string WrongFor(const LetterInfo& a, const std::string& not_ = "") {
    // Pass the letter now in the group as `not_` when a refill has to be a real change. Without it
    // the first wrong option is returned each time, which may be the one already there.
    for (const std::string& o : *a.optLst) {
        const std::string l = Lower(o);
        if (l != Lower(a.letter) && l != not_) {
            return l;
        }
    }
    return "";
}

// Selects the blank, then presses the key. `letter` is one lower-case letter; the key's name may
// carry it as a capital, so that is tried when the first name is refused. A failed ASSERT leaves
// only this helper, and the test carries on.
void Fill(HeadlessGame& g, const LetterInfo& c, const std::string& letter) {
    Press(g, TileOf(c));
    std::string err;
    if (!g.Press("optFrame/letter_" + letter, &err)) {
        ASSERT_TRUE(g.Press(
            "optFrame/letter_" + std::string(1, static_cast<char>(std::toupper(letter[0]))), &err))
            << err;
    }
    g.Frame();
}

// The tile is pressed first because the clear button works on the selected blank. One selected
// tile is enough for the whole group.
void ClearGroup(HeadlessGame& g, const LetterInfo& c) {
    Press(g, TileOf(c));
    Press(g, "botFrame/btnClear");
    g.Wait(0.2);
}

// As a set, so neither the order of the marks in the dump nor a repeat matters to a comparison.
Marks ToSet(const nlohmann::json& a) {
    Marks m;
    for (const auto& s : a) {
        m.insert(s.get<std::string>());
    }
    return m;
}

// Every tile of the group's letter carries these marks (and the dump agrees with itself).
Marks GroupMarks(HeadlessGame& g, const LetterInfo& c) {
    const nlohmann::json board = g.State()["board"];
    // Empty until the first tile is seen, which keeps "no tile of this letter" apart from "tiles
    // without marks".
    std::optional<Marks> out;
    for (const auto& cell : board["cells"]) {
        // Tiles given from the start are skipped; blanks count whether they are empty, filled or
        // revealed by a hint.
        if (Lower(cell["letter"].get<std::string>()) != Lower(c.letter) ||
            cell["bitInfo"] == Show) {
            continue;
        }
        Marks m = ToSet(cell["marks"]);
        if (out) {
            EXPECT_EQ(m, *out) << "tiles of one group differ";
        }
        out = m;
    }
    // A name no tile carries, so a letter that was not found fails the comparison, even one with
    // an empty set.
    return out.value_or(Marks{"<no tile>"});
}

// The marks of the offered key for a letter, or "<not offered>".
Marks KeyMarks(HeadlessGame& g, const std::string& letter) {
    // The dump lists the keys offered for the blank selected now, so the caller presses the tile
    // first. "<not offered>" differs from an offered key without marks, which gives an empty set.
    const nlohmann::json state = g.State();
    for (const auto& o : state["board"]["options"]) {
        if (Lower(o["label"].get<std::string>()) == letter) {
            return ToSet(o["marks"]);
        }
    }
    return {"<not offered>"};
}

TEST(Aids, OneLetterInTwoGroupsMarksBothUntilOneChanges) {
    struct Case {
        const char* what;
        // Ends the pair made by filling groups 0 and 1 with one letter.
        std::function<void(HeadlessGame&, const LetterInfo&, const LetterInfo&, std::string)> end;
    };
    const std::vector<Case> cases = {
        {"the second group refilled with another letter",
         [](HeadlessGame& g, const LetterInfo&, const LetterInfo& b, std::string l) {
             Fill(g, b, WrongFor(b, l));
         }},
        {"the first group cleared", [](HeadlessGame& g, const LetterInfo& a, const LetterInfo&,
                                       std::string) { ClearGroup(g, a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, and the groups are read again, because the old pointers belong
        // to the game that has just ended.
        auto g = BootGame(1, 2);
        auto groups = Groups();
        // The third group is never filled. It is the control that shows the mark stays with the
        // two that share a letter.
        ASSERT_GE(groups.size(), 3u);
        const LetterInfo& a = *groups[0];
        const LetterInfo& b = *groups[1];
        const std::string l = WrongForBoth(a, b);
        Fill(*g, a, l);
        EXPECT_EQ(GroupMarks(*g, a), Marks{});  // one group alone is not doubled
        Fill(*g, b, l);
        EXPECT_EQ(GroupMarks(*g, a), Marks{"doubled"});
        EXPECT_EQ(GroupMarks(*g, b), Marks{"doubled"});
        EXPECT_EQ(GroupMarks(*g, *groups[2]), Marks{});
        // Only one of the two groups is changed here, yet both must lose the mark: the other one's
        // letter is then in a single group again.
        c.end(*g, a, b, l);
        EXPECT_EQ(GroupMarks(*g, a), Marks{});
        EXPECT_EQ(GroupMarks(*g, b), Marks{});
    }
}

// "Wait, then grow." hides a, t and g, one blank each: filling all three ends on "Sorry !".
struct Sorry {
    // Owns the game whose board the pointers in `groups` lead into, so keep the two together.
    std::unique_ptr<HeadlessGame> g;
    std::vector<const LetterInfo*> groups;
};
// Fills each group once, so the board is full and not solved, which brings up the alert. With
// `lastRight` the third letter is right and two stay wrong; without it all three are wrong.
// Leaving out `markSetting` keeps the game's own default. The alert is still open on return, so a
// caller must close it before pressing the board.
Sorry FillAllWrongButLast(bool lastRight, std::optional<int> markSetting = std::nullopt) {
    Sorry s{BootGame(1, 1), {}};
    if (markSetting) {
        s.g->Prefs().SetInt(aids::KEY_MARK_MISTAKES, *markSetting);
    }
    s.groups = Groups();
    EXPECT_EQ(s.groups.size(), 3u);
    for (std::size_t k = 0; k < s.groups.size(); ++k) {
        const LetterInfo& c = *s.groups[k];
        Fill(*s.g, c, k + 1 == s.groups.size() && lastRight ? Lower(c.letter) : WrongFor(c));
    }
    s.g->Wait(0.2);
    EXPECT_TRUE(Shown(*s.g, "canvasAlert"));
    return s;
}

TEST(Aids, WrongTilesAreMarkedOnceTheSorryAlertClosesAndLoseItWhenTheirGroupChanges) {
    {
        SCOPED_TRACE("marks come with the close, only on wrong groups");
        Sorry s = FillAllWrongButLast(true);
        EXPECT_EQ(TextOf(*s.g, "canvasAlert/card/txtTitle"), "Sorry !");
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[0]), Marks{});  // under the alert: nothing yet
        Press(*s.g, "canvasAlert/btnClose");
        s.g->Wait(0.2);
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[0]), Marks{"wrong"});
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[1]), Marks{"wrong"});
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[2]), Marks{});  // filled right
        // ... and drawn: the tile shows its mark's sprite.
        EXPECT_TRUE(Shown(*s.g, TileOf(*s.groups[0]) + "/markWrong"));
        EXPECT_FALSE(Shown(*s.g, TileOf(*s.groups[2]) + "/markWrong"));
        SCOPED_TRACE("a refill ends its group's mark, even with another wrong letter");
        // Excludes the letter already there, so the refill is a change to another wrong letter and
        // the mark cannot have gone because the group became right.
        Fill(*s.g, *s.groups[0], WrongFor(*s.groups[0], Lower(s.groups[0]->fillingLetter)));
        s.g->Wait(0.2);
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[0]), Marks{});
        EXPECT_FALSE(Shown(*s.g, TileOf(*s.groups[0]) + "/markWrong"));
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[1]), Marks{"wrong"});
        if (Shown(*s.g, "canvasAlert")) {  // the board is still full: a second "Sorry !"
            Press(*s.g, "canvasAlert/btnClose");
            s.g->Wait(0.2);
        }
        SCOPED_TRACE("a clear ends it too");
        ClearGroup(*s.g, *s.groups[1]);
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[1]), Marks{});
    }
    {
        SCOPED_TRACE("the setting off: no marks; switched on, the ones still wrong show");
        // The 0 switches the marking off before the first fill, so the alert comes up and is
        // closed without a mark being shown.
        Sorry s = FillAllWrongButLast(false, 0);
        Press(*s.g, "canvasAlert/btnClose");
        s.g->Wait(0.2);
        for (const LetterInfo* c : s.groups) {
            EXPECT_EQ(GroupMarks(*s.g, *c), Marks{});
            EXPECT_FALSE(Shown(*s.g, TileOf(*c) + "/markWrong"));
        }
        Fill(*s.g, *s.groups[0], WrongFor(*s.groups[0], Lower(s.groups[0]->fillingLetter)));
        s.g->Wait(0.2);
        if (Shown(*s.g, "canvasAlert")) {
            Press(*s.g, "canvasAlert/btnClose");
            s.g->Wait(0.2);
        }
        s.g->Prefs().SetInt(aids::KEY_MARK_MISTAKES, 1);
        s.g->Frame();
        // Group 1 still holds the wrong letter it had when the first alert closed. Turning the
        // setting on is enough to show its mark, with no new alert for it.
        EXPECT_TRUE(Shown(*s.g, TileOf(*s.groups[1]) + "/markWrong"));
        EXPECT_EQ(GroupMarks(*s.g, *s.groups[1]), Marks{"wrong"});
    }
}

TEST(Aids, OfferedKeysShowUsedAndGivenLetters) {
    auto g = BootGame(1, 1);  // "Wait, then grow.": w, i, t, h, e, n, r, o show on the board
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);
    const LetterInfo& a = *groups[0];
    const LetterInfo& b = *groups[1];
    const std::string l = WrongForBoth(a, b);
    Fill(*g, a, l);
    Press(*g, TileOf(b));
    // Works out the marks a key should carry. The two are independent, so a letter that shows on
    // the board and is also filled in another group has both.
    auto expected = [&](const std::string& x, bool ownFill) {
        Marks m;
        if (x == l && !ownFill) {
            m.insert("used");
        }
        if (std::string("witheonr").find(x) != std::string::npos) {
            m.insert("given");
        }
        return m;
    };
    for (const std::string& o : *b.optLst) {
        // The blank of `b` is selected here, so `l`, which fills only `a`, counts as used by
        // another group.
        EXPECT_EQ(KeyMarks(*g, Lower(o)), expected(Lower(o), false)) << o;
    }
    SCOPED_TRACE("a group's own fill is not used");
    Press(*g, TileOf(a));
    EXPECT_EQ(KeyMarks(*g, l), expected(l, true));
    SCOPED_TRACE("used keys stay pressable");
    Press(*g, TileOf(b));
    Press(*g, "optFrame/letter_" + l);
    EXPECT_EQ(Lower(GameSceneCG::Inst->GetCell(b.i, b.j)->fillingLetter), l);
}

TEST(Aids, LetterCountsFollowFillsClearsAndHints) {
    auto g = BootGame(1, 2, 150);
    // Finds the entry by cipher letter and gives the group's number of blanks and how many of them
    // are empty. A letter without an entry gives -1 and -1, which no real count equals.
    auto count = [&](const LetterInfo& c) {
        const nlohmann::json state = g->State();
        for (const auto& n : state["board"]["counts"]) {
            if (n["cipher"] == std::string(c.cipherLetter)) {
                return std::pair{n["blanks"].get<int>(), n["empty"].get<int>()};
            }
        }
        return std::pair{-1, -1};
    };
    // The first group with more than one blank.
    const LetterInfo* many = nullptr;
    int size = 0;
    for (const LetterInfo* c : Groups()) {
        int n = 0;
        for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
            for (const LetterInfo& o : row) {
                // Counts hidden cells only, so the size is right only while the board is
                // untouched; this has to run before the first fill.
                n += Lower(o.letter) == Lower(c->letter) && o.bitInfo == Hide ? 1 : 0;
            }
        }
        if (n > 1 && !many) {
            many = c;
            size = n;
        }
    }
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(count(*many), std::pair(size, size));
    Fill(*g, *many, WrongFor(*many));
    // Empty means without a letter, not without the right one: a group of two goes from 2 and 2 to
    // 2 and 0 on a wrong fill, and back to 2 and 2 when cleared.
    EXPECT_EQ(count(*many), std::pair(size, 0));
    ClearGroup(*g, *many);
    EXPECT_EQ(count(*many), std::pair(size, size));
    SCOPED_TRACE("a hint's letters stay counted, not empty, and carry their own mark");
    Press(*g, TileOf(*many));
    Press(*g, "botFrame/btnHint");
    g->Wait(0.2);
    // Confirms the purchase, which the 150 coins given at the start pay for. The wait after it
    // gives the reveal time to reach the whole group.
    Press(*g, "canvasAlert/btnOk");
    g->Wait(1.2);
    EXPECT_EQ(count(*many), std::pair(size, 0));
    const nlohmann::json state = g->State();
    for (const auto& cell : state["board"]["cells"]) {
        if (Lower(cell["letter"].get<std::string>()) == Lower(many->letter) &&
            cell["bitInfo"] != Show) {
            EXPECT_EQ(ToSet(cell["marks"]), Marks{"revealed"});
        }
    }
}

// The strip of counts: one tap on the blanks-left counter or the "#" key, in step with the board,
// closed by a tap on it or Escape; the touch gate never moves.
TEST(Aids, TheCountsStripOpensInOneTapOrKeyAndFollowsTheBoard) {
    auto g = BootGame(1, 1);  // three cipher letters, one blank each
    auto cellText = [&](int k, const char* label) {
        return TextOf(*g, "canvasCounts/count_" + std::to_string(k) + "/" + label);
    };
    Press(*g, "topFrame/btnCounts");
    ASSERT_TRUE(Shown(*g, "canvasCounts"));
    EXPECT_TRUE(TouchAllowed());
    EXPECT_TRUE(Shown(*g, "canvasCounts/count_2"));
    // Cells are numbered from 0, so three letters use count_0 to count_2 and the next one must
    // stay hidden.
    EXPECT_FALSE(Shown(*g, "canvasCounts/count_3"));
    const nlohmann::json state = g->State();
    const auto& counts = state["board"]["counts"];
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(cellText(0, "txtLetter"), counts[0]["cipher"]);
    EXPECT_EQ(cellText(0, "txtBlanks"), "\u00d71");
    EXPECT_EQ(cellText(0, "txtEmpty"), "1 left");
    Press(*g, "canvasCounts");
    EXPECT_FALSE(Shown(*g, "canvasCounts"));
    ASSERT_TRUE(g->Key("#"));
    ASSERT_TRUE(Shown(*g, "canvasCounts"));
    // A fill while it is open: its letter's count follows.
    const LetterInfo* first = nullptr;
    // The group is found by its cipher letter, because the order of the strip need not be the
    // reading order of the board.
    for (const LetterInfo* c : Groups()) {
        if (std::string(c->cipherLetter) == counts[0]["cipher"]) {
            first = c;
        }
    }
    ASSERT_NE(first, nullptr);
    Fill(*g, *first, WrongFor(*first));
    // The letter's only blank is filled, so none is left and the text turns from "1 left" to
    // "done", though the letter is wrong.
    EXPECT_EQ(cellText(0, "txtEmpty"), "done");
    ASSERT_TRUE(g->Key("Escape"));
    EXPECT_FALSE(Shown(*g, "canvasCounts"));
    // Escape must close the strip and nothing more; the player stays on the game screen.
    EXPECT_EQ(g->GetRuntime().CurrentSceneName(), "GameScene");
}

}  // namespace
}  // namespace qm::test
