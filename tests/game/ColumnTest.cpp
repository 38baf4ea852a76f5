// The game in its portrait column at several window shapes, the board laid out on the real
// screen of a phone, fingertip press areas, and the cipher chip taking the taps of its blank.
#include <cmath>
#include <map>

#include "GameTestKit.h"
#include "platform/host/GameHost.h"
#include "platform/runtime/Sprite.h"
#include "screens/GameFace.h"

namespace qm::test {
namespace {

constexpr float kEps = 0.01f;

HeadlessOptions Shape(int w, int h) {
    HeadlessOptions o = GameOptions();
    o.width = w;
    o.height = h;
    return o;
}

bool Inside(const Rect& r, const Rect& col) {
    return r.x >= col.x - kEps && r.y >= col.y - kEps && r.x + r.w <= col.x + col.w + kEps &&
           r.y + r.h <= col.y + col.h + kEps;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w - kEps && b.x < a.x + a.w - kEps && a.y < b.y + b.h - kEps &&
           b.y < a.y + a.h - kEps;
}

// The screen rectangle a world sprite is drawn in.
Rect DrawnRect(const Runtime& rt, const Sprite& s) {
    const Camera& cam = rt.MainCamera();
    Rect w = s.WorldRect();
    Vec2 a = cam.WorldToScreen({w.x, w.y, 0});
    Vec2 b = cam.WorldToScreen({w.x + w.w, w.y + w.h, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The buttons of the game screen a player can reach: the bars and the five panels (the frame's
// spare fields, kept hidden for other games, are left out).
std::vector<Button*> GameButtons(const Runtime& rt) {
    std::vector<Button*> out;
    rt.ForEachObject([&](GameObject& o) {
        if (auto* b = o.GetComponent<Button>();
            b && o.Path().find("/spare/") == std::string::npos) {
            out.push_back(b);
        }
    });
    return out;
}

const char* const kPanels[] = {
    "", "canvasAlert", "canvasSS", "canvasCG", "canvasCG_GuideHandGuesture", "canvasControl"};

TEST(Column, TheGameScreenKeepsToItsColumnAtEveryWindowShape) {
    struct Case {
        int w, h;
        float cssRatio;            // 0: a desktop window
        int bootW = 0, bootH = 0;  // a window resized to w x h while the level is open
    };
    // A phone 390 CSS pixels wide at 1x and 3x, a landscape window, a very wide one, and a
    // portrait window widened while playing.
    for (Case c : {Case{390, 844, 1}, Case{1170, 2532, 3}, Case{1334, 750, 0}, Case{2000, 800, 0},
                   Case{2000, 800, 0, 390, 844}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.bootW ? " resized" : ""));
        auto g = BootGame(1, 2, 0, true,  // a quotation of several rows
                          c.bootW ? Shape(c.bootW, c.bootH) : Shape(c.w, c.h));
        Runtime& rt = g->GetRuntime();
        const float normalView = rt.Column().h / 200.0f;  // as the scene opened
        if (c.bootW) {
            rt.PushEvent(InputEvent::ResizeTo(c.w, c.h));
            g->Frame();
        }
        ASSERT_GE(GameSceneCG::Inst->MAX_ROW, 3);
        const Rect col = rt.Column();
        EXPECT_NEAR(col.h, static_cast<float>(c.h), kEps);  // as tall as the window
        EXPECT_NEAR(col.w, std::min(static_cast<float>(c.w), c.h * 750.0f / 1334.0f), kEps);
        EXPECT_FLOAT_EQ(rt.MainCamera().orthographicSize, normalView);  // the whole column

        // Every tile and chip between the bars, inside the column.
        const Rect top = Obj(*g, "topFrame").GetComponent<Widget>()->ScreenRect();
        const Rect bar = Obj(*g, "optFrame").GetComponent<Widget>()->ScreenRect();
        int tiles = 0;
        rt.ForEachObject([&](GameObject& o) {
            const auto* s = o.GetComponent<Sprite>();
            if (!s || !o.ActiveInHierarchy() || o.Name() == "backdrop") {
                return;
            }
            ++tiles;
            Rect r = DrawnRect(rt, *s);
            EXPECT_TRUE(Inside(r, col)) << o.Name();
            EXPECT_LE(r.y + r.h, top.y + kEps) << o.Name();
            EXPECT_GE(r.y, bar.y + bar.h - kEps) << o.Name();
        });
        EXPECT_GT(tiles, 80);

        // Square option keys, a fingertip wide on the phone.
        GameObject& opt = Obj(*g, "optFrame");
        ASSERT_EQ(opt.ChildCount(), 16u);
        for (std::size_t k = 0; k < opt.ChildCount(); ++k) {
            Rect r = opt.Child(k)->GetComponent<Widget>()->ScreenRect();
            EXPECT_NEAR(r.w, r.h, kEps);
            if (c.cssRatio > 0) {
                EXPECT_GE(r.w / c.cssRatio, 44.0f);
            }
        }

        // The screen alone and with each panel open: what shows stays in the column, and no
        // two buttons reach for the same press.
        for (const char* panel : kPanels) {
            SCOPED_TRACE(panel);
            GameObject* p = *panel ? &Obj(*g, panel) : nullptr;
            if (p) {
                p->SetActive(true);
            }
            std::vector<const GameObject*> buttons;
            rt.ForEachObject([&](GameObject& o) {
                const auto* w = o.GetComponent<Widget>();
                if (!w || !o.ActiveInHierarchy()) {
                    return;
                }
                EXPECT_TRUE(Inside(w->ScreenRect(), col)) << o.Path();
                bool inPanel = !p || o.Path().rfind(p->Path() + "/", 0) == 0;
                if (o.GetComponent<Button>() && inPanel) {
                    buttons.push_back(&o);
                }
            });
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    EXPECT_FALSE(Overlap(buttons[i]->GetComponent<Widget>()->ScreenPressRect(),
                                         buttons[j]->GetComponent<Widget>()->ScreenPressRect()))
                        << buttons[i]->Path() << " and " << buttons[j]->Path();
                }
            }
            if (p) {
                p->SetActive(false);
            }
        }
    }
}

// The board's rows and tiles as the layout formulas give them for a screen W x H, with the
// option bar where the frame puts it: on a phone W and H are the window's, on a wider window
// the column's.
TEST(Column, TheBoardAndTheNormalViewReadTheRealScreenOfAPhone) {
    struct Case {
        int w, h;
        int rows, width;  // the board the formulas give the long quotation
        float normalView;
    };
    const Case cases[] = {
        {750, 1334, 11, 20, 6.67f},  // the reference shape: as it always was
        {450, 800, 11, 20, 4.0f},    // the desktop window, a little wider than the shape
        {390, 844, 12, 18, 4.22f},   // phones: the whole screen
        {1080, 2340, 12, 18, 11.7f}, {900, 1200, 11, 20, 6.0f},  // wide windows: the centred column
        {1334, 750, 11, 20, 3.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto g = BootGame(3, 0, 0, true, Shape(c.w, c.h));  // 35 words
        Runtime& rt = g->GetRuntime();
        const GameSceneCG& cg = *GameSceneCG::Inst;
        const Rect col = rt.Column();
        const float W = std::min(static_cast<float>(c.w), c.h * 750.0f / 1334.0f);
        const float H = static_cast<float>(c.h);
        ASSERT_NEAR(col.w, W, kEps);
        ASSERT_NEAR(col.h, H, kEps);
        EXPECT_NEAR(rt.MainCamera().orthographicSize, H / 200.0f, 1e-4);
        EXPECT_NEAR(rt.MainCamera().orthographicSize, c.normalView, 1e-4);

        // The option bar's reference point: 300 reference pixels up, scaled to the width.
        const float optY = col.y + 300.0f * W / 750.0f;
        const float yTop = col.y + H + (H / -1334.0f) * (68.0f + 54.0f);
        const float bottom = optY + (H / 1334.0f) * 90.0f;
        const Vec2 tilePx = cg.letterTemplate->GetComponent<Sprite>()->PixelSize();
        const float aspect = tilePx.y / tilePx.x;
        CGPuzzle lines;
        int width = 14;
        auto rowsAt = [&](int n) {
            return static_cast<int>(lines.DeliverStrs(cg.qouteContentStr, n).size());
        };
        while (static_cast<float>(rowsAt(width) * 2) * (W * 0.96f / width * aspect) >=
               yTop - bottom) {
            ++width;
        }
        EXPECT_EQ(cg.MAX_COL, width);
        EXPECT_EQ(cg.MAX_COL, c.width);
        EXPECT_EQ(cg.MAX_ROW, rowsAt(width));
        EXPECT_EQ(cg.MAX_ROW, c.rows);

        const float dw = W * 0.96f / static_cast<float>(width);
        const float dh = dw * aspect;
        const float shift =
            std::fabs(dh * static_cast<float>(cg.MAX_ROW * 2) - (yTop - bottom)) * 0.5f;
        EXPECT_NEAR(cg.gDW, dw, 1e-3);
        for (std::size_t r = 0; r < cg.letterInfoLst.size(); ++r) {
            const float n = static_cast<float>(cg.letterInfoLst[r].size());
            for (std::size_t k = 0; k < cg.letterInfoLst[r].size(); ++k) {
                const Vec2 at =
                    rt.MainCamera().WorldToScreen({cg.gPosArr[r][k].x, cg.gPosArr[r][k].y, 0});
                EXPECT_NEAR(at.x, col.x + W / 2 - dw * n / 2 + dw * (static_cast<float>(k) + 0.5f),
                            0.05f)
                    << r << "," << k;
                EXPECT_NEAR(at.y, yTop - static_cast<float>(r) * 2 * dh - shift, 0.05f)
                    << r << "," << k;
            }
        }
        // The bars at the column's edges, the board between them.
        const Rect top = Obj(*g, "topFrame").GetComponent<Widget>()->ScreenRect();
        const Rect bot = Obj(*g, "botFrame").GetComponent<Widget>()->ScreenRect();
        EXPECT_NEAR(top.y + top.h, col.y + col.h, kEps);
        EXPECT_NEAR(top.w, W, kEps);
        EXPECT_NEAR(bot.y, col.y, kEps);
    }
}

TEST(Column, EveryButtonTakesAFingertipOnAPhone) {
    // 390 x 844 CSS pixels at 1x: screen pixels are CSS pixels.
    auto fingertip = [](const std::vector<Button*>& buttons) {
        for (Button* b : buttons) {
            Rect r = b->GetGameObject().GetComponent<Widget>()->ScreenPressRect();
            EXPECT_GE(r.w, 44.0f) << b->GetGameObject().Path();
            EXPECT_GE(r.h, 44.0f) << b->GetGameObject().Path();
        }
    };
    {
        HeadlessOptions o = Shape(390, 844);
        o.scene = "LevelPackScene";
        auto packs = Boot(o);
        auto buttons = GameButtons(packs->GetRuntime());
        EXPECT_GT(buttons.size(), 5u);  // the packs, the gear and the settings panel's buttons
        fingertip(buttons);
    }
    auto g = BootGame(1, 0, 0, true, Shape(390, 844));
    auto buttons = GameButtons(g->GetRuntime());
    EXPECT_GT(buttons.size(), 30u);  // the bars, the 16 keys and the panels' buttons
    fingertip(buttons);
    // The back button and the coin "+" are drawn smaller; a tap near their edge still counts.
    for (const char* name : {"btnBack", "btnMoreCoin"}) {
        SCOPED_TRACE(name);
        const Widget& w = *Obj(*g, name).GetComponent<Widget>();
        EXPECT_LT(w.ScreenRect().w, 44.0f);
        EXPECT_EQ(g->GetRuntime().PressTargetAt(w.ScreenPressRect().Center() + Vec2{0, -21}),
                  &w.GetGameObject());
    }
}

// No text of the frame is under 12 CSS pixels on a small phone (360 x 640 at 2x) or a common one
// (390 x 844 at 3x): the splash, the pack list, the game screen and each of its panels, every
// label filled. The board's letters follow the board's scale and the zoom, and are left out.
TEST(Column, FrameTextIsAtLeastTwelveCssPixelsOnAPhone) {
    struct Phone {
        int cssW, cssH;
        float dpr;
    };
    for (Phone ph : {Phone{360, 640, 2}, Phone{390, 844, 3}}) {
        SCOPED_TRACE(std::to_string(ph.cssW) + "x" + std::to_string(ph.cssH));
        const int w = static_cast<int>(static_cast<float>(ph.cssW) * ph.dpr);
        const int h = static_cast<int>(static_cast<float>(ph.cssH) * ph.dpr);
        std::map<std::string, std::string> small;  // text and size: where first seen
        auto measure = [&](HeadlessGame& g, const std::string& where) {
            Runtime& rt = g.GetRuntime();
            // Only the frame: the world (tiles, their letters, the backdrop) is put away.
            rt.ForEachObject([](GameObject& o) {
                if (o.GetComponent<Sprite>()) {
                    o.SetActive(false);
                }
            });
            g.Wait(1.0);  // panels have finished appearing
            int texts = 0;
            for (const DrawItem& it : rt.LastDrawList().items) {
                if (const auto* t = std::get_if<DrawText>(&it)) {
                    ++texts;
                    if (t->fontPx / ph.dpr < 12.0f) {
                        small.emplace("\"" + t->text + "\" " + std::to_string(t->fontPx / ph.dpr),
                                      where);
                    }
                }
            }
            EXPECT_GT(texts, 0) << where;
        };
        for (const char* scene : {"", "LevelPackScene"}) {
            HeadlessOptions o = Shape(w, h);
            if (*scene) {
                o.scene = scene;
            }
            auto g = Boot(o);
            g->Frame();
            measure(*g, *scene ? scene : "splash");
        }
        for (const char* panel : kPanels) {
            auto g = BootGame(1, 2, 0, true, Shape(w, h));
            if (*panel) {
                // Open, with every label of the panel shown and written.
                GameObject& p = Obj(*g, panel);
                std::vector<GameObject*> all{&p};
                for (std::size_t k = 0; k < all.size(); ++k) {
                    all[k]->SetActive(true);
                    if (auto* t = all[k]->GetComponent<Text>(); t && t->text.empty()) {
                        t->text = "Ag";
                    }
                    for (std::size_t c = 0; c < all[k]->ChildCount(); ++c) {
                        all.push_back(all[k]->Child(c));
                    }
                }
            }
            measure(*g, *panel ? panel : "game screen");
        }
        EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
    }
}

TEST(Column, APhoneOnItsSideHoldsTheGameUnderTheUprightCard) {
    EXPECT_TRUE(PhoneSideways(844, 390));
    EXPECT_TRUE(PhoneSideways(800, 499.5f));
    EXPECT_FALSE(PhoneSideways(800, 500));   // a short desktop window
    EXPECT_FALSE(PhoneSideways(1334, 750));  // a desktop window
    EXPECT_FALSE(PhoneSideways(390, 844));   // upright
    EXPECT_FALSE(PhoneSideways(400, 400));   // not wider than tall

    auto g = BootGame(1, 2, 0, true, Shape(1170, 2532));
    Runtime& rt = g->GetRuntime();
    auto turn = [&](int cssW, int cssH) {
        rt.PushEvent(InputEvent::ResizeTo(cssW * 3, cssH * 3));
        g->Host().SetPageSize(static_cast<float>(cssW), static_cast<float>(cssH));
        g->Frame();
    };
    const auto blanks = GameSceneCG::Inst->GetLstOfUnFilled();
    ASSERT_GE(blanks.size(), 2u);
    auto blankAt = [&](std::size_t k) {
        const Vec2 p = GameSceneCG::Inst->gPosArr[static_cast<std::size_t>(blanks[k].i)]
                                                 [static_cast<std::size_t>(blanks[k].j)];
        return rt.MainCamera().WorldToScreen({p.x, p.y, 0});
    };
    // The back button on its way (0.3 s), a finger on the help button: then the phone turns.
    Press(*g, "btnBack");
    const Vec2 help = Obj(*g, "btnHelp").GetComponent<Widget>()->ScreenPosition();
    g->Down(help);
    turn(844, 390);
    EXPECT_TRUE(rt.Held());
    EXPECT_TRUE(Shown(*g, "canvasUpright"));
    const double t = rt.Time();
    g->Up(help);
    g->Tap(blankAt(1));
    g->Key("Escape");
    g->Wait(2);
    EXPECT_EQ(rt.Time(), t);                                // no game time passes
    EXPECT_EQ(rt.CurrentSceneName(), "GameScene");          // the back button's wait with it
    EXPECT_FALSE(Shown(*g, "canvasCG_GuideHandGuesture"));  // the held press was taken away
    EXPECT_EQ(GameSceneCG::Inst->lastIndex.i, -1);          // and the tap never arrived
    EXPECT_FALSE(rt.NeedsFrame());                          // and the page asks for no frames
    // Drawn over everything: the card's own words come last.
    const DrawText* last = nullptr;
    for (const DrawItem& it : rt.LastDrawList().items) {
        if (const auto* d = std::get_if<DrawText>(&it)) {
            last = d;
        }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_NE(std::string("THE PUZZLE WAITS HERE UNTIL YOU DO.").find(last->text),
              std::string::npos)
        << last->text;
    EXPECT_GE(last->fontPx / 3, 12.0f);  // readable on the sideways phone

    turn(390, 844);
    EXPECT_FALSE(rt.Held());
    EXPECT_FALSE(Shown(*g, "canvasUpright"));
    EXPECT_FALSE(Shown(*g, "canvasCG_GuideHandGuesture"));
    g->Wait(0.35);
    EXPECT_EQ(rt.CurrentSceneName(), "LevelPackScene");  // the game goes on where it stood
}

TEST(Column, ATapOnACipherChipSelectsItsBlank) {
    for (Vec2 shape : {Vec2{390, 844}, Vec2{1334, 750}}) {
        SCOPED_TRACE(shape.x);
        auto g =
            BootGame(1, 0, 0, true, Shape(static_cast<int>(shape.x), static_cast<int>(shape.y)));
        Runtime& rt = g->GetRuntime();
        GameSceneCG& cg = *GameSceneCG::Inst;
        auto blanks = cg.GetLstOfUnFilled();
        ASSERT_GE(blanks.size(), 2u);
        for (auto cell : {blanks.front(), blanks.back()}) {
            const Vec2 chip = cg.gCipherLetterPosArr[static_cast<std::size_t>(cell.i)]
                                                    [static_cast<std::size_t>(cell.j)];
            const Vec2 at = rt.MainCamera().WorldToScreen({chip.x, chip.y, 0});
            const GameObject* reached = rt.PressTargetAt(at);
            ASSERT_NE(reached, nullptr);
            EXPECT_EQ(reached->Name(),
                      "letter_" + std::to_string(cell.i) + "_" + std::to_string(cell.j));
            g->Tap(at);
            EXPECT_EQ(cg.lastIndex.i, cell.i);
            EXPECT_EQ(cg.lastIndex.j, cell.j);
        }
    }
}

}  // namespace
}  // namespace qm::test
