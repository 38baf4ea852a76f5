// Scenario helpers: the real game on the headless runtime with our own small level files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "board/GameSceneCG.h"
#include "game/GameRegistry.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "progress/Common.h"
#include "screens/GameScene.h"

namespace qm::test {

inline HeadlessOptions GameOptions() {
    HeadlessOptions o;
    o.dataRoot = QM_GAME_TEST_DATA;
    o.seed = 7;
    return o;
}

inline void Register(Runtime& rt, Services&) {
    RegisterGame(rt);
}

// A game booted on its first scene (the splash) or on a named one.
inline std::unique_ptr<HeadlessGame> Boot(HeadlessOptions o = GameOptions()) {
    auto g = std::make_unique<HeadlessGame>(std::move(o));
    EXPECT_TRUE(g->Boot(Register));
    return g;
}

inline GameObject& Obj(HeadlessGame& g, std::string_view path) {
    GameObject* o = g.GetRuntime().Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) {
        throw std::runtime_error("no object " + std::string(path));
    }
    return *o;
}

inline std::string TextOf(HeadlessGame& g, std::string_view path) {
    Text* t = Obj(g, path).GetComponent<Text>();
    return t ? t->text : "<no text>";
}

inline bool Shown(HeadlessGame& g, std::string_view path) {
    GameObject* o = g.GetRuntime().Find(path);
    return o && o->ActiveInHierarchy();
}

inline void Press(HeadlessGame& g, std::string_view path) {
    std::string err;
    ASSERT_TRUE(g.Press(path, &err)) << err;
}

inline int Clicks(HeadlessGame& g) {
    auto names = g.Sound().Names();
    return static_cast<int>(std::count(names.begin(), names.end(), "click"));
}

inline bool Logged(HeadlessGame& g, std::string_view text) {
    return g.Logs().Contains(text);
}

inline int CountLogged(HeadlessGame& g, std::string_view text) {
    int n = 0;
    for (const auto& l : g.Logs().Lines()) {
        n += l.text == text ? 1 : 0;
    }
    return n;
}

inline bool TouchAllowed() {
    return GameScene::Inst && GameScene::Inst->touchAllowed;
}

// Stores what the pack list would before opening the game screen of pack p (first play done,
// so no guide is in the way) and boots straight into it.
inline std::unique_ptr<HeadlessGame> BootGame(int pack, int level, int coins = 0,
                                              bool firstPlayDone = true,
                                              HeadlessOptions o = GameOptions()) {
    o.scene = "GameScene";
    auto g = std::make_unique<HeadlessGame>(std::move(o));
    Preferences& p = g->Prefs();
    static const char* packs[] = {"MAVREN", "EASY", "MEDIUM", "HARD", "EXPERT"};
    p.SetInt("CURRENT_GAME_ID", 0);
    p.SetInt("CURRENT_PACK", pack);
    p.SetString("CURR_DATA_DIR", std::string("Data/CG/") + packs[pack] + "/lst_");
    p.SetString("LAST_SCENE", "LevelPackScene");
    p.SetInt(std::string("0_") + packs[pack], level);
    p.SetInt("TOTAL_COIN", coins);
    if (firstPlayDone) {
        p.SetInt("FIRST_PLAY_0", 1);
    }
    EXPECT_TRUE(g->Boot(Register));
    g->Frame();
    return g;
}

// Solves the board as a player would: select each unfilled blank, pick its letter in the bar.
inline void SolveBoard(HeadlessGame& g) {
    for (int guard = 0; guard < 100; ++guard) {
        GameSceneCG* cg = GameSceneCG::Inst.Get();
        ASSERT_NE(cg, nullptr);
        auto unfilled = cg->GetLstOfUnFilled();
        if (unfilled.empty()) {
            return;
        }
        const LetterInfo& cell = cg->letterInfoLst[static_cast<std::size_t>(unfilled[0].i)]
                                                  [static_cast<std::size_t>(unfilled[0].j)];
        std::string letter = cell.letter;
        std::transform(letter.begin(), letter.end(), letter.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        Press(g, "letter_" + std::to_string(unfilled[0].i) + "_" + std::to_string(unfilled[0].j));
        Press(g, "optFrame/letter_" + letter);
        g.Frame();
    }
    FAIL() << "the board did not fill";
}

// Solves the level, waits for the quote-info panel and confirms it.
inline void CompleteLevel(HeadlessGame& g) {
    SolveBoard(g);
    g.Wait(3.1);
    ASSERT_TRUE(Shown(g, "canvasCG"));
    Press(g, "canvasCG/btnOK");
    g.Frame();
}

}  // namespace qm::test
