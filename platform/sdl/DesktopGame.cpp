// The desktop loop: SDL events into runtime input, frames paced at 60 a second only while
// something changes, and the test hooks (state dump, screenshot, timed exit).
#include "platform/sdl/DesktopGame.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/Log.h"
#include "platform/host/StateDump.h"
#include "platform/runtime/Runtime.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/services/Clock.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/SystemRandom.h"

#ifndef QM_DEFAULT_DATA_ROOT
// Runs the game in an SDL window. RunDesktopGame parses the options and hands them to
// DesktopGame::Run, which opens the window, picks a renderer, lends its services to a GameHost and
// boots the game. The loop then turns SDL events into runtime input through Handle, sleeps while
// nothing changes, runs a frame when one is due, and lets AfterFrame take a screenshot, present
// and write a state dump. A signal only sets a flag that the loop picks up later.
#define QM_DEFAULT_DATA_ROOT "data"
#endif
#ifndef QM_VERSION
#define QM_VERSION "unknown"
#endif

namespace qm {

namespace {

const char* kUsage =
    "usage: quillmark [--data DIR] [--prefs FILE] [--size WxH]\n"
    "                 [--state-out FILE] [--screenshot FILE] [--exit-after SECONDS]\n"
    "                 [--frame-times FILE] [--software | --gl] [--dark] [--reduce-motion]\n"
    "                 [--version] [--help]\n"
    "  --data DIR        the packaged data folder (level packs; default: %s)\n"
    "  --prefs FILE      the preferences file (default: the user's data folder)\n"
    "  --size WxH        the window size in pixels (default 450x800)\n"
    "  --state-out FILE  write the game's state as JSON when it exits (and on SIGUSR1)\n"
    "  --screenshot FILE save the window as PNG after the first frame (and on SIGUSR1)\n"
    "  --exit-after S    quit after S seconds of game time\n"
    "  --software        draw without the GL driver (less memory, more CPU per frame)\n"
    "  --gl              draw with GL even where GL itself draws on the CPU\n"
    "                    (by default such a machine gets the software renderer)\n"
    "  --dark            the desktop prefers a dark look (the settings' SYSTEM theme)\n"
    "  --reduce-motion   the desktop asks for less motion (the settings' SYSTEM motion)\n";

// Set by the SIGUSR1 handler and taken by the loop in Run. The handler does nothing else, since
// writing files or calling SDL is not allowed inside a signal handler.
std::atomic<bool> gDumpRequested{false};

// The data installed beside the program (PREFIX/bin/quillmark finds PREFIX/share/quillmark), or
// else the build's own.
std::string DefaultDataRoot() {
    namespace fs = std::filesystem;
    if (char* base = SDL_GetBasePath()) {
        const fs::path installed = fs::path(base) / ".." / "share" / "quillmark";
        SDL_free(base);
        std::error_code ec;
        // The Data folder inside must exist, so a bare share/quillmark is not taken for an
        // installation. The error_code form reports a missing path as false instead of throwing.
        if (fs::is_directory(installed / "Data", ec)) {
            return fs::weakly_canonical(installed, ec).string();
        }
    }
    return QM_DEFAULT_DATA_ROOT;
}

std::string Usage() {
    std::string u = kUsage;
    // Plain text replacement, not printf: kUsage has to keep its %s, because without it find
    // returns npos and replace throws.
    u.replace(u.find("%s"), 2, DefaultDataRoot());
    return u;
}

extern "C" void OnDumpSignal(int) {
    gDumpRequested.store(true);
}

// Lines go to stderr with their level, and are kept for the state dump when one is asked for.
class DesktopLogSink final : public LogSink {
  public:
    explicit DesktopLogSink(bool keep) : keep_(keep) {}
    void Write(LogLevel level, std::string_view text) override {
        stderr_.Write(level, text);
        // Lines are taken out again by WriteState, which returns early when no state file was
        // asked for; kept in that case, they would pile up.
        if (keep_) {
            memory_.Write(level, text);
        }
    }
    std::vector<LogLine> TakeNew() { return memory_.TakeNew(); }

