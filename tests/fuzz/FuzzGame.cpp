// Whole-game fuzzing: a level file and a short action script, both from the input bytes, played
// by the real game on the headless runtime with the demo advert network; the state dump is
// written after every step. A crash, a sanitizer report or a broken invariant (coins taken below
// zero, progress going back) is a finding.
//
// Input: the level file's text, a NUL byte, then the script. The script opens with two bytes of
// set-up (coins, first play) and then one action a byte, some with argument bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/Common.h"
#include "progress/PackList.h"

namespace qm {
namespace {

constexpr int kMaxActions = 48;
constexpr std::uint64_t kMaxFrames = 400;
constexpr double kMaxSeconds = 30;  // a solved level, its panels and an advert or two

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

class Script {
  public:
    Script(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    bool Done() const { return n_ == 0; }
    std::uint8_t Byte() {
        if (n_ == 0) {
            return 0;
        }
        --n_;
        return *p_++;
    }
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | Byte();
        }
        return static_cast<std::int32_t>(v);
    }
    std::string Text() {
        std::string s;
        for (int n = Byte() % 48; n > 0; --n) {
            s += static_cast<char>(Byte());
        }
        return s;
    }

  private:
    const std::uint8_t* p_;
    std::size_t n_;
};

// Stored values a script may write: every key of the game, and a few it never uses.
const char* const kIntKeys[] = {
    "TOTAL_COIN",       "CURRENT_GAME_ID",   "CURRENT_PACK",     "COUNT_NEW_GAME",
    "COUNT_SHOW_ALERT", "REWARD_COUNT",      "FIRST_PLAY_0",     "0_MAVREN",
    "0_EASY",           "0_MEDIUM",          "0_HARD",           "0_EXPERT",
    "0_EASY_done_all",  "0_MAVREN_done_all", "CG_HAND_GUESTURE", "CURR_DATA_DIR",
    "LAST_SCENE",
};
const char* const kStringKeys[] = {"CURR_DATA_DIR", "LAST_SCENE", "TOTAL_COIN", "0_EASY",
                                   "CURRENT_PACK"};
const char* const kScenes[] = {"GameScene", "LevelPackScene", "StartScene", "NoSuchScene"};

// What the game itself may only move one way: the balance stays at or above zero once there, and
// each pack's level and done flag never go back. Stored values the script writes move the marks.
struct Marks {
    std::int32_t coins = 0;
    std::vector<std::int32_t> level, done;

