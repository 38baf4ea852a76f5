// The web back end's state and the functions the page calls: frames, input, packs and the hook.
#include "platform/web/WebGame.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/AccessTree.h"
#include "platform/host/StateDump.h"
#include "platform/services/Clock.h"
#include "platform/services/SystemRandom.h"
#include "platform/web/CanvasRenderer.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebPreferences.h"
#include "platform/web/WebResources.h"
#include "platform/web/WebServices.h"
#include "platform/web/WebUrlOpener.h"

// clang-format off
// The bytes the page read from storage before main, or null on a first visit (malloc'd).
EM_JS(char*, qm_js_stored_prefs, (int* length), {
    const bytes = QM.takeStoredPrefs();
    if (!bytes) return 0;
    const p = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, p);
    HEAP32[length >> 2] = bytes.length;
    return p;
});
// Why the page could not take the stored record as bytes (a number, a string...), or null.
EM_JS(char*, qm_js_stored_damage, (), {
    const why = QM.takeStoredDamage();
    if (!why) return 0;
    const n = lengthBytesUTF8(why) + 1;
    const p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});
// Starts the transaction that writes the store (the merge of the record it reads, through
// qm_web_prefs_merge); the page answers through qm_web_commit_answer and holds frames and input
// until then.
EM_JS(void, qm_js_commit, (), {
    QM.commitPrefs();
});
// The root bundle (settings.json) the page fetched before main, or null (malloc'd).
EM_JS(char*, qm_js_take_root_bundle, (), {
    const text = QM.takeRootBundle();
    if (text === null) return 0;
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
// Asks for a folder's bundle; it comes through qm_web_add_bundle or qm_web_bundle_failed.
EM_JS(void, qm_js_request_bundle, (const char* folder), {
    QM.requestBundle(UTF8ToString(folder));
});
// The board still waits for a level of the folder (every time it looks again).
EM_JS(void, qm_js_pack_waited, (const char* folder), {
    QM.packWaited(UTF8ToString(folder));
});
EM_JS(void, qm_js_start, (), {
    QM.start();
});
// Sizes the canvas ahead of the first frame, so that frame does not wait for its memory.
EM_JS(void, qm_js_canvas_size, (int w, int h), {
    QM.size(w, h);
});
// The player's "reduce motion" wish, as the browser holds it.
EM_JS(int, qm_js_reduce_motion, (), {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// The page keeps the screen on (a wake lock) while the game asks for it and the page shows.
EM_JS(void, qm_js_keep_screen_on, (int on), {
    QM.keepScreenOn(on !== 0);
});
// The browser's colour scheme.
EM_JS(int, qm_js_prefers_dark, (), {
    return window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches ? 1 : 0;
});
// clang-format on

namespace qm {

namespace {

// Text the page allocated with malloc for us.
using PageText = std::unique_ptr<char, decltype(&std::free)>;

struct WebGameState {
    WebLogSink logs;
    std::unique_ptr<WebPreferences> prefs;
    std::unique_ptr<WebResources> resources;
    Pcg32 random = MakeRandom();
    SystemClock clock;
    WebSoundPlayer sound;
    WebUrlOpener browser{OpenInNewTab};
    CanvasTextMeasurer measurer;
    CanvasRenderer renderer{measurer};
    GameHost host{750, 1334};
    std::unique_ptr<WebInput> input;
    std::vector<GameRegistration> parts;  // the game's installation, in order
    std::size_t registered = 0;           // the parts installed
    bool rootRead = false;
    bool booted = false;
    std::optional<double> lastFrame;
    bool screenOn = false;
    std::string stateText;
    std::string boardText;   // the last answer of qm_web_board
    std::string accessText;  // the last accessibility tree handed to the page
    std::string saidText;    // the last announcements handed to the page
    std::uint64_t said = 0;  // the announcer's place of the page's live region
};

WebGameState* g = nullptr;

}  // namespace

void RunWebGame(std::vector<GameRegistration> parts) {
    g = new WebGameState();  // lives as long as the page
    Log::SetSink(&g->logs);
    int length = 0;
    PageText stored(qm_js_stored_prefs(&length), &std::free);
    std::optional<std::string> bytes;
    if (stored) {
        bytes = std::string(stored.get(), static_cast<std::size_t>(length));
    }
    PageText damage(qm_js_stored_damage(), &std::free);
    g->prefs = std::make_unique<WebPreferences>(
        std::move(bytes), [](const std::string& /*bytes*/) { qm_js_commit(); },
        damage ? std::string(damage.get()) : std::string());
    g->resources = std::make_unique<WebResources>(
        [](const std::string& folder) { qm_js_request_bundle(folder.c_str()); },
        [](const std::string& folder) { qm_js_pack_waited(folder.c_str()); });
    Runtime& rt = g->host.GetRuntime();
    g->input = std::make_unique<WebInput>(rt);
    Services& services = g->host.GetServices();
    services.preferences = g->prefs.get();
    services.resources = g->resources.get();
    services.random = &g->random;
    services.sound = &g->sound;
    services.browser = &g->browser;
    services.clock = &g->clock;
    rt.SetRenderer(&g->renderer);
    rt.SetTextMeasurer(&g->measurer);
    rt.SetTargetFrameRate(60);
    rt.SetReduceMotion(qm_js_reduce_motion() != 0);
    rt.SetSystemDark(qm_js_prefers_dark() != 0);
    g->parts = std::move(parts);
    // The page sets the real size now and asks for the first frame, which boots the game (in tasks
    // of their own before it: qm_web_read_root, qm_web_register, qm_web_boot): a save in a
    // scene's Start then holds the frames that follow until storage answers.
    qm_js_start();
}

}  // namespace qm

using qm::g;
using Phase = qm::WebInput::Phase;

extern "C" {

// The canvas's CSS size, the device pixel ratio and the safe-area insets in CSS pixels (at
// start-up and on every resize).
EMSCRIPTEN_KEEPALIVE void qm_web_viewport(float cssW, float cssH, float ratio, float top,
                                          float right, float bottom, float left) {
    if (!g) {
        return;
    }
    int w = g->input->ScreenWidth(), h = g->input->ScreenHeight();
    g->input->SetViewport(cssW, cssH, ratio, {top, right, bottom, left});
    g->host.SetPageSize(cssW, cssH);
    if (w != g->input->ScreenWidth() || h != g->input->ScreenHeight()) {
        g->renderer.Invalidate();
        // Before the first scene there is no frame to carry the resize yet.
        if (g->host.GetRuntime().FrameCount() == 0 && w == 0) {
            g->host.GetRuntime().MainCamera().SetScreenSize(g->input->ScreenWidth(),
                                                            g->input->ScreenHeight());
            g->host.GetRuntime().MainCamera().SetSafeArea(g->input->SafeArea());
        }
    }
}

// The start-up after main, one task each so that none holds the page long: the canvas is sized
// (qm_web_size_canvas), the files at the data root the page fetched are read, the game installs
// itself a part at a time (qm_web_register), its first scene is built (qm_web_boot), and the
// first frame follows. Each of these steps runs those before it that have not run yet.
EMSCRIPTEN_KEEPALIVE void qm_web_read_root() {
    if (g && !g->rootRead) {
        g->rootRead = true;
        qm::PageText root(qm_js_take_root_bundle(), &std::free);
        g->resources->AddRootBundle(root ? std::optional<std::string>(root.get()) : std::nullopt);
    }
}

// Installs the next part of the game; 1 while parts remain.
EMSCRIPTEN_KEEPALIVE int qm_web_register() {
    qm_web_read_root();
    if (!g || g->registered >= g->parts.size()) {
        return 0;
    }
    g->host.Register(g->parts[g->registered++]);
    return g->registered < g->parts.size() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qm_web_boot() {
    while (qm_web_register() != 0) {
    }
    if (g && !g->booted) {
        g->booted = true;
        g->host.Start();
    }
}

// Gives the canvas its size (and the browser its memory) in a task before the game boots.
EMSCRIPTEN_KEEPALIVE void qm_web_size_canvas() {
    if (g) {
        qm_js_canvas_size(g->input->ScreenWidth(), g->input->ScreenHeight());
    }
}

// Runs one frame at wall-clock time now (seconds). Returns how long the page may wait before the
// next frame: 0 for the next animation frame, a positive number of seconds until a timed action,
// or -1 when nothing will change until an event arrives.
EMSCRIPTEN_KEEPALIVE double qm_web_frame(double now) {
    if (!g) {
        return -1;
    }
    qm::Runtime& rt = g->host.GetRuntime();
    qm_web_boot();
    double dt = g->lastFrame ? now - *g->lastFrame : 1.0 / 60.0;  // the runtime bounds it
    g->lastFrame = now;
    rt.RunOneFrame(dt, false);
    // A tap that began and ended between two frames has its release wait a frame after its
    // press: that frame runs now, with no time passing, so the tap's result shows in this one,
    // and only it is drawn (the press's picture would never be seen).
    if (rt.HasQueuedInput() && !rt.Held()) {
        rt.RunOneFrame(0);
    } else {
        rt.DrawFrame();
    }
    if (rt.ScreenKeptOn() != g->screenOn) {
        g->screenOn = rt.ScreenKeptOn();
        qm_js_keep_screen_on(g->screenOn ? 1 : 0);
    }
    if (rt.NeedsFrame()) {
        return 0;
    }
    if (auto wait = rt.TimeUntilNextAction()) {
        return std::max(*wait, 0.001);
    }
    return -1;
}

EMSCRIPTEN_KEEPALIVE void qm_web_in_front(int front) {
    if (g) {
        g->host.GetRuntime().SetInFront(front != 0);
    }
}

EMSCRIPTEN_KEEPALIVE void qm_web_system_dark(int dark) {
    if (g) {
        g->host.GetRuntime().SetSystemDark(dark != 0);
    }
}

EMSCRIPTEN_KEEPALIVE void qm_web_mouse(int phase, float x, float y) {
    if (g) {
        g->input->Mouse(static_cast<Phase>(phase), x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void qm_web_touch(int phase, double id, float x, float y) {
    if (g) {
        g->input->Touch(static_cast<Phase>(phase), static_cast<long>(id), x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void qm_web_wheel(float x, float y, float deltaY, int ctrl) {
    if (g) {
        g->input->Wheel(x, y, deltaY, ctrl != 0);
    }
}

// True when the key means something to the game (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int qm_web_key(const char* key, int modifiers) {
    return g && g->input->Key(key, static_cast<unsigned>(modifiers)) ? 1 : 0;
}

// Whether qm_web_key would take the key; asked at once, while the key itself may wait.
EMSCRIPTEN_KEEPALIVE int qm_web_key_known(const char* key, int modifiers) {
    return qm::WebInput::Knows(key, static_cast<unsigned>(modifiers)) ? 1 : 0;
}

// A pack bundle that arrived in the background: length bytes of UTF-8 the page put on the heap.
EMSCRIPTEN_KEEPALIVE int qm_web_add_bundle(const char* json, int length) {
    return g && g->resources->AddBundle(std::string_view(json, static_cast<std::size_t>(length)))
               ? 1
               : 0;
}

// A line of the page's for the game's log (a pack refused or tried again).
EMSCRIPTEN_KEEPALIVE void qm_web_log(int level, const char* text) {
    qm::Log::Write(static_cast<qm::LogLevel>(level), text ? text : "");
}

// The page could not fetch a folder's bundle.
EMSCRIPTEN_KEEPALIVE void qm_web_bundle_failed(const char* folder) {
    if (g) {
        g->resources->BundleFailed(folder);
    }
}

// Storage's answer for the commit on its way: ok, or the failure's text.
EMSCRIPTEN_KEEPALIVE void qm_web_commit_answer(int ok, const char* error) {
    if (g) {
        g->prefs->Answer(ok ? std::nullopt : std::optional<std::string>(error ? error : "?"));
    }
}

// Inside a commit's transaction: the record it read (present 0 when there is none, or it is not
// bytes). Returns the bytes to write, valid until the next call; *damaged is 1 when the record
// could not be read and should be kept aside.
EMSCRIPTEN_KEEPALIVE const char* qm_web_prefs_merge(const char* data, int length, int present,
                                                    int* outLength, int* damaged) {
    static std::string merged;
    bool bad = false;
    merged = g ? g->prefs->MergeStored(present ? std::optional<std::string>(std::string(
                                                     data, static_cast<std::size_t>(length)))
                                               : std::nullopt,
                                       &bad)
               : std::string();
    *outLength = static_cast<int>(merged.size());
    *damaged = bad ? 1 : 0;
    return merged.data();
}

EMSCRIPTEN_KEEPALIVE int qm_web_has_folder(const char* folder) {
    return g && g->resources->HasFolder(folder) ? 1 : 0;
}

// The state JSON of the test hook; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* qm_web_state() {
    if (!g) {
        return "{}";
    }
    g->stateText = g->host.StateLine(g->logs.TakeNew());
    return g->stateText.c_str();
}

// The scene's name and the board's section of the state (null off the game screen) as JSON;
// valid until the next call. A check run after every frame asks this: the whole state costs
// milliseconds.
EMSCRIPTEN_KEEPALIVE const char* qm_web_board() {
    if (!g) {
        return "{}";
    }
    const qm::Runtime& rt = g->host.GetRuntime();
    g->boardText = qm::StateText(
        {{"scene", rt.CurrentSceneName()}, {"board", rt.GetStateHooks().SectionNamed("board")}});
    return g->boardText.c_str();
}

// The accessibility tree as JSON when it changed since the last call, else null (the mirror
// then has nothing to do).
EMSCRIPTEN_KEEPALIVE const char* qm_web_access() {
    if (!g) {
        return nullptr;
    }
    std::string text = qm::AccessTreeText(g->host.GetRuntime());
    if (text == g->accessText) {
        return nullptr;
    }
    g->accessText = std::move(text);
    return g->accessText.c_str();
}

// What the game said since the last call, as a JSON array, or null when nothing.
EMSCRIPTEN_KEEPALIVE const char* qm_web_said() {
    if (!g) {
        return nullptr;
    }
    auto said = g->host.GetRuntime().GetAnnouncer().Since(g->said);
    if (said.empty()) {
        return nullptr;
    }
    g->saidText = nlohmann::json(said).dump();
    return g->saidText.c_str();
}

// The mirror's element for object id was activated: a tap on the object. 1 when it was made.
EMSCRIPTEN_KEEPALIVE int qm_web_press(double id) {
    return g && g->host.PressObject(static_cast<std::uint64_t>(id)) ? 1 : 0;
}

// The mirror's focus moved to object id (0: away from the game): the ring follows it.
EMSCRIPTEN_KEEPALIVE void qm_web_focus(double id) {
    if (g) {
        qm::Runtime& rt = g->host.GetRuntime();
        rt.SetFocus(id > 0 ? rt.FindById(static_cast<std::uint64_t>(id)) : nullptr);
    }
}

EMSCRIPTEN_KEEPALIVE double qm_web_frames_drawn() {
    return g ? static_cast<double>(g->renderer.FramesDrawn()) : 0;
}

// Frames drawn over the whole canvas (the rest drew only what changed).
EMSCRIPTEN_KEEPALIVE double qm_web_frames_drawn_whole() {
    return g ? static_cast<double>(g->renderer.FramesDrawnWhole()) : 0;
}

// The last frame drawn again over the whole canvas, for the test that compares it with pieces;
// `exact` draws its moving items exactly rather than from their pictures.
EMSCRIPTEN_KEEPALIVE void qm_web_redraw_all(int exact) {
    if (g) {
        g->renderer.RedrawAll(exact != 0);
    }
}

}  // extern "C"