  private:
    bool keep_;
    StderrLogSink stderr_;
    MemoryLogSink memory_;
};

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Writes a neighbour file and renames it over path, so a reader polling path does not meet a
// half-written file. The neighbour shares path's folder because a rename cannot cross file
// systems.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << bytes;
        if (!f) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// Keeps touch-screen finger ids small and stable for the runtime.
class FingerIds {
  public:
    // Gives a finger the lowest number from 1 that no other finger holds, and the same one until
    // Release. With fingers down as 1 and 2, lifting the first frees 1 while the second stays 2.
    int Get(SDL_FingerID id) {
        auto it = ids_.find(id);
        if (it != ids_.end()) {
            return it->second;
        }
        int next = 1;
        while (InUse(next)) {
            ++next;
        }
        ids_[id] = next;
        return next;
    }
    void Release(SDL_FingerID id) { ids_.erase(id); }

  private:
    bool InUse(int n) const {
        return std::any_of(ids_.begin(), ids_.end(),
                           [n](const auto& kv) { return kv.second == n; });
    }
    std::map<SDL_FingerID, int> ids_;
};

class DesktopGame {
  public:
    DesktopGame(const DesktopOptions& o, const GameRegistration& reg)
        : options_(o), registerGame_(reg), log_(o.stateOut.has_value()), logScope_(&log_) {}
    // Returns the process's exit code: 0 after a normal quit, 1 when Boot fails, 3 when no window
    // or renderer could be had.
    int Run();

  private:
    bool OpenWindow();
    bool CreateRenderer();
    void OpenServices();
    void Handle(const SDL_Event& e);
    Vec2 ToScreen(float windowX, float windowY) const;
    void UpdateScale();
    void AfterFrame();
    void WriteState();
    void WriteScreenshot(const std::string& path);
    void WriteFrameTimes();

    DesktopOptions options_;
    GameRegistration registerGame_;
    DesktopLogSink log_;
    ScopedLogSink logScope_;

    sdl::WindowPtr window_;
    sdl::RendererPtr sdlRenderer_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<TextResources> resources_;
    Pcg32 random_;
    SystemClock clock_;
    sdl::SdlSoundPlayer sound_;
    sdl::SdlUrlOpener browser_;
    std::unique_ptr<GameHost> host_;  // after the services: its runtime goes first