    static Marks Read(const Preferences& p) {
        Marks m;
        m.coins = p.GetInt(Common::KEY_TOTAL_COIN);
        for (std::size_t k = 0; k < kPacks.size(); ++k) {
            m.level.push_back(p.GetInt(Common::GetKeyCurrLevel(0, static_cast<int>(k))));
            m.done.push_back(p.GetInt(Common::GetKeyPackDoneAll(0, static_cast<int>(k))) == 1);
        }
        return m;
    }
    void CheckAfterGameStep(const Marks& now) const {
        Check(coins < 0 || now.coins >= 0);
        for (std::size_t k = 0; k < level.size(); ++k) {
            Check(now.level[k] >= level[k]);
            Check(now.done[k] >= done[k]);
        }
    }
};

Vec2 AimPoint(Runtime& rt, GameObject& o) {
    if (auto* w = o.GetComponent<Widget>()) {
        return w->ScreenPosition();
    }
    return rt.MainCamera().WorldToScreen(o.WorldPosition());
}

// The active objects a player could press: tiles, option buttons, or every button on screen.
std::vector<GameObject*> Pressables(Runtime& rt, int kind) {
    std::vector<GameObject*> out;
    rt.ForEachObject([&](GameObject& o) {
        if (o.IsDestroyed() || !o.ActiveInHierarchy()) {
            return;
        }
        bool letter = o.Name().rfind("letter_", 0) == 0;
        if ((kind == 0 && letter && o.GetComponent<Sprite>()) ||
            (kind == 1 && letter && o.GetComponent<Button>()) ||
            (kind == 2 && o.GetComponent<Button>() && o.GetComponent<Widget>())) {
            out.push_back(&o);
        }
    });
    return out;
}

void PressOne(HeadlessGame& g, int kind, std::uint8_t pick) {
    auto all = Pressables(g.GetRuntime(), kind);
    if (all.empty()) {
        g.Frame();
        return;
    }
    g.Tap(AimPoint(g.GetRuntime(), *all[pick % all.size()]));
}

void PressNamed(HeadlessGame& g, const char* path) {
    for (GameObject* o : g.GetRuntime().FindAll(path)) {
        if (o->ActiveInHierarchy()) {
            g.Tap(AimPoint(g.GetRuntime(), *o));
            return;
        }
    }
    g.Frame();
}

Vec2 Point(HeadlessGame& g, std::uint8_t x, std::uint8_t y) {
    return {static_cast<float>(x) * static_cast<float>(g.GetRuntime().ScreenWidth()) / 255.0f,
            static_cast<float>(y) * static_cast<float>(g.GetRuntime().ScreenHeight()) / 255.0f};
}

// One action; true when it wrote the store itself (the marks move with it).
bool Act(HeadlessGame& g, Script& s) {
    using T = InputEvent::Type;
    Runtime& rt = g.GetRuntime();
    switch (s.Byte() % 20) {
        case 0:
            PressOne(g, 0, s.Byte());  // a tile
            break;
        case 1:
            PressOne(g, 1, s.Byte());  // an option letter
            break;
        case 2:
            PressOne(g, 2, s.Byte());  // any button on screen: panels, alerts, adverts, packs
            break;
        case 3: {
            // A few frames, or seconds of a slow device's frames (a tenth of a second each):
            // the game's timings (3 s to the quotation, an advert's countdown) without
            // thousands of frames.
            std::uint8_t b = s.Byte();
            if (b < 200) {
                g.Wait((1 + b) / 60.0);
            } else {
                for (int f = 0; f < (b - 199) * 3; ++f) {
                    rt.RunOneFrame(0.1);
                }
            }
            break;
        }
        case 4:
            PressNamed(g, "topFrame/btnBack");
            break;
        case 5:
            PressNamed(g, "botFrame/btnHint");
            break;
        case 6:
            PressNamed(g, "botFrame/btnClear");
            break;
        case 7:
            PressNamed(g, "botFrame/btnControl");
            break;
        case 8:
            PressNamed(g, "topFrame/btnMoreCoin");
            break;
        case 9: {
            std::uint8_t x = s.Byte(), y = s.Byte();
            g.Tap(Point(g, x, y));
            break;
        }
        case 10: {
            std::uint8_t x = s.Byte(), y = s.Byte();
            g.DoubleTap(Point(g, x, y));
            break;
        }
        case 11: {
            std::uint8_t x1 = s.Byte(), y1 = s.Byte(), x2 = s.Byte(), y2 = s.Byte();
            g.Drag(Point(g, x1, y1), Point(g, x2, y2), (s.Byte() % 16) / 60.0);
            break;
        }
        case 12: {
            std::uint8_t x = s.Byte(), y = s.Byte(), d1 = s.Byte(), d2 = s.Byte();
            g.Pinch(Point(g, x, y), d1 * 4.0f, d2 * 4.0f, (s.Byte() % 16) / 60.0);
            break;
        }
        case 13: {
            auto steps = static_cast<float>(static_cast<std::int8_t>(s.Byte())) / 16.0f;
            Vec2 p = Point(g, s.Byte(), s.Byte());
            rt.PushEvent(InputEvent::Pointer(T::PointerMove, p));
            rt.PushEvent(InputEvent::WheelAt(p, {0, steps}, (s.Byte() & 1) ? kModCtrl : 0));
            g.Frame();
            break;
        }
        case 14: {
            std::uint8_t k = s.Byte();
            const char* named[] = {"Escape", "Backspace", "Enter", "Delete", "Left",
                                   "Right",  "Up",        "Down",  "Tab",    "Shift+Tab"};
            std::string key =
                k < std::size(named) ? named[k] : std::string(1, static_cast<char>(33 + k % 94));
            g.Key(key);
            break;
        }
        case 15: {
            const char* key = kIntKeys[s.Byte() % std::size(kIntKeys)];
            g.Prefs().SetInt(key, s.Int());
            g.Prefs().Save();
            return true;
        }
        case 16: {
            const char* key = kStringKeys[s.Byte() % std::size(kStringKeys)];
            g.Prefs().SetString(key, s.Text());
            g.Prefs().Save();
            return true;
        }
        case 17:
            rt.LoadScene(kScenes[s.Byte() % std::size(kScenes)]);
            g.Frame();
            break;
        case 18: {
            int w = 1 + s.Byte() * 8, h = 1 + s.Byte() * 8;
            rt.PushEvent(InputEvent::ResizeTo(w, h));
            g.Frame();
            break;
        }
        default: {
            // Raw fingers: down, move, up or cancel of fingers 0 to 3 anywhere.
            std::uint8_t b = s.Byte();
            const T types[] = {T::FingerDown, T::FingerMove, T::FingerUp, T::FingerCancel};
            rt.PushEvent(
                InputEvent::Finger(types[b & 3], (b >> 2) & 3, Point(g, s.Byte(), s.Byte())));
            g.Frame();
            break;
        }
    }
    return false;
}

FILE* DumpSink() {
    static FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

}  // namespace
}  // namespace qm

