// The headless back end: the game host on a virtual clock with in-memory services, driven by hand
// (scenario tests) or by a script (quillmark-headless).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/host/GameHost.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Clock.h"
#include "puzzle/RandomSource.h"

namespace qm {

class Preferences;
class TextResources;

struct HeadlessOptions {
    std::string dataRoot;                  // empty: the build's data root
    std::optional<std::string> prefsFile;  // none: an in-memory store
    int width = 750;
    int height = 1334;
    std::optional<std::uint64_t> seed;  // none: the generator's fixed default seed
    std::optional<std::string> scene;   // none: the first registered scene
    bool reduceMotion = false;          // the player's "reduce motion": fades only
    bool dark = false;                  // the system prefers a dark look
};

// The headless game's speaker: keeps the clips played, in order (the latest kKeep), and plays
// nothing.
class RecordingSoundPlayer final : public SoundPlayer {
  public:
    static constexpr std::size_t kKeep = 10000;
    void PlayOneShot(const SoundRef& clip) override {
        played.push_back(clip);
        if (played.size() > kKeep) {
            played.pop_front();
        }
    }
    // Names of the clips played, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : played) {
            out.push_back(c ? c->name : std::string());
        }
        return out;
    }
    std::deque<SoundRef> played;
};

// The headless game's browser: keeps every address it is asked to open, and opens nothing.
class RecordingUrlOpener final : public UrlOpener {
  public:
    void Open(std::string_view url) override { opened.emplace_back(url); }
    std::vector<std::string> opened;
};

// The headless game's screen: keeps the last draw list handed to it and counts them.
class RecordingRenderer final : public Renderer {
  public:
    void Draw(const DrawList& list) override {
        last = list;
        ++frames;
    }
    DrawList last;
    std::uint64_t frames = 0;
};

// One headless game. Frames are 1/60 s of game time. Log lines go to an in-memory sink (the
// latest kKeepLogLines) for the lifetime of the object, so a long run stays within its memory.
class HeadlessGame {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr std::size_t kKeepLogLines = 10000;

    explicit HeadlessGame(HeadlessOptions options = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Registers the game and loads the first scene (or options.scene). False, with a log line,
    // when that scene does not exist.
    bool Boot(const GameRegistration& registerGame);

    GameHost& Host() { return host_; }
    Runtime& GetRuntime() { return host_.GetRuntime(); }
    Services& GetServices() { return host_.GetServices(); }
    Preferences& Prefs() { return *prefs_; }
    RecordingSoundPlayer& Sound() { return sound_; }
    RecordingUrlOpener& Browser() { return browser_; }
    MemoryLogSink& Logs() { return logs_; }
    RecordingRenderer& Recorder() { return renderer_; }
    // The wall clock runs with game time from 2026-01-01 12:00 until a script sets it.
    SettableClock& WallClock() { return clock_; }

    void Frame() { GetRuntime().RunOneFrame(kFrame); }
    // Advances game time in whole frames (seconds × 60, rounded; at least one for s > 0).
    void Wait(double seconds);
    // Press and release the first active object or widget matching name or path, through the
    // same dispatch as a tap at its centre. False (and *error set) when nothing matches.
    bool Press(std::string_view nameOrPath, std::string* error = nullptr);
    // Screen pixels, bottom-left origin. A tap is down for one frame, up the next.
    void Tap(Vec2 p);
    // A held press and its release, one frame each (the release need not be where it began).
    void Down(Vec2 p);
    void Up(Vec2 p);
    void DoubleTap(Vec2 p);
    // A mouse drag from a to b over seconds, then release.
    void Drag(Vec2 a, Vec2 b, double seconds);
    // Two fingers on a horizontal line through centre, from distance d1 to d2 over seconds.
    void Pinch(Vec2 centre, float d1, float d2, double seconds);
    // A letter ("a") or a named key of the host's key table ("Escape", "Enter", "Backspace",
    // "Delete", "Left", "Right", "Up", "Down", "Tab", "Shift+Tab"), then the frames a keyboard
    // shortcut's tap takes (three in all); false when the key is unknown.
    bool Key(std::string_view key);
    // The state dump (see the driver); takes the log lines, clips and addresses since the
    // previous call.
    nlohmann::json State();
    // The same as one line of JSON.
    std::string StateLine();

  private:
    HeadlessOptions options_;
    MemoryLogSink logs_{kKeepLogLines};
    ScopedLogSink logScope_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<TextResources> resources_;
    Pcg32 random_;
    RecordingSoundPlayer sound_;
    RecordingUrlOpener browser_;
    RecordingRenderer renderer_;
    SettableClock clock_{[this] { return GetRuntime().Time(); }};
    GameHost host_;  // last: its runtime goes before the services it reaches
};

// Advert networks the driver can install by name ("--ads demo"), after the game's own
// registration; by default none is installed.
using AdNetworkInstallers = std::map<std::string, GameRegistration, std::less<>>;

// The driver behind quillmark-headless: parses the options, boots the game and runs the script.
// Returns 0, or 2 for a bad option or a bad script line (reported on stderr with its number).
int RunHeadlessDriver(int argc, char** argv, const GameRegistration& registerGame,
                      const AdNetworkInstallers& adNetworks = {});

// A small demo game for the runtime's own tests: scene "Demo" (three pressable tiles, a panel
// with buttons, a timed action) and scene "DemoOther".
void RegisterDemoGame(Runtime& runtime, Services& services);

}  // namespace qm