    FingerIds fingers_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    int drawW_ = 0;
    int drawH_ = 0;
    // The window lost its picture although the game has not changed; the loop answers by drawing
    // the last draw list again without running a frame.
    bool redraw_ = false;
    bool screenshotPending_ = false;
    bool dumpPending_ = false;
    // Written into each state as dump, so a reader can tell a fresh state from the one before.
    int dumpCount_ = 0;
    std::vector<float> frameMs_;
};

std::string PrefsFileInDataFolder() {
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetPrefPath("quillmark", "cryptogram"),
                                                    &SDL_free);
    if (!base) {
        Log::Warning(std::string("preferences: no user data folder (") + SDL_GetError() +
                     "); using ./quillmark.prefs");
        return "quillmark.prefs";
    }
    return std::string(base.get()) + "prefs.txt";
}

// Without a window or renderer it prints the reason and returns false; a missing font is only
// logged. On success drawW_ and drawH_ are set, which Run needs for the GameHost.
bool DesktopGame::OpenWindow() {
    // Together with the high-DPI window flag this lets the drawable have more pixels than the
    // window has points; UpdateScale measures the ratio.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touch screens report fingers only, the mouse reports the mouse only: no doubled presses.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "quillmark: no display to open a window on (%s)\n", SDL_GetError());
        return false;
    }
    // With no reachable display SDL falls back to a driver that draws nowhere: a window there
    // would run unseen and never end, so it counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy") {
        std::fprintf(stderr,
                     "quillmark: no display to open a window on (only SDL's \"%s\" video "
                     "driver started)\n",
                     driver ? driver : "none");
        SDL_Quit();
        return false;
    }
    window_.reset(SDL_CreateWindow("Quillmark Cryptogram", SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        std::fprintf(stderr, "quillmark: cannot open a window (%s)\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 150, 200);
    if (!CreateRenderer()) {
        std::fprintf(stderr, "quillmark: cannot draw in the window (%s)\n", SDL_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        Log::Error(std::string("font: SDL_ttf failed to start: ") + TTF_GetError());
    }
    std::string font = sdl::FindFontFile(options_.fontFamily);
    if (font.empty()) {
        Log::Error("font: no font found for \"" + options_.fontFamily + "\"; text is not drawn");
    }
    renderer_ = std::make_unique<sdl::SdlRenderer>(sdlRenderer_.get(), font);
    // Redrawing only what changed pays where SDL draws the pixels itself: on the software
    // renderer a tap's frames cost a fifth and the solved wave's about half. Through GL (measured
    // on a GL that draws on the CPU) the texture's copy makes a frame drawn whole a quarter
    // dearer and the gains are uneven, so GL draws every frame whole as before.
    SDL_RendererInfo info{};
    renderer_->SetKeepPicture(SDL_GetRendererInfo(sdlRenderer_.get(), &info) == 0 &&
                              (info.flags & SDL_RENDERER_SOFTWARE) != 0);
    UpdateScale();
    return true;
}

// The GL driver's own name for itself, with the renderer's context current; empty if none.
std::string GlRendererName() {
#if defined(_WIN32)
#define QM_GLAPI __stdcall
#else
#define QM_GLAPI
#endif
    using GetString = const unsigned char*(QM_GLAPI*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#undef QM_GLAPI
}

// Software goes straight to the software renderer, and Gl takes whatever accelerated renderer SDL
// makes. Auto first looks for a graphics device and then, once a GL renderer exists, checks the
// name it reports. If no accelerated renderer can be made, software is the fallback; false means
// that this failed too.
bool DesktopGame::CreateRenderer() {
    using Wish = DesktopOptions::Renderer;
    bool software = options_.renderer == Wish::Software;
    std::string why = "--software";
    // A renderer the user named for SDL is theirs to choose, like --gl.
    const bool decide = options_.renderer == Wish::Auto && !SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (decide && sdl::HasNoGraphicsDevice()) {
        software = true;
        why = "no graphics device, GL would draw on the CPU; --gl to use it anyway";
    }
    if (!software) {
        sdlRenderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        SDL_RendererInfo info{};
        if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_.get(), &info) == 0) {
            std::string name = info.name ? info.name : "?";
            // rfind at position 0 is a prefix test: it takes opengl as well as opengles2. The GL
            // name is asked for only then, since other backends have no GL context to ask.
            std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererName() : "";
            if (decide && sdl::IsSoftwareRasteriser(gl)) {
                // A window can carry one SDL renderer at a time, so this one goes before the
                // software one is made.
                sdlRenderer_.reset();
                software = true;
                why = "GL here is " + gl + ", which draws on the CPU; --gl to use it anyway";
            } else {
                Log::Info("renderer: " + name + (gl.empty() ? "" : " (" + gl + ")"));
            }
        } else {
            sdlRenderer_.reset();
            software = true;
            why = std::string("no accelerated renderer: ") + SDL_GetError();
        }
    }
    if (software) {
        // Otherwise SDL presents even a software window through a GL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdlRenderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (sdlRenderer_) {
            Log::Info("renderer: software (" + why + ")");
        }
    }
    return sdlRenderer_ != nullptr;
}

// With a 450-point window and a 900-pixel drawable, scaleX_ is 900 / 450 = 2. A window size of
// zero gives 1 instead of a division by zero.
void DesktopGame::UpdateScale() {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_.get(), &drawW_, &drawH_);
    scaleX_ = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1.0f;
    scaleY_ = wh > 0 ? static_cast<float>(drawH_) / static_cast<float>(wh) : 1.0f;
}