// Every input boots and destroys a whole game, and the game's statics (the live screens' handles)
// keep a few blocks from one input to the next, so libFuzzer's leak check after each input would
// run every input twice. Leaks are still reported when the run ends (LeakSanitizer at exit), and
// -detect_leaks=1 on the command line turns the per-input check back on.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char noLeakCheck[] = "-detect_leaks=0";
    for (int i = 0; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0) {
            return 0;
        }
    }
    args.assign(*argv, *argv + *argc);
    args.push_back(noLeakCheck);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    std::size_t split = 0;
    while (split < size && data[split] != 0) {
        ++split;
    }
    std::string level(reinterpret_cast<const char*>(data), split);
    Script script(data + std::min(size, split + 1), split < size ? size - split - 1 : 0);

    HeadlessOptions o;
    o.seed = 1;
    o.scene = "GameScene";
    HeadlessGame game(o);
    TextResources files = TextResources::FromMap(
        {{"Data/CG/EASY/lst_0.txt", level}, {"Data/CG/EASY/lst_1.txt", level}});
    game.GetServices().resources = &files;
    Preferences& p = game.Prefs();
    p.SetInt("CURRENT_GAME_ID", 0);
    p.SetInt("CURRENT_PACK", 1);
    p.SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
    p.SetString("LAST_SCENE", "LevelPackScene");
    p.SetInt("TOTAL_COIN", script.Byte() * 10);
    std::uint8_t flags = script.Byte();
    if (flags & 1) {
        p.SetInt("FIRST_PLAY_0", 1);
    }
    p.SetInt("COUNT_NEW_GAME", flags >> 6);  // an interstitial at the first opening or later
    Check(game.Boot([](Runtime& rt, Services& services) {
        RegisterGame(rt);
        InstallDemoAdNetwork(rt, services);
    }));
    game.Frame();

    Marks marks = Marks::Read(p);
    for (int n = 0;
         n < kMaxActions && !script.Done() && game.GetRuntime().FrameCount() < kMaxFrames &&
         game.GetRuntime().Time() < kMaxSeconds;
         ++n) {
        bool wrote = Act(game, script);
        std::string line = game.StateLine();
        Check(!line.empty() && line.front() == '{' && line.back() == '}');
        std::fwrite(line.data(), 1, line.size(), DumpSink());
        Marks now = Marks::Read(p);
        if (!wrote) {
            marks.CheckAfterGameStep(now);
        }
        marks = now;
    }
    return 0;
}
