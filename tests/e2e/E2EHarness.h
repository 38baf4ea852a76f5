// The desktop end-to-end harness: an Xvfb display, the game process, xdotool input, state dumps
// and screenshots read back from the game's own PNG files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qm::e2e {

// A child process with its own environment additions; killed and reaped on destruction.
class Process {
  public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& logFile);
    bool Running();
    // Waits for a normal exit up to seconds; the exit status, or none (then it is killed).
    std::optional<int> Wait(double seconds);
    void Signal(int sig) const;
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server on a free display number. Started() is false when Xvfb cannot run here.
class XServer {
  public:
    XServer();
    bool Started() const { return started_; }
    const std::string& Display() const { return display_; }
    std::string Why() const { return why_; }

  private:
    std::unique_ptr<Process> proc_;
    bool started_ = false;
    std::string display_;
    std::string why_;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom
    // (x, y) in the game's screen points: bottom-left origin, y up.
    std::uint32_t At(int x, int y) const;
    std::size_t DistinctColours() const;
};

// Reads the PNG files the game writes (8-bit RGBA, stored deflate); none for anything else.
std::optional<Screenshot> ReadGamePng(const std::string& path);

// One run of the game on a display, with its files in dir.
class Game {
  public:
    Game(const XServer& x, std::string dir, std::string prefs);
    ~Game();
    bool Start(int width, int height);
    // Asks for a dump (SIGUSR1) and waits for it; empty json on failure.
    nlohmann::json State();
    // Polls the state until pred holds or seconds pass; the last state seen.
    nlohmann::json WaitFor(const std::function<bool(const nlohmann::json&)>& pred,
                           double seconds = 10);
    // The screenshot written with the last dump, copied to the artefacts as name.png.
    std::optional<Screenshot> Shot(const std::string& name);
    // A real left click at screen point (x, y) (bottom-left origin, y up).
    bool Click(float x, float y);
    bool Key(const std::string& xdotoolKey);
    // Closes the window as a user would; the exit status.
    std::optional<int> Close();

  private:
    bool Xdotool(const std::vector<std::string>& args, std::string* out = nullptr);
    const XServer& x_;
    std::string dir_;
    std::string prefs_;
    Process proc_;
    std::string window_;
    int height_ = 0;
    int lastDump_ = 0;
};

// Helpers on the state dump.
const nlohmann::json* FindObject(const nlohmann::json& state, const std::string& name);
// A world position seen through the dump's camera, in screen points.
std::pair<float, float> WorldToScreen(const nlohmann::json& state, float x, float y);

}  // namespace qm::e2e