// Lends the services to the host as plain pointers, so this object must keep them alive as long as
// host_. Run calls it after making the GameHost and before Boot, so they are filled in when the
// game starts.
void DesktopGame::OpenServices() {
    std::string data = options_.dataRoot.empty() ? DefaultDataRoot() : options_.dataRoot;
    prefs_ = std::make_unique<FilePreferences>(options_.prefsFile ? *options_.prefsFile
                                                                  : PrefsFileInDataFolder());
    resources_ = std::make_unique<TextResources>(data);
    random_ = MakeRandom();
    Services& services = host_->GetServices();
    services.preferences = prefs_.get();
    services.resources = resources_.get();
    services.random = &random_;
    services.sound = &sound_;
    services.browser = &browser_;
    services.clock = &clock_;
}

// With both scales 2 and drawH_ 1600, the window point (100, 50) becomes (200, 1600 - 100) = (200,
// 1500).
Vec2 DesktopGame::ToScreen(float windowX, float windowY) const {
    // Window points to drawable pixels, then to the runtime's bottom-left, y-up screen.
    return {windowX * scaleX_, static_cast<float>(drawH_) - windowY * scaleY_};
}

// Hands input on with PushEvent, in the runtime's screen pixels; scale, redraw and renderer resets
// are settled here. Other events are ignored.
void DesktopGame::Handle(const SDL_Event& e) {
    using T = InputEvent::Type;
    Runtime& rt = host_->GetRuntime();
    switch (e.type) {
        case SDL_QUIT:
            rt.PushEvent(InputEvent::QuitNow());
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateScale();
                // One resize can arrive as both events; comparing with the runtime's size keeps a
                // size it already has from being sent again.
                if (drawW_ != rt.ScreenWidth() || drawH_ != rt.ScreenHeight()) {
                    rt.PushEvent(InputEvent::ResizeTo(drawW_, drawH_));
                }
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                       e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                host_->GetRuntime().SetInFront(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                host_->GetRuntime().SetInFront(true);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                redraw_ = true;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // After a device reset the textures are gone as well; after a targets reset only the
            // contents of render targets are lost. The argument tells the two apart.
            renderer_->Invalidate(e.type == SDL_RENDER_DEVICE_RESET);
            redraw_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                Vec2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                rt.PushEvent(InputEvent::Pointer(
                    e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp, p));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                rt.PushEvent(InputEvent::Pointer(
                    T::PointerMove,
                    ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Ctrl + wheel zooms like a pinch; the plain wheel scrolls nothing in this game.
            unsigned mods = (SDL_GetModState() & KMOD_CTRL) ? unsigned{kModCtrl} : 0u;
            float steps = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so it is turned back and the reported
            // direction means the same on either setting.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            if (mods && steps != 0) {
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                rt.PushEvent(InputEvent::WheelAt(
                    ToScreen(static_cast<float>(mx), static_cast<float>(my)), {0, steps}, mods));
            }
            break;
        }
        case SDL_MULTIGESTURE:
            // A trackpad pinch: the same zoom path as Ctrl + wheel, around the pointer.
            if (e.mgesture.numFingers == 2 && std::fabs(e.mgesture.dDist) > 1e-4f) {
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                // dDist is the change in finger spread as a fraction of the pad, so a growth of
                // 0.05 counts as 0.05 * 40 = 2 wheel steps.
                rt.PushEvent(
                    InputEvent::WheelAt(ToScreen(static_cast<float>(mx), static_cast<float>(my)),
                                        {0, e.mgesture.dDist * 40.0f}, kModCtrl));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                break;
            }
            int ww = 0;
            int wh = 0;
            SDL_GetWindowSize(window_.get(), &ww, &wh);
            // Finger positions run from 0 to 1 across the window, so they are brought to window
            // points first: 0.5 of 450 is 225, and ToScreen makes it 450 at scale 2.
            Vec2 p = ToScreen(e.tfinger.x * static_cast<float>(ww),
                              e.tfinger.y * static_cast<float>(wh));
            int id = fingers_.Get(e.tfinger.fingerId);
            T type = e.type == SDL_FINGERDOWN ? T::FingerDown
                     : e.type == SDL_FINGERUP ? T::FingerUp
                                              : T::FingerMove;
            rt.PushEvent(InputEvent::Finger(type, id, p));
            // Released only after the FingerUp is pushed, so the lift carries the number the press
            // had.
            if (e.type == SDL_FINGERUP) {
                fingers_.Release(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (const InputEvent& k : DesktopText(e.text.text)) {
                rt.PushEvent(k);
            }
            break;
        case SDL_KEYDOWN:
            // Held keys do not repeat, as in the browser: one press, one step.
            if (e.key.repeat == 0) {
                if (auto k = DesktopKeyDown(e.key.keysym.sym, e.key.keysym.mod)) {
                    rt.PushEvent(*k);
                }
            }
            break;
        default:
            break;
    }
}

// Does nothing unless a state file was asked for. It runs after a frame with a dump request and
// once more when the loop has ended.
void DesktopGame::WriteState() {
    if (!options_.stateOut) {
        return;
    }
    nlohmann::json j = host_->State(log_.TakeNew());
    j["dump"] = ++dumpCount_;
    if (!WriteFileAtomically(*options_.stateOut, StateText(j) + "\n")) {
        Log::Error("state: cannot write " + *options_.stateOut);
    }
}

void DesktopGame::WriteScreenshot(const std::string& path) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_.get(), &w, &h);
    // Four bytes a pixel: 450 by 800 needs 1,440,000. ABGR8888 names the bits from the top down,
    // so on a little-endian machine the bytes lie in memory as R, G, B, A.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(sdlRenderer_.get(), nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(),
                             w * 4) != 0) {
        Log::Error(std::string("screenshot: cannot read the window: ") + SDL_GetError());
        return;
    }
    for (std::size_t i = 3; i < px.size(); i += 4) {
        px[i] = 255;  // the window is opaque whatever the renderer left in alpha
    }
    std::string tmp = path + ".tmp.png";
    std::error_code ec;
    // The comma operator runs two steps in turn: rename happens only when the PNG was written, and
    // then ec decides whether it failed.
    if (!WritePng(tmp, w, h, px) || (std::filesystem::rename(tmp, path, ec), ec)) {
        Log::Error("screenshot: cannot write " + path);
    }
}

