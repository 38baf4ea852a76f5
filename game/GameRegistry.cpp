// The game's three scenes laid out in code (reference pixels of a column 750 wide and 1334 or
// more high), and their registration on a runtime.
#include "game/GameRegistry.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "ads/AdvertObjects.h"
#include "board/BoardAccess.h"
#include "board/GameSceneCG.h"
#include "board/TouchToFill.h"
#include "camera/Zoom.h"
#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "progress/AudioPlay.h"
#include "progress/Common.h"
#include "progress/Settings.h"
#include "progress/Stats.h"
#include "puzzle/Aids.h"
#include "puzzle/BoardGeometry.h"
#include "screens/Alert.h"
#include "screens/Art.h"
#include "screens/CGInfo.h"
#include "screens/Control.h"
#include "screens/GameFace.h"
#include "screens/GameScene.h"
#include "screens/GuideCG.h"
#include "screens/KeyShortcuts.h"
#include "screens/LetterCounts.h"
#include "screens/LevelPackScene.h"
#include "screens/Look.h"
#include "screens/Narrator.h"
#include "screens/PackDetail.h"
#include "screens/SettingsPanel.h"
#include "screens/Sounds.h"
#include "screens/StartScene.h"
#include "screens/StatsPanel.h"
#include "screens/Success.h"
#include "screens/TxtFloatUp.h"

