// A small game screen of our own for the board's scenarios: the frame's fields the board uses,
// the game screen controller, the sound object, the board and its templates, on a headless game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/GameSceneCG.h"
#include "board/TouchToFill.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/AudioPlay.h"
#include "progress/Common.h"
#include "screens/Alert.h"
#include "screens/CGInfo.h"
#include "screens/GameFace.h"
#include "screens/GameScene.h"

namespace qm::boardtest {

// Turns a line of text into a playable board and drives it from tests. A test writes the level
// with LevelText, files it with OneLevel and hands it to BoardGame, whose constructor fills the
// preferences, boots the game with BuildScene as its scene and runs one frame. After that the
// helpers press tiles and options as a player would, and read the result back through the game's
// shared instances, its sound names and its log. Common holds a single preferences pointer, so
// keep one BoardGame alive at a time.
inline constexpr const char* kDataDir = "Data/CG/TEST/lst_";

// A level file: the letters listed in `hidden` (lower case) start blank, every other character
// starts shown.
inline std::string LevelText(const std::string& topic, const std::string& author,
                             const std::string& content, const std::string& hidden) {
    // Words are joined by '/', characters by '_', and each character is followed by its flag: "HI,
    // BOB" with "hb" hidden gives H_0_I_1_,_1/B_0_O_1_B_0.
    std::string codes;
    bool firstWord = true;
    std::size_t start = 0;
    // The <= lets an empty last word through: "A " ends as A_1/, and empty content makes one pass
    // that adds no codes. The last word moves start to size + 1, which ends the loop.
    while (start <= content.size()) {
        std::size_t end = content.find(' ', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        if (!firstWord) {
            codes += '/';
        }
        firstWord = false;
        for (std::size_t k = start; k < end; ++k) {
            const char ch = content[k];
            // Folded only for the comparison; the codes keep the character's own case. A capital
            // in `hidden` would therefore match nothing.
            const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
            const bool blank =
                lower >= 'a' && lower <= 'z' && hidden.find(lower) != std::string::npos;
            if (k > start) {
                codes += '_';
            }
            codes += std::string(1, ch) + "_" + (blank ? "0" : "1");
        }
        start = end + 1;
    }
    return topic + "\n" + author + "\n" + content + "\n\n" + codes + "\n";
}

struct SceneOptions {
    float optY = 110;  // the option bar's centre, reference pixels from the bottom
    // The bar is laid out as two rows of eight, so 16 fills it.
    int optButtons = 16;
    int level = 0;           // stored as the pack's current level
    Vec2 tilePx{100, 100};   // pixel size of the tile sprites
    Vec2 cipherPx{100, 60};  // pixel size of the cipher-letter sprite
};

// LookOf hands this name back, so looks that a test must tell apart need different names; the
// picture is the same grey box for all.
inline ImageRef Look(const std::string& name, Vec2 px) {
    return MakeBoxImage(name, px.x, px.y, {200, 200, 200, 255});
}

// Builds the game screen of the scenarios.
inline void BuildScene(Runtime& rt, const SceneOptions& o) {
    auto clip = [](const char* name) {
        auto c = std::make_shared<SoundClip>();
        c->name = name;
        return SoundRef(c);
    };
    GameObject& audio = rt.CreateObject("AudioPlay");
    audio.AddComponent<SoundSource>();
    audio.AddComponent<AudioPlay>(clip("click"), clip("cellTouch"), clip("touch"));

    // The label sits on a child object, which is why TileLabel searches the tile's children.
    // Templates made with label false have no text to read.
    auto tileTemplate = [&](const char* name, const char* look, Vec2 px, bool label) {
        GameObject& t = rt.CreateTemplate(name);
        t.AddComponent<Sprite>(Look(look, px), 1);
        if (label) {
            rt.CreateObject("label", &t).AddComponent<WorldText>("", 50).sortOrder = 2;
        }
        return &t;
    };
    GameObject* letter = tileTemplate("letterTemplate", "letter", o.tilePx, true);
    GameObject* fill = tileTemplate("letterFillTemplate", "blank", o.tilePx, true);
    // Of the templates built here, only the blank one gets a press area and TouchToFill.
    fill->GetComponent<Sprite>()->pressArea = true;
    fill->AddComponent<TouchToFill>();
    GameObject* focus = tileTemplate("letterFillFocusTemplate", "focus", o.tilePx, false);
    GameObject* cipher = tileTemplate("letterCipherTemplate", "cipher", o.cipherPx, true);
    GameObject* opt = tileTemplate("optLetterTemplate", "optIdle", {80, 80}, false);
    GameObject* optFocus = tileTemplate("optLetterFocusTemplate", "optOffer", {80, 80}, false);

    GameObject& board = rt.CreateObject("board");
    auto& cg = board.AddComponent<GameSceneCG>();
    cg.letterTemplate = letter;
    cg.letterFillTemplate = fill;
    cg.letterFillFocusTemplate = focus;
    cg.letterCipherTemplate = cipher;
    cg.optLetterTemplate = opt;
    cg.optLetterFocusTemplate = optFocus;

    // Created after the board, because controllerLst takes the board's address.
    GameObject& sceneObj = rt.CreateObject("GameScene");
    sceneObj.AddComponent<GameScene>().controllerLst = {&board};

    GameObject& canvas = rt.CreateObject("canvas");
    canvas.AddComponent<Widget>().fillScreen = true;
    auto text = [&](const char* name, GameObject& parent, Vec2 pos) {
        GameObject& t = rt.CreateObject(name, &parent);
        t.AddComponent<Widget>(pos, Vec2{300, 60});
        return &t.AddComponent<Text>("", 30);
    };
    // The caption is a child named Text and starts empty; OptLabel reads it from there. The whole
    // object is returned, so callers can reach its Image as well as its Button.
    auto button = [&](const char* name, GameObject& parent, Vec2 pos, Vec2 size) {
        GameObject& b = rt.CreateObject(name, &parent);
        b.AddComponent<Widget>(pos, size);
        b.AddComponent<Image>(Look("button", size));
        b.AddComponent<Button>();
        GameObject& l = rt.CreateObject("Text", &b);
        l.AddComponent<Widget>(Vec2{0, 0}, size);
        l.AddComponent<Text>("", 30);
        return &b;
    };

    GameObject& faceObj = rt.CreateObject("GameFace", &canvas);
    auto& face = faceObj.AddComponent<GameFace>();

    GameObject& optFrame = rt.CreateObject("optFrame", &canvas);
    // Anchored to the middle of the bottom edge: with optY 110 and a height of 180 the bar reaches
    // from 20 to 200.
    optFrame.AddComponent<Widget>(Vec2{0, o.optY}, Vec2{750, 180}, Vec2{0.5f, 0});
    optFrame.SetActive(false);  // the board shows it
    for (int k = 0; k < o.optButtons; ++k) {
        // Columns are 88 apart for buttons 80 wide, so x runs from -330 to 286. Button 9 falls in
        // column 1 of the second row, at (-242, -45).
        const float x = -330.0f + 88.0f * static_cast<float>(k % 8);
        const float y = k < 8 ? 45.0f : -45.0f;
        GameObject* b = button(("opt" + std::to_string(k)).c_str(), optFrame, {x, y}, {80, 80});
        b->GetComponent<Image>()->sprite = opt->GetComponent<Sprite>()->image;
    }
    face.optFrame = &optFrame;
    face.txtCount = text("txtCount", canvas, {0, 600});
    face.txtLevel = text("txtLevel", canvas, {-200, 600});
    face.txtDetail = text("txtDetail", canvas, {-200, 560});
    face.txtTotalCoin = text("txtTotalCoin", canvas, {250, 600});
    face.btnClear = button("btnClear", canvas, {300, -600}, {90, 60})->GetComponent<Button>();
    face.btnHelp = button("btnHelp", canvas, {200, -600}, {90, 60})->GetComponent<Button>();

    // Panels start closed, so a test can take ActiveSelf turning true as the sign that one has
    // opened.
    auto panel = [&](const char* name) {
        GameObject& p = rt.CreateObject(name, &canvas);
        p.AddComponent<Widget>().fillScreen = true;
        p.AddComponent<Panel>().hasBackground = true;
        p.SetActive(false);
        return &p;
    };
    GameObject* alertObj = panel("canvasAlert");
    auto& alert = alertObj->AddComponent<Alert>();
    alert.txtTitle = text("txtTitle", *alertObj, {0, 200});
    alert.txtContent = text("txtContent", *alertObj, {0, 100});
    alert.txtContentFull = text("txtContentFull", *alertObj, {0, 0});
    alert.txtBot = text("txtBot", *alertObj, {0, -100});
    alert.btnClose = button("btnClose", *alertObj, {250, 300}, {80, 80})->GetComponent<Button>();
    alert.btnOk = button("btnOk", *alertObj, {0, -250}, {200, 80})->GetComponent<Button>();
    face.canvasAlert = alertObj;

    GameObject* cgObj = panel("canvasCG");
    auto& info = cgObj->AddComponent<CGInfo>();
    // The alert has a txtContent too; the parent panel keeps the two apart.
    info.txtContent = text("txtContent", *cgObj, {0, 100});
    info.txtAuthor = text("txtAuthor", *cgObj, {0, 0});
    info.btnOK = button("btnOK", *cgObj, {0, -200}, {200, 80})->GetComponent<Button>();
    face.canvasCG = cgObj;
    face.canvasSS = panel("canvasSS");
    face.canvasControl = panel("canvasControl");
    face.canvasCG_GuideHandGuesture = panel("canvasCG_GuideHandGuesture");
}

// One game screen on a headless game, with the level files given.
class BoardGame {
  public:
    explicit BoardGame(TextResources::FileMap files, SceneOptions o = {}, HeadlessOptions h = {})
        : BoardGame(nullptr, std::move(files), o, std::move(h)) {}
    // The level files come from resources, which outlive the game.
    explicit BoardGame(TextResources& resources, SceneOptions o = {}, HeadlessOptions h = {})
        : BoardGame(&resources, {}, o, std::move(h)) {}
    // The body runs before the members are destroyed, so Common lets go of the preferences while
    // game_ still exists.
    ~BoardGame() { Common::SetPrefs(nullptr); }

    HeadlessGame& Game() { return game_; }
    Runtime& Rt() { return game_.GetRuntime(); }
    GameSceneCG& Board() { return *GameSceneCG::Inst; }
    GameFace& Face() { return *GameFace::Inst; }
    bool TouchAllowed() { return GameScene::Inst->touchAllowed; }

    LetterInfo& Cell(int i, int j) { return *Board().GetCell(i, j); }
    // Looks the object up from the cell's current id on each call, so the result follows the cell
    // if its id changes. An inst of 0 means the cell has no tile.
    GameObject* Tile(int i, int j) { return Rt().FindById(Cell(i, j).inst); }
    std::string TileLabel(int i, int j) {
        return Tile(i, j)->GetComponentInChildren<WorldText>(true)->text;
    }
    // Which template's image the tile shows.
    std::string LookOf(int i, int j) {
        const ImageRef& img = Tile(i, j)->GetComponent<Sprite>()->image;
        return img ? img->name : std::string();
    }

    void PressTile(int i, int j) {
        std::string error;
        // A failed ASSERT returns from this helper only; the test that called it runs on.
        ASSERT_TRUE(game_.Press(Tile(i, j)->Name(), &error)) << error;
    }
    // Clicks the option button that offers `letter` (as held in the option list).
    void Choose(const std::string& letter) {
        std::string error;
        // Finds the button by its letter and not by its place: the options built as opt0, opt1 and
        // so on must carry their letter_ names by now, or the press fails.
        ASSERT_TRUE(game_.Press("optFrame/letter_" + letter, &error)) << error;
    }
    Button& OptButton(int k) { return *Board().btnOptLst[static_cast<std::size_t>(k)]; }
    std::string OptLabel(int k) {
        return OptButton(k).GetGameObject().GetComponentInChildren<Text>(true)->text;
    }
    std::vector<std::string> Sounds() { return game_.Sound().Names(); }
    bool Logged(const std::string& line) {
        for (const LogLine& l : game_.Logs().Lines()) {
            // The whole line has to be equal, so "Done" does not find "Done.".
            if (l.text == line) {
                return true;
            }
        }
        return false;
    }
    // Every text shown in a panel, joined by "|".
    std::string PanelTexts(const Ref<GameObject>& panel) {
        std::string out;
        Rt().ForEachObject([&](GameObject& o) {
            // Climbs from the object towards the root. An object counts if the climb meets the
            // panel, the panel itself included, and the break keeps its text from being added
            // twice.
            for (GameObject* p = &o; p; p = p->Parent()) {
                if (p == panel.Get()) {
                    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty()) {
                        out += (out.empty() ? "" : "|") + t->text;
                    }
                    break;
                }
            }
        });
        return out;
    }

  private:
    // Both public constructors end here; null resources means the level files passed in are used.
    // The preferences are written before Boot, so the scene finds them when it is built.
    BoardGame(TextResources* resources, TextResources::FileMap files, SceneOptions o,
              HeadlessOptions h)
        : res_(TextResources::FromMap(std::move(files))),
          resources_(resources ? resources : &res_),
          game_(Options(std::move(h))) {
        Common::SetPrefs(&game_.Prefs());
        Preferences& p = game_.Prefs();
        p.SetString(Common::KEY_CURR_DATA_DIR, kDataDir);
        p.SetInt(Common::KEY_CURRENT_GAME_ID, 0);
        p.SetInt(Common::KEY_CURRENT_PACK, 1);
        // The ids 0 and 1 must match the game and pack stored just above, or the level goes under
        // a key that does not belong to the current pack.
        p.SetInt(Common::GetKeyCurrLevel(0, 1), o.level);
        p.SetInt(Common::GetKeyFirstPlayStr(0), 1);  // no first-play guide over the board
        p.SetInt(Common::KEY_TOTAL_COIN, 1000);
        p.SetString(Common::KEY_LAST_SCENE, "GameScene");
        const bool booted = game_.Boot([this, o](Runtime& rt, Services& s) {
            s.resources = resources_;
            // The builder keeps its own copy of the options, so it does not depend on this
            // constructor's argument still being there when the scene is built.
            rt.RegisterScene("GameScene", [o](Runtime& r) { BuildScene(r, o); });
        });
        // ASSERT cannot be used in a constructor, so a failed boot is recorded and construction
        // goes on.
        EXPECT_TRUE(booted);
        // One frame runs here, so a test's first look at the board comes after the scene has had a
        // frame.
        game_.Frame();
    }

    // Static, so it can run in the initializer list before game_ exists. It replaces any scene the
    // caller set and keeps the other options, such as reduceMotion.
    static HeadlessOptions Options(HeadlessOptions h) {
        h.scene = "GameScene";
        return h;
    }
    TextResources res_;  // outlives the game that reads it
    // Points at res_ or at the caller's object, so it is not null; it owns neither.
    TextResources* resources_;
    HeadlessGame game_;
};

// Positions of the cells holding `letter` (either case) in one of the given states.
inline std::vector<INDEX> CellsOf(GameSceneCG& board, char letter, std::vector<int> states) {
    // Cells come out in the order of the board's rows, so front() is the first match. An empty
    // `states` gives an empty result.
    std::vector<INDEX> out;
    for (const auto& row : board.letterInfoLst) {
        for (const LetterInfo& c : row) {
            bool stateOk = false;
            for (int s : states) {
                stateOk = stateOk || c.bitInfo == s;
            }
            // The size check comes first, so an empty string is not indexed. Then | 0x20 turns 'A'
            // (0x41) into 'a' (0x61); only the cell's side is folded, so pass `letter` in lower
            // case.
            if (stateOk && c.letter.size() == 1 && (c.letter[0] | 0x20) == letter) {
                out.push_back({c.i, c.j});
            }
        }
    }
    return out;
}

// Level 3 is filed as Data/CG/TEST/lst_3.txt. Give SceneOptions::level the same number; both
// default to 0.
inline TextResources::FileMap OneLevel(const std::string& text, int level = 0) {
    return {{std::string(kDataDir) + std::to_string(level) + ".txt", text}};
}

}  // namespace qm::boardtest