void DesktopGame::WriteFrameTimes() {
    if (!options_.frameTimes) {
        return;
    }
    std::string out;
    for (float ms : frameMs_) {
        out += std::to_string(ms) + "\n";
    }
    WriteFileAtomically(*options_.frameTimes, out);
}

// Finishes a frame: screenshot, present, then state. When one request asks for both files, the
// screenshot is dealt with before the state appears, so a reader can wait for the state.
void DesktopGame::AfterFrame() {
    // Read back before presenting: after a present the back buffer's contents are undefined.
    if (screenshotPending_ && options_.screenshot) {
        WriteScreenshot(*options_.screenshot);
    }
    // Lowered even if the write failed, or the loop would try again on each frame and never idle.
    screenshotPending_ = false;
    SDL_RenderPresent(sdlRenderer_.get());
    if (dumpPending_) {
        dumpPending_ = false;
        WriteState();
    }
    sound_.PauseIfSilent();
}

// Each pass of the loop sleeps if nothing is going on, drains the events, decides whether a frame
// is due, and runs it. RunOneFrame gets the time since last, which moves only when a frame runs,
// so passes without one lose no time.
int DesktopGame::Run() {
    double started = Seconds();
    // Before the window exists: a test may ask for a dump as soon as it sees the window.
    if (options_.stateOut || options_.screenshot) {
        std::signal(SIGUSR1, OnDumpSignal);
    }
    if (!OpenWindow()) {
        return 3;
    }
    host_ = std::make_unique<GameHost>(drawW_, drawH_);
    OpenServices();
    Runtime& rt = host_->GetRuntime();
    rt.SetTextMeasurer(renderer_.get());
    rt.SetRenderer(renderer_.get());
    rt.SetSystemDark(options_.dark);
    rt.SetReduceMotion(options_.reduceMotion);
    if (!host_->Boot(registerGame_)) {
        return 1;
    }
    SDL_StartTextInput();
    screenshotPending_ = options_.screenshot.has_value();

    // The length of a frame's slot in seconds: 60 a second gives about 0.0167. The floor of 1
    // keeps a rate of 0 from dividing by zero.
    const double frame = 1.0 / std::max(1, rt.TargetFrameRate());
    double last = Seconds();
    bool firstFrame = true;
    bool soundSettled = false;
    while (!rt.QuitRequested()) {
        bool busy = firstFrame || rt.NeedsFrame() || redraw_;
        SDL_Event e;
        if (!busy) {
            // Nothing changes: sleep until an event, the next timed action or the exit time.
            double wait = 1.0;
            if (auto next = rt.TimeUntilNextAction()) {
                // The runtime counts from its last frame, so the time gone since then is taken
                // off: an action due in 0.8 s with 0.3 s gone leaves 0.5 s to sleep.
                wait = std::min(wait, *next - (Seconds() - last));
            }
            if (options_.exitAfter) {
                // An exit at 5 s, with the runtime at 4.2 and 0.3 gone since its last frame,
                // leaves 0.5 s.
                wait = std::min(wait, *options_.exitAfter - rt.Time() - (Seconds() - last));
            }
            if (options_.stateOut || options_.screenshot || !soundSettled) {
                // Notice a dump request, or the sound device's outcome, soon enough.
                wait = std::min(wait, 0.05);
            }
            // Rounded up, so the sleep does not end just short of the due time and spin: 0.0004 s
            // becomes 1 ms, not 0. An overdue time gives 0 and no sleep.
            int ms = static_cast<int>(std::ceil(std::max(0.0, wait) * 1000.0));
            // The wait takes the event off the queue, so it is handled here; the poll below
            // empties the rest.
            if (SDL_WaitEventTimeout(&e, ms)) {
                Handle(e);
            }
        }
        while (SDL_PollEvent(&e)) {
            Handle(e);
        }
        if (!firstFrame && !soundSettled) {
            soundSettled = sound_.Poll();
        }
        // Reads and clears the flag in one step, so a signal that lands in between is not lost.
        // Several signals before this point give one dump.
        if (gDumpRequested.exchange(false)) {
            dumpPending_ = true;
            screenshotPending_ = options_.screenshot.has_value();
        }
        double now = Seconds();
        double elapsed = now - last;
        bool due = false;
        if (auto next = rt.TimeUntilNextAction()) {
            due = *next <= elapsed;
        }
        if (options_.exitAfter) {
            due = due || rt.Time() + elapsed >= *options_.exitAfter;
        }
        // No frame is due. A lost picture is drawn again from the last draw list, which does not
        // advance the game, and last stays as it was so that elapsed keeps growing.
        if (!firstFrame && !rt.NeedsFrame() && !due && !dumpPending_ && !screenshotPending_) {
            if (redraw_) {
                renderer_->Draw(rt.LastDrawList());
                SDL_RenderPresent(sdlRenderer_.get());
                redraw_ = false;
            }
            continue;
        }
        redraw_ = false;
        // Taken before the frame's work, so the time that work takes counts towards the next
        // frame's elapsed.
        last = now;
        double workStart = Seconds();
        rt.RunOneFrame(elapsed);  // the runtime bounds what a long sleep may fast-forward
        frameMs_.push_back(static_cast<float>((Seconds() - workStart) * 1000.0));
        AfterFrame();
        if (firstFrame) {
            firstFrame = false;
            char buf[96];
            std::snprintf(buf, sizeof buf, "first frame drawn %.1f ms after start",
                          (Seconds() - started) * 1000.0);
            Log::Info(buf);
            // The window shows the game before the sound device is looked for.
            sound_.OpenInBackground();
        }
        if (options_.exitAfter && rt.Time() >= *options_.exitAfter) {
            break;
        }
        // 60 frames a second while busy: wait out the rest of this frame's slot.
        double spare = frame - (Seconds() - now);
        // Only a busy game waits here; an idle one goes back to the event wait, which a tap ends
        // at once. With 7 ms of a 16.7 ms slot used, 9.7 are left and the delay is 9.
        if (spare > 0.001 && rt.NeedsFrame()) {
            SDL_Delay(static_cast<Uint32>(spare * 1000.0));
        }
    }
    if (!prefs_->Save()) {
        Log::Warning("preferences: the last changes could not be saved");
    }
    WriteState();
    WriteFrameTimes();
    // Teardown goes from the user to the used: the runtime holds the renderer, which draws through
    // sdlRenderer_, which belongs to window_. They must be gone before SDL_Quit, so they are not
    // left to the destructor.
    host_.reset();
    renderer_.reset();
    sdlRenderer_.reset();
    window_.reset();
    sound_.Close();
    TTF_Quit();
    SDL_Quit();
    return 0;
}