namespace qm {

namespace {

// --- small layout kit ---

// Everything is laid out in the game's column, 750 reference pixels wide and as high as the
// window makes it (1334 on the reference shape): the bars keep to its top and bottom edges, the
// board takes what lies between, and the content keeps a small margin inside it.
constexpr float kContentWidth = kRefWidth - 12;
// The smallest text of the frame: 12 CSS pixels on a phone 360 CSS pixels wide, where the column
// is 360 wide (reference pixels are 0.48 CSS pixels there).
constexpr float kLeastFontSize = 26.0f;

GameObject& Box(Runtime& rt, GameObject* parent, std::string name, Vec2 pos, Vec2 size,
                Vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = rt.CreateObject(std::move(name), parent);
    o.AddComponent<Widget>(pos, size, anchor);
    return o;
}

Text& Label(Runtime& rt, GameObject& parent, std::string name, Vec2 pos, Vec2 size,
            std::string text, float fontSize, Color32 color, Vec2 anchor = {0.5f, 0.5f},
            TextAlign align = {}) {
    GameObject& o = Box(rt, &parent, std::move(name), pos, size, anchor);
    Text& t = o.AddComponent<Text>(std::move(text), fontSize);
    t.color = color;
    t.align = align;
    return t;
}

Image& Picture(Runtime& rt, GameObject& parent, std::string name, Vec2 pos, Vec2 size, ImageRef img,
               Vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = Box(rt, &parent, std::move(name), pos, size, anchor);
    Image& i = o.AddComponent<Image>(std::move(img));
    i.raycastTarget = false;  // pictures never swallow presses meant for the board
    return i;
}

// A button: its face image, an optional icon and an optional caption.
Button& MakeButton(Runtime& rt, GameObject& parent, std::string name, Vec2 pos, Vec2 size,
                   ImageRef face, std::string caption = {}, ImageRef icon = nullptr,
                   Vec2 anchor = {0.5f, 0.5f}, float fontSize = 30) {
    // Dark captions on the light gold face, white on the darker ones: both read at a glance.
    const Color32 ink = face == art::Pill(art::kGold) ? art::kInk : art::kWhite;
    GameObject& o = Box(rt, &parent, std::move(name), pos, size, anchor);
    o.AddComponent<Image>(std::move(face));
    Button& b = o.AddComponent<Button>();
    float iconSize = std::min(size.y * 0.62f, 56.0f);
    if (icon && !caption.empty()) {
        Picture(rt, o, "icon", {0, size.y * 0.14f}, {iconSize * 0.8f, iconSize * 0.8f}, icon);
        Label(rt, o, "caption", {0, -size.y * 0.26f}, {size.x, size.y * 0.4f}, caption,
              std::max(kLeastFontSize, fontSize * 0.7f), ink);
    } else if (icon) {
        Picture(rt, o, "icon", {0, 0}, {iconSize, iconSize}, icon);
    } else if (!caption.empty()) {
        Label(rt, o, "caption", {0, 0}, size, caption, fontSize, ink);
    }
    return b;
}

// A modal panel: a shade over the whole screen (blocking presses) and a card in the middle.
// Starts hidden. Returns the card.
GameObject& ModalPanel(Runtime& rt, GameObject& parent, std::string name, Vec2 cardSize,
                       GameObject** panelOut) {
    GameObject& panel = rt.CreateObject(std::move(name), &parent);
    panel.AddComponent<Widget>().fillScreen = true;
    Panel& p = panel.AddComponent<Panel>();
    p.hasBackground = true;
    p.background = art::kShade;
    GameObject& card = Box(rt, &panel, "card", {0, 0}, cardSize);
    card.AddComponent<Image>(art::Card());
    panel.SetActive(false);
    *panelOut = &panel;
    return card;
}

void Backdrop(Runtime& rt) {
    GameObject& bg = rt.CreateObject("backdrop");
    bg.AddComponent<Sprite>(art::Backdrop(), -100);
    // Three columns each way: it stays behind the board while the camera pans. The column is
    // never wider than the backdrop's shape, so its height sets the scale.
    bg.SetLocalScale(rt.Column().h / kRefHeight * 3.0f);
}

// Every scene carries a sound object; the first one made survives and later copies remove
// themselves, so the sounds work whichever scene a front end opens first.
void SoundObject(Runtime& rt) {
    GameObject& o = rt.CreateObject("AudioPlay");
    o.AddComponent<SoundSource>();
    o.AddComponent<AudioPlay>(sounds::Click(), sounds::CellTouch(), sounds::Touch());
}

// --- the splash ---

void BuildSplash(Runtime& rt) {
    SoundObject(rt);
    Backdrop(rt);
    rt.CreateObject("StartScene").AddComponent<StartScene>();
    GameObject& canvas = rt.CreateObject("canvasSplash");
    canvas.AddComponent<Widget>().fillScreen = true;
    Picture(rt, canvas, "imgSplash", {0, 120}, {520, 520}, art::Splash());
    Label(rt, canvas, "txtTitle", {0, -260}, {700, 90}, "QUILLMARK", 72, art::kInk);
    Label(rt, canvas, "txtSubtitle", {0, -340}, {700, 60}, "CRYPTOGRAM", 40, art::kAccent);
}

// --- the settings ---

// The settings panel: one row a setting, its name on the left and its value on a button.
SettingsPanel& BuildSettings(Runtime& rt, GameObject& canvas, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(620.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasSettings", {w, 900}, &panel);
    auto& sp = panel->AddComponent<SettingsPanel>();
    Label(rt, card, "txtTitle", {0, 370}, {w - 40, 60}, "SETTINGS", 42, art::kInk);
    struct RowDef {
        const char* button;
        const char* name;
    };
    const RowDef defs[SettingsPanel::kRows] = {
        {"btnSound", "SOUND"},        {"btnTheme", "THEME"},   {"btnContrast", "CONTRAST"},
        {"btnTextSize", "TEXT SIZE"}, {"btnMotion", "MOTION"}, {"btnMarks", "MARK MISTAKES"},
    };
    const float bw = 210;
    for (int r = 0; r < SettingsPanel::kRows; ++r) {
        const float y = 270.0f - static_cast<float>(r) * 100.0f;
        Text& name = Label(rt, card, std::string("txt") + (defs[r].button + 3),
                           {36 + (w - bw - 70) * 0.5f, y}, {w - bw - 70, 80}, defs[r].name, 30,
                           art::kInk, {0.0f, 0.5f}, {HAlign::Left, VAlign::Middle});
        name.wrap = true;
        Button& value = MakeButton(rt, card, defs[r].button, {-30 - bw * 0.5f, y}, {bw, 80},
                                   art::Pill(art::kAccent), "ON", nullptr, {1.0f, 0.5f}, 28);
        sp.rows[static_cast<std::size_t>(r)] = &value;
        // A screen reader hears the row as one button, "SOUND, ON", not a lone "ON".
        name.GetGameObject().AddComponent<Accessible>().hidden = true;
        Ref<Text> caption(value.GetGameObject().GetComponentInChildren<Text>(true));
        value.GetGameObject().AddComponent<Accessible>().describe = [caption, row = defs[r].name] {
            return std::string(row) + ", " + (caption ? caption->text : std::string());
        };
    }
    sp.btnClose = &MakeButton(rt, card, "btnClose", {0, -360}, {w * 0.5f, 84},
                              art::Pill(art::kCoral), "CLOSE");
    return sp;
}

// The statistics screen: each pack's progress, then the player's record, a name and a value a
// line.
StatsPanel& BuildStats(Runtime& rt, GameObject& canvas, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(620.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasStats", {w, 960}, &panel);
    auto& sp = panel->AddComponent<StatsPanel>();
    Label(rt, card, "txtTitle", {0, 410}, {w - 40, 60}, "STATISTICS", 42, art::kInk);
    float y = 340;
    auto line = [&](const std::string& name, const std::string& key, Color32 ink) -> Text& {
        Label(rt, card, "txtName" + key, {40 + w * 0.31f, y}, {w * 0.62f, 52}, name, 28, ink,
              {0.0f, 0.5f}, {HAlign::Left, VAlign::Middle});
        Text& v = Label(rt, card, "txtValue" + key, {-40 - w * 0.17f, y}, {w * 0.34f, 52}, "", 30,
                        art::kInk, {1.0f, 0.5f}, {HAlign::Right, VAlign::Middle});
        y -= 58;
        return v;
    };
    for (std::size_t p = 0; p < Common::packNames[0].size(); ++p) {
        const std::string pack(Common::packNames[0][p]);
        sp.packValues.emplace_back(&line(pack, "_" + pack, art::kInkSoft));
    }
    y -= 16;
    const char* names[][2] = {
        {"SOLVED WITHOUT A HINT", "NoHint"},
        {"HINTS BOUGHT", "Hints"},
        {"VIDEOS WATCHED", "Rewards"},
        {"MEDIAN TIME", "Median"},
        {"BEST TIME", "Best"},
        {"DAYS IN A ROW", "Streak"},
        {"LONGEST RUN", "Longest"},
    };
    for (const auto& n : names) {
        sp.values.emplace_back(&line(n[0], n[1], art::kInkSoft));
    }
    sp.btnClose = &MakeButton(rt, card, "btnClose", {0, -410}, {w * 0.5f, 84},
                              art::Pill(art::kCoral), "CLOSE");
    return sp;
}

// A small round gear on a bar that opens the settings.
Button& GearButton(Runtime& rt, GameObject& bar, Vec2 pos, Vec2 anchor, float size) {
    Button& b = MakeButton(rt, bar, "btnSettings", pos, {size, size}, art::RoundKey(), {},
                           art::IconGear(), anchor);
    b.GetGameObject().AddComponent<Accessible>("settings");
    return b;
}

// --- the pack list ---

void BuildPackScene(Runtime& rt) {
    SoundObject(rt);
    Backdrop(rt);
    GameObject& canvas = rt.CreateObject("canvasPack");
    canvas.AddComponent<Widget>().fillScreen = true;
    auto& scene = canvas.AddComponent<LevelPackScene>();
    const float vw = kRefWidth;
    GameObject& bar = Box(rt, &canvas, "topFrame", {0, -90}, {vw, 180}, {0.5f, 1.0f});
    bar.AddComponent<Image>(art::Bar());
    scene.txtTitle = &Label(rt, bar, "txtTitle", {0, 16}, {vw - 20, 70}, "", 42, art::kWhite);
    Label(rt, bar, "txtChoose", {0, -44}, {vw - 20, 40}, "CHOOSE A PACK", 26, art::kGold);

    const float plateW = std::min(560.0f, vw - 40);
    for (std::size_t p = 0; p < Common::packNames[0].size(); ++p) {
        std::string pack(Common::packNames[0][p]);
        // Centred in the column (at 960, 785, ... from the bottom of the reference shape).
        float y = 960.0f - kRefHeight * 0.5f - static_cast<float>(p) * 175.0f;
        GameObject& o = Box(rt, &canvas, "btnPack_" + pack, {0, y}, {plateW, 150});
        o.AddComponent<Image>(art::PackPlate());
        Button& b = o.AddComponent<Button>();
        auto& d = o.AddComponent<PackDetail>();
        d.txtName = &Label(rt, o, "txtName", {50 + plateW * 0.3f, 0}, {plateW * 0.6f, 80}, pack, 44,
                           art::kInkSoft, {0.0f, 0.5f}, {HAlign::Left, VAlign::Middle});
        d.txtDone = &Label(rt, o, "txtDone", {-30 - plateW * 0.15f, 0}, {plateW * 0.3f, 80}, "", 36,
                           art::kInkSoft, {1.0f, 0.5f}, {HAlign::Right, VAlign::Middle});
        scene.btnLst.emplace_back(&b);
        // "EASY, 12 of 324": the plate's two labels as a screen reader should say them.
        Ref<PackDetail> detail(&d);
        o.AddComponent<Accessible>().describe = [detail] {
            if (!detail || !detail->txtName || !detail->txtDone) {
                return std::string();
            }
            std::string done = detail->txtDone->text;
            if (auto slash = done.find('/'); slash != std::string::npos) {
                done.replace(slash, 1, " of ");
            }
            return detail->txtName->text + ", " + done;
        };
    }
    // Panels last, so they draw over the list.
    SettingsPanel& settings = BuildSettings(rt, canvas, kContentWidth);
    GearButton(rt, bar, {-60, -44}, {1.0f, 0.5f}, 64).AddListener([&settings] {
        Common::PlayClick();
        settings.Open();
    });
    StatsPanel& stats = BuildStats(rt, canvas, kContentWidth);
    Button& statsButton = MakeButton(rt, bar, "btnStats", {60, -44}, {64, 64}, art::RoundKey(), {},
                                     art::IconStats(), {0.0f, 0.5f});
    statsButton.GetGameObject().AddComponent<Accessible>("statistics");
    statsButton.AddListener([&stats] {
        Common::PlayClick();
        stats.Open();
    });
}

// --- the game screen ---

// The option bar: its direct children are the 16 option buttons, two rows of 8. Its place is the
// board geometry's, which the pack builder fits levels to.
constexpr float kOptionBarY = BoardGeometry::kOptionBarY;
constexpr float kOptionBarHeight = 180.0f;

void BuildBoard(Runtime& rt, GameScene& scene) {
    GameObject& board = rt.CreateObject("board");
    auto& cg = board.AddComponent<GameSceneCG>();
    DescribeBoardForAccess(cg);
    board.SetActive(false);  // GameScene's Awake switches on the current game's board
    scene.controllerLst.emplace_back(&board);

    auto label = [&rt](GameObject& tile, std::string name, float size, Color32 c) {
        GameObject& l = rt.CreateObject(std::move(name), &tile);
        auto& t = l.AddComponent<WorldText>("", size);
        t.color = c;
        t.sortOrder = 11;
    };
    auto tmpl = [&rt](std::string name, ImageRef img, bool press) -> GameObject& {
        GameObject& t = rt.CreateTemplate(std::move(name));
        auto& s = t.AddComponent<Sprite>(std::move(img), 10);
        s.pressArea = press;
        t.SetActive(false);
        return t;
    };
    GameObject& shown = tmpl("letterTemplate", art::TileShown(), false);
    label(shown, "txtLetter", 62, art::kInk);
    shown.AddComponent<TxtFloatUp>();
    GameObject& blank = tmpl("letterFillTemplate", art::TileBlank(), true);
    label(blank, "txtLetter", 62, art::kInk);
    blank.AddComponent<TouchToFill>();
    blank.AddComponent<TxtFloatUp>();
    GameObject& focus = tmpl("letterFillFocusTemplate", art::TileFocus(), false);
    GameObject& filled = tmpl("letterFilledTemplate", art::TileFilled(), false);
    label(filled, "txtLetter", 62, art::kFillInk);
    GameObject& cipher = tmpl("letterCipherTemplate", art::CipherPlate(), false);
    label(cipher, "txtCipher", 50, art::kInkSoft);
    cipher.AddComponent<TxtFloatUp>();
    GameObject& optIdle = tmpl("optLetterTemplate", art::OptionIdle(), false);
    GameObject& optOffer = tmpl("optLetterFocusTemplate", art::OptionOffer(), false);
    cg.letterTemplate = &shown;
    cg.letterFillTemplate = &blank;
    cg.letterFillFocusTemplate = &focus;
    cg.letterFilledTemplate = &filled;
    cg.letterCipherTemplate = &cipher;
    cg.optLetterTemplate = &optIdle;
    cg.optLetterFocusTemplate = &optOffer;
    // The aids' marks, above the letter (the doubled badge over a wrong ring, whichever came
    // first); a tile gets one the first time it carries it.
    for (auto [slot, name, img, order] :
         {std::tuple{&cg.markWrongTemplate, "markWrong", art::MarkWrong(), 12},
          std::tuple{&cg.markDoubledTemplate, "markDoubled", art::MarkDoubled(), 13},
          std::tuple{&cg.markRevealedTemplate, "markRevealed", art::MarkRevealed(), 12}}) {
        GameObject& m = tmpl(name, img, false);
        m.GetComponent<Sprite>()->sortOrder = order;
        *slot = &m;
    }
}

// Returns the settings gear, which sits beside the frame's own widgets.
Button& BuildTopBar(Runtime& rt, GameObject& canvas, GameFace& face, float vw) {
    GameObject& top = Box(rt, &canvas, "topFrame", {0, -Common::TOP_BAR_HEIGHT * 0.5f},
                          {vw, Common::TOP_BAR_HEIGHT}, {0.5f, 1.0f});
    top.AddComponent<Image>(art::Bar());
    face.topFrame = &top;
    face.btnBack = &MakeButton(rt, top, "btnBack", {40, 0}, {64, 60}, art::RoundKey(), {},
                               art::IconBack(), {0.0f, 0.5f});
    // The blanks-left counter opens the letter counts: a quiet chip behind it says it can.
    Button& counts = MakeButton(rt, top, "btnCounts", {142, 0}, {108, 56}, art::Pill(art::kInkSoft),
                                {}, nullptr, {0.0f, 0.5f});
    counts.acceptsPress = GameScene::GateOpen;
    Picture(rt, top, "imgBlanks", {108, 0}, {36, 36}, art::IconBlanks(), {0.0f, 0.5f});
    face.txtCount = &Label(rt, top, "txtCount", {156, 0}, {70, 50}, "0", 30, art::kWhite,
                           {0.0f, 0.5f}, {HAlign::Left, VAlign::Middle});
    face.txtLevel = &Label(rt, top, "txtLevel", {0, 14}, {300, 36}, "", 28, art::kWhite);
    face.txtDetail =
        &Label(rt, top, "txtDetail", {0, -16}, {300, 30}, "", kLeastFontSize, art::kGold);
    face.txtSlide = &Label(rt, top, "txtSlide", {0, 0}, {300, 50}, "", 26, art::kWhite);
    face.txtSlide->GetGameObject().SetActive(false);
    face.btnMoreCoin = &MakeButton(rt, top, "btnMoreCoin", {-36, 0}, {52, 52}, art::IconPlus(), {},
                                   nullptr, {1.0f, 0.5f});
    Picture(rt, top, "imgCoin", {-170, 0}, {40, 40}, art::IconCoin(), {1.0f, 0.5f});
    // Between the coins and the title, clear of both (the title's text is far narrower than its
    // box).
    Button& gear = GearButton(rt, top, {-228, 0}, {1.0f, 0.5f}, 46);
    face.txtTotalCoin = &Label(rt, top, "txtTotalCoin", {-104, 0}, {84, 50}, "0", 30, art::kWhite,
                               {1.0f, 0.5f}, {HAlign::Right, VAlign::Middle});
    return gear;
}

void BuildOptionBar(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject& bar =
        Box(rt, &canvas, "optFrame", {0, kOptionBarY}, {cw, kOptionBarHeight}, {0.5f, 0.0f});
    face.optFrame = &bar;
    // Square keys with the same gap across and between the rows, both rows inside the bar.
    const float pitch = cw / 8.0f;
    const float key = std::min(pitch - 6, kOptionBarHeight * 0.5f - 4);
    for (int k = 0; k < 16; ++k) {
        float x = (static_cast<float>(k % 8) - 3.5f) * pitch;
        float y = (k < 8 ? 1.0f : -1.0f) * (key + 6) * 0.5f;
        GameObject& o = Box(rt, &bar, "opt_" + std::to_string(k), {x, y}, {key, key});
        o.AddComponent<Image>(art::OptionIdle());
        o.AddComponent<Button>();
        Label(rt, o, "txtOpt", {0, 0}, {key, key}, "", 40, art::kInk);
        // The aids' marks of an offered letter; the board shows them.
        for (auto [name, img] : {std::pair{"markUsed", art::OptionUsed()},
                                 std::pair{"markGiven", art::OptionGiven()}}) {
            Picture(rt, o, name, {0, 0}, {key, key}, img).GetGameObject().SetActive(false);
        }
    }
}

// A gated frame binding of the layout: like the frame's own buttons it ignores presses while
// touch is not allowed, and it closes the gate before it opens a panel (the panel's way out
// opens it again).
void BindGated(Button& b, void (*open)(GameFace&)) {
    b.acceptsPress = GameScene::GateOpen;
    b.AddListener([open] {
        if (!GameScene::GateOpen() || !GameFace::Inst) {
            return;
        }
        Common::PlayClick();
        GameScene::Inst->touchAllowed = false;
        open(*GameFace::Inst);
    });
}

void BuildBottomBar(Runtime& rt, GameObject& canvas, GameFace& face, float vw, float cw) {
    GameObject& bot = Box(rt, &canvas, "botFrame", {0, 100}, {vw, 200}, {0.5f, 0.0f});
    bot.AddComponent<Image>(art::Bar());
    face.botFrame = &bot;
    const float pitch = cw / 4.0f;
    const Vec2 size{pitch - 18, 120};
    auto x = [pitch](int k) { return (static_cast<float>(k) - 1.5f) * pitch; };
    Button& control = MakeButton(rt, bot, "btnControl", {x(0), 0}, size, art::Pill(art::kInkSoft),
                                 "MENU", art::IconMenu());
    control.AddListener([] {
        if (GameFace::Inst) {
            GameFace::Inst->BtnControl();
        }
    });
    control.acceptsPress = GameScene::GateOpen;
    face.btnClear = &MakeButton(rt, bot, "btnClear", {x(1), 0}, size, art::Pill(art::kCoral),
                                "CLEAR", art::IconClear());
    // Dim until a blank is selected (the board lights it up).
    face.btnClear->GetImage()->color.a = 100;
    face.btnHint = &MakeButton(rt, bot, "btnHint", {x(2), 0}, size, art::Pill(art::kAccent), "HINT",
                               art::IconHint());
    BindGated(*face.btnHint, [](GameFace& f) { f.Hint(); });
    face.btnHelp = &MakeButton(rt, bot, "btnHelp", {x(3), 0}, size, art::Pill(art::kInkSoft),
                               "HELP", art::IconHelp());
    BindGated(*face.btnHelp, [](GameFace& f) { f.ShowCGGuide(); });
    BindGated(*face.btnMoreCoin, [](GameFace& f) { f.MoreCoin(); });
}

void BuildAlert(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(600.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasAlert", {w, 560}, &panel);
    auto& a = panel->AddComponent<Alert>();
    face.canvasAlert = panel;
    a.txtTitle = &Label(rt, card, "txtTitle", {0, 210}, {w - 40, 60}, "", 40, art::kInk);
    a.txtContent = &Label(rt, card, "txtContent", {0, 80}, {w - 80, 160}, "", 32, art::kInkSoft);
    a.txtContent->wrap = true;
    a.txtContentFull =
        &Label(rt, card, "txtContentFull", {0, 50}, {w - 60, 240}, "", 26, art::kInkSoft);
    a.txtContentFull->wrap = true;
    a.imgGuide = &Picture(rt, card, "imgGuide", {0, 40}, {300, 200}, art::GuidePicture());
    a.txtBot = &Label(rt, card, "txtBot", {0, -40}, {w - 60, 40}, "", kLeastFontSize, art::kMuted);
    // Both centred: with OK hidden (refusal, guide, errors) Close alone still sits in the middle.
    a.btnOk =
        &MakeButton(rt, card, "btnOk", {0, -112}, {w * 0.5f, 84}, art::Pill(art::kAccent), "OK");
    a.btnClose = &MakeButton(rt, card, "btnClose", {0, -216}, {w * 0.5f, 84},
                             art::Pill(art::kCoral), "CLOSE");
}

void BuildSuccess(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(620.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasSS", {w, 620}, &panel);
    auto& s = panel->AddComponent<Success>();
    face.canvasSS = panel;
    s.txtTitle = &Label(rt, card, "txtTitle", {0, 240}, {w - 40, 60}, "", 34, art::kInk);
    Label(rt, card, "txtWell", {0, 160}, {w - 40, 70}, "WELL DONE !", 54, art::kAccent);
    Picture(rt, card, "imgCoin", {-60, 70}, {64, 64}, art::IconCoin());
    // The amount is written when the panel opens: what the level paid.
    s.txtCoinNum = &Label(rt, card, "txtCoinNum", {60, 70}, {140, 64}, "", 44, art::kInk,
                          {0.5f, 0.5f}, {HAlign::Left, VAlign::Middle});
    s.txtContent = &Label(rt, card, "txtContent", {0, -40}, {w - 60, 110}, "", 30, art::kInkSoft);
    s.txtContent->wrap = true;
    const float bw = (w - 80) / 3.0f;
    s.btnHome = &MakeButton(rt, card, "btnHome", {-(bw + 14), -220}, {bw, 90},
                            art::Pill(art::kInkSoft), "HOME");
    s.btnNext =
        &MakeButton(rt, card, "btnNext", {0, -220}, {bw, 90}, art::Pill(art::kAccent), "NEXT");
    s.btnRate =
        &MakeButton(rt, card, "btnRate", {bw + 14, -220}, {bw, 90}, art::Pill(art::kGold), "RATE");
}

void BuildQuoteInfo(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(660.0f, cw - 10);
    GameObject& card = ModalPanel(rt, canvas, "canvasCG", {w, 820}, &panel);
    auto& info = panel->AddComponent<CGInfo>();
    face.canvasCG = panel;
    Label(rt, card, "txtSolved", {0, 330}, {w - 40, 70}, "SOLVED !", 44, art::kAccent);
    info.txtContent = &Label(rt, card, "txtContent", {0, 70}, {w - 70, 440}, "", 34, art::kInk);
    info.txtContent->wrap = true;
    info.txtAuthor = &Label(rt, card, "txtAuthor", {0, -220}, {w - 70, 90}, "", 26, art::kMuted);
    info.txtAuthor->wrap = true;
    info.btnOK = &MakeButton(rt, card, "btnOK", {0, -330}, {w * 0.5f, 90}, art::Pill(art::kAccent),
                             "CONTINUE");
}

void BuildGuide(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(620.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasCG_GuideHandGuesture", {w, 700}, &panel);
    auto& g = panel->AddComponent<GuideCG>();
    face.canvasCG_GuideHandGuesture = panel;
    Label(rt, card, "txtGuideTitle", {0, 290}, {w - 40, 60}, "HOW TO PLAY", 40, art::kInk);
    Picture(rt, card, "imgHand", {0, 120}, {330, 242}, art::HandGesture());
    Text& body = Label(rt, card, "txtGuideBody", {0, -100}, {w - 60, 200},
                       "TOUCH A BLANK TO LIGHT UP EVERY BLANK OF ITS LETTER, THEN PICK A LETTER "
                       "BELOW. PINCH TO ZOOM, DRAG TO MOVE.",
                       26, art::kInkSoft);
    body.wrap = true;
    g.btnIknow = &MakeButton(rt, card, "btnIknow", {w * 0.22f, -270}, {w * 0.38f, 84},
                             art::Pill(art::kAccent), "I KNOW");
    g.btnClose = &MakeButton(rt, card, "btnClose", {-w * 0.22f, -270}, {w * 0.38f, 84},
                             art::Pill(art::kCoral), "CLOSE");
}

void BuildControl(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    GameObject* panel = nullptr;
    const float w = std::min(620.0f, cw - 20);
    GameObject& card = ModalPanel(rt, canvas, "canvasControl", {w, 660}, &panel);
    auto& c = panel->AddComponent<Control>();
    face.canvasControl = panel;
    Label(rt, card, "txtMenu", {0, 270}, {w - 40, 60}, "MENU", 42, art::kInk);
    Picture(rt, card, "imgCoin", {-40, 200}, {52, 52}, art::IconCoin());
    c.txtTotalCoin = &Label(rt, card, "txtTotalCoin", {90, 200}, {160, 56}, "0", 38, art::kInk,
                            {0.5f, 0.5f}, {HAlign::Left, VAlign::Middle});
    const float bw = (w - 60) / 2.0f;
    auto at = [bw](int k) {
        return Vec2{(k % 2 == 0 ? -1.0f : 1.0f) * (bw * 0.5f + 8),
                    105.0f - static_cast<float>(k / 2) * 108.0f};
    };
    const Vec2 size{bw, 92};
    c.btnHint = &MakeButton(rt, card, "btnHint", at(0), size, art::Pill(art::kAccent), "HINT");
    c.btnMoreCoin =
        &MakeButton(rt, card, "btnMoreCoin", at(1), size, art::Pill(art::kGold), "MORE COINS");
    c.btnClear = &MakeButton(rt, card, "btnClear", at(2), size, art::Pill(art::kCoral), "CLEAR");
    c.btnReset =
        &MakeButton(rt, card, "btnReset", at(3), size, art::Pill(art::kInkSoft), "RESTART");
    c.btnHowToPlay =
        &MakeButton(rt, card, "btnHowToPlay", at(4), size, art::Pill(art::kInkSoft), "HOW TO PLAY");
    c.btnHome = &MakeButton(rt, card, "btnHome", at(5), size, art::Pill(art::kInkSoft), "PACKS");
    c.btnRate = &MakeButton(rt, card, "btnRate", at(6), size, art::Pill(art::kGold), "RATE");
    c.btnClose = &MakeButton(rt, card, "btnClose", at(7), size, art::Pill(art::kCoral), "CLOSE");
}

// Fields of the frame that other games' layouts use; the cryptogram keeps them, hidden.
// The letter counts strip under the top bar, hidden until the counter is tapped. Its cells hang
// from its top edge, so the strip can take only the rows a level needs (LetterCounts sizes it).
void BuildLetterCounts(Runtime& rt, GameObject& canvas, GameFace& face, float cw) {
    using LC = LetterCounts;
    const float h = LC::HeightFor(26);
    GameObject& strip =
        Box(rt, &canvas, "canvasCounts", {0, LC::kTop - h * 0.5f}, {cw, h}, {0.5f, 1.0f});
    strip.AddComponent<Image>(art::Strip());
    auto& panel = strip.AddComponent<LetterCounts>();
    Button& close = strip.AddComponent<Button>();
    close.AddListener([&panel] {
        Common::PlayClick();
        panel.Toggle();
    });
    Label(rt, strip, "txtTitle", {0, -LC::kTitle * 0.5f - 4}, {cw - 40, 30},
          "CIPHER LETTERS: BLANKS, STILL EMPTY", 20, art::kInkSoft, {0.5f, 1.0f});
    const float pitch = (cw - 24) / LC::kPerRow;
    for (int k = 0; k < 26; ++k) {
        const float x = (static_cast<float>(k % LC::kPerRow) - (LC::kPerRow - 1) * 0.5f) * pitch;
        const float y =
            -LC::kTitle - LC::kCellHeight * (static_cast<float>(k / LC::kPerRow) + 0.5f);
        GameObject& cell = Box(rt, &strip, "count_" + std::to_string(k), {x, y},
                               {pitch, LC::kCellHeight}, {0.5f, 1.0f});
        LC::Cell c;
        c.root = &cell;
        c.letter = &Label(rt, cell, "txtLetter", {-pitch * 0.24f, 8}, {pitch * 0.5f, 40}, "", 34,
                          art::kInk);
        c.blanks = &Label(rt, cell, "txtBlanks", {pitch * 0.26f, 8}, {pitch * 0.5f, 30}, "", 22,
                          art::kInkSoft);
        c.empty = &Label(rt, cell, "txtEmpty", {0, -22}, {pitch, 24}, "", 18, art::kAccentDeep);
        panel.cells.push_back(c);
    }
    strip.SetActive(false);
    if (face.topFrame) {
        if (GameObject* b = face.topFrame->Find("btnCounts")) {
            b->GetComponent<Button>()->AddListener([&panel] {
                if (!GameScene::GateOpen()) {
                    return;
                }
                Common::PlayClick();
                panel.Toggle();
            });
        }
    }
}

void BuildSpares(Runtime& rt, GameObject& canvas, GameFace& face) {
    GameObject& spare = Box(rt, &canvas, "spare", {0, 0}, {10, 10});
    spare.SetActive(false);
    face.btnReset = &MakeButton(rt, spare, "btnReset", {}, {80, 80}, art::RoundKey());
    face.btnHGuide = &MakeButton(rt, spare, "btnHGuide", {}, {80, 80}, art::RoundKey());
    face.btnNLPDone = &MakeButton(rt, spare, "btnNLPDone", {}, {80, 80}, art::RoundKey());
    face.txtNLPMaxVal = &Label(rt, spare, "txtNLPMaxVal", {}, {80, 40}, "", 24, art::kInk);
    face.txtSlideNss = &Label(rt, spare, "txtSlideNss", {}, {80, 40}, "", 24, art::kInk);
    GameObject& guides = rt.CreateObject("guides");
    guides.SetActive(false);
    auto guide = [&rt, &guides](const char* name) -> GameObject* {
        GameObject& g = rt.CreateObject(name, &guides);
        g.AddComponent<Sprite>(art::GuidePicture(), 20);
        return &g;
    };
    face.nsGuideImg = guide("nsGuideImg");
    face.wsGuideImg = guide("wsGuideImg");
    face.nlpGuideImg = guide("nlpGuideImg");
    face.nssGuideImg = guide("nssGuideImg");
}

// What the accessibility mirror says where a picture speaks: icon buttons, numbers beside icons.
void NameForAccess(GameFace& face) {
    face.btnBack->GetGameObject().AddComponent<Accessible>("back");
    face.btnMoreCoin->GetGameObject().AddComponent<Accessible>("more coins");
    face.txtTotalCoin->GetGameObject().AddComponent<Accessible>("coins");
    // The blanks-left count is the letter counts' button: the button says both.
    face.txtCount->GetGameObject().AddComponent<Accessible>().hidden = true;
    if (GameObject* counts = face.topFrame->Find("btnCounts")) {
        Ref<Text> left(face.txtCount.Get());
        counts->AddComponent<Accessible>().describe = [left] {
            return "blanks left " + (left ? left->text : std::string()) + ", letter counts";
        };
    }
    face.optFrame->AddComponent<Accessible>("letters to choose");
    if (auto* success = face.canvasSS->GetComponent<Success>()) {
        success->txtCoinNum->GetGameObject().AddComponent<Accessible>("coins");
    }
    // An offered letter with its marks ("E, used"); an empty key says so.
    for (std::size_t k = 0; k < face.optFrame->ChildCount(); ++k) {
        GameObject* key = face.optFrame->Child(k);
        Ref<Text> caption(key->GetComponentInChildren<Text>(true));
        Ref<GameObject> self(key);
        key->AddComponent<Accessible>().describe = [caption, self] {
            if (!caption || caption->text.empty() || !self) {
                return std::string("empty");
            }
            std::string name = caption->text;
            const std::string& id = self->Name();
            if (GameSceneCG* board = GameSceneCG::Inst.Get();
                board && id.rfind("letter_", 0) == 0) {
                for (const std::string& m : MarkNames(board->OptionMarksOf(id.substr(7)))) {
                    name += ", " + m;
                }
            }
            return name;
        };
    }
    if (auto* control = face.canvasControl->GetComponent<Control>()) {
        control->txtTotalCoin->GetGameObject().AddComponent<Accessible>("coins");
    }
}

void BuildGameScene(Runtime& rt) {
    SoundObject(rt);
    Backdrop(rt);
    GameObject& sceneObj = rt.CreateObject("GameScene");
    auto& scene = sceneObj.AddComponent<GameScene>();
    sceneObj.AddComponent<Zoom>();
    sceneObj.AddComponent<Narrator>();
    // The zoom keys in the mirror: each is pressed by typing its key ("key:" ids).
    sceneObj.AddComponent<Accessible>().nodes = [](AccessWriter& w, float&) {
        const unsigned off = GameScene::GateOpen() ? 0u : AccessWriter::kOff;
        w.Begin("zoom", "group", "zoom");
        w.Kids();
        for (const auto& [key, name] :
             {std::pair{"key:+", "zoom in"}, std::pair{"key:-", "zoom out"},
              std::pair{"key:0", "whole board"}}) {
            w.Begin(key, "button", name, nullptr, off);
            w.End();
        }
        w.End();
    };
    BuildBoard(rt, scene);

    GameObject& canvas = rt.CreateObject("canvasGame");
    canvas.AddComponent<Widget>().fillScreen = true;
    auto& face = canvas.AddComponent<GameFace>();
    const float vw = kRefWidth;
    const float cw = kContentWidth;
    Button& gear = BuildTopBar(rt, canvas, face, vw);
    BuildOptionBar(rt, canvas, face, cw);
    BuildBottomBar(rt, canvas, face, vw, cw);
    BuildSpares(rt, canvas, face);
    BuildLetterCounts(rt, canvas, face, cw);
    // Panels last, so they draw over the bars.
    BuildQuoteInfo(rt, canvas, face, cw);
    BuildSuccess(rt, canvas, face, cw);
    BuildGuide(rt, canvas, face, cw);
    BuildControl(rt, canvas, face, cw);
    BuildAlert(rt, canvas, face, cw);
    SettingsPanel& settings = BuildSettings(rt, canvas, cw);
    gear.acceptsPress = GameScene::GateOpen;
    gear.AddListener([&settings] {
        if (!GameScene::GateOpen()) {
            return;
        }
        Common::PlayClick();
        GameScene::Inst->touchAllowed = false;
        settings.Open();
    });
    NameForAccess(face);
}

// The card a phone held sideways shows over the held game, kept across scenes. Its text is
// large: the column of a sideways phone is under a third of a CSS pixel a reference pixel.
void BuildUprightCard(Runtime& rt) {
    GameObject* panel = nullptr;
    GameObject& card = ModalPanel(rt, rt.CreateObject("upright"), "canvasUpright",
                                  {kContentWidth - 20, 1000}, &panel);
    Picture(rt, card, "imgTurn", {0, 210}, {450, 360}, art::TurnUpright());
    Text& title = Label(rt, card, "txtTitle", {0, -80}, {kContentWidth - 60, 170},
                        "TURN YOUR PHONE UPRIGHT", 64, art::kInk);
    title.wrap = true;
    Text& body = Label(rt, card, "txtContent", {0, -300}, {kContentWidth - 80, 200},
                       "THE PUZZLE WAITS HERE UNTIL YOU DO.", 46, art::kInkSoft);
    body.wrap = true;
    rt.SetHoldCard(*panel);
}

}  // namespace

void RegisterGame(Runtime& runtime) {
    Common::SetRuntime(&runtime);
    // Beside the column: a quiet tone below the page it frames.
    runtime.SetOutsideColor(art::kOutside);
    runtime.SetFocusColors(art::kFocusOuter, art::kFocusInner);
    if (Preferences* p = runtime.GetServices().preferences) {
        Common::SetPrefs(p);
    }
    // The advert settings and the three long-lived advert objects exist before the first scene,
    // whichever scene a front end opens first.
    SetUpAdverts(runtime, runtime.GetServices());
    InstallKeyShortcuts(runtime);
    // The player's settings are in force before the first scene is built in their look.
    ApplySettings(runtime);
    InLook(BuildUprightCard)(runtime);
    // A look that follows the system changes with it, on what is already on screen too.
    runtime.OnSystemDark([&runtime] {
        const Theme before = ActiveTheme();
        ApplySettings(runtime);
        const float scale = CurrentSettings().TextScale();
        Restyle(runtime, {before, ActiveTheme(), scale, scale});
    });
    Stats::Install(runtime);
    runtime.RegisterScene(std::string(kSplashScene), InLook(BuildSplash));
    runtime.RegisterScene("LevelPackScene", InLook(BuildPackScene));
    runtime.RegisterScene("GameScene", InLook(BuildGameScene));
}

}  // namespace qm