// The fourth conversion catches leftovers: 450x800 converts 3 items and passes, 450x800px converts
// 4 and 450 only 1, and both are refused. w and h are written only on success.
bool ParseSize(const std::string& s, int* w, int* h) {
    int a = 0;
    int b = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) {
        return false;
    }
    if (a < 100 || b < 100 || a > 10000 || b > 10000) {
        return false;
    }
    *w = a;
    *h = b;
    return true;
}

}  // namespace

// An empty result means go on; a number is the exit code to stop with, 0 after help or version and
// 2 for a bad argument. Arguments are read left to right, so of --software and --gl the later
// wins.
std::optional<int> ParseDesktopOptions(int argc, char** argv, DesktopOptions& out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // i is captured by reference, so taking a value also moves the loop past it. Whatever
        // follows is taken, even if it begins with dashes.
        auto value = [&](std::string* dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quillmark: %s needs a value\n%s", a.c_str(), Usage().c_str());
                return false;
            }
            *dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("quillmark %s\n", QM_VERSION);
            return 0;
        } else if (a == "--data") {
            if (!value(&out.dataRoot)) {
                return 2;
            }
        } else if (a == "--prefs") {
            if (!value(&v)) {
                return 2;
            }
            out.prefsFile = v;
        } else if (a == "--size") {
            if (!value(&v)) {
                return 2;
            }
            if (!ParseSize(v, &out.width, &out.height)) {
                std::fprintf(stderr, "quillmark: --size wants WxH (100 to 10000 each), not %s\n",
                             v.c_str());
                return 2;
            }
        } else if (a == "--state-out") {
            if (!value(&v)) {
                return 2;
            }
            out.stateOut = v;
        } else if (a == "--screenshot") {
            if (!value(&v)) {
                return 2;
            }
            out.screenshot = v;
        } else if (a == "--software") {
            out.renderer = DesktopOptions::Renderer::Software;
        } else if (a == "--gl") {
            out.renderer = DesktopOptions::Renderer::Gl;
        } else if (a == "--dark") {
            out.dark = true;
        } else if (a == "--reduce-motion") {
            out.reduceMotion = true;
        } else if (a == "--frame-times") {
            if (!value(&v)) {
                return 2;
            }
            out.frameTimes = v;
        } else if (a == "--exit-after") {
            if (!value(&v)) {
                return 2;
            }
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // end shows where the number stopped, so 5s is refused; isfinite turns away inf and
            // nan, which strtod accepts.
            if (!end || *end != '\0' || !std::isfinite(s) || s < 0) {
                std::fprintf(stderr, "quillmark: --exit-after wants seconds, not %s\n", v.c_str());
                return 2;
            }
            out.exitAfter = s;
        } else {
            std::fprintf(stderr, "quillmark: unknown option %s\n%s", a.c_str(), Usage().c_str());
            return 2;
        }
    }
    return std::nullopt;
}

int RunDesktopGame(int argc, char** argv, const GameRegistration& registerGame) {
    DesktopOptions options;
    if (auto done = ParseDesktopOptions(argc, argv, options)) {
        return *done;
    }
    DesktopGame game(options, registerGame);
    return game.Run();
}

}  // namespace qm
