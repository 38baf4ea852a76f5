// The end-to-end harness: processes, the X server, xdotool and the game's PNG screenshots.
#include "E2EHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

// Runs the game as a real desktop program and lets a test play it. An X server is started on an
// unused display, the game is launched against that display, and its window id and height are kept
// for later input. Clicks and keys go out through xdotool, while state comes back through files: a
// signal asks for a dump, and polling ends once a newer dump number appears. Start has to succeed
// before any input is sent, and the X server must outlive the game, which holds it by reference.
extern char** environ;

namespace qm::e2e {

namespace {

void Sleep(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

double Now() {
    using C = std::chrono::steady_clock;
    return std::chrono::duration<double>(C::now().time_since_epoch()).count();
}

// A file that cannot be opened yields an empty string, which State takes as "not written yet" and
// ReadGamePng rejects by its size.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (access((dir + "/" + tool).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

Process::~Process() {
    // Once status_ is set the child has been reaped and the system may reuse its pid, so a kill
    // here could hit an unrelated process.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
}

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& logFile) {
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        envStore.emplace_back(*e);
    }
    for (const auto& add : env) {
        std::string key = add.substr(0, add.find('='));
        // An addition replaces the inherited variable of the same name. The "=" is part of the
        // match, so adding DISPLAY=:97 drops DISPLAY=:0 but keeps a variable such as DISPLAY_MODE.
        std::erase_if(envStore, [&](const std::string& s) { return s.rfind(key + "=", 0) == 0; });
        envStore.push_back(add);
    }
    std::vector<char*> av;
    for (const auto& a : argv) {
        av.push_back(const_cast<char*>(a.c_str()));
    }
    av.push_back(nullptr);
    // These pointers refer into envStore, so they are collected only after its last change; a
    // later push_back could move the strings.
    std::vector<char*> ev;
    for (auto& e : envStore) {
        ev.push_back(e.data());
    }
    ev.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in order: stdout must already point at the log when stderr is duplicated
    // from it.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // posix_spawnp looks up argv[0] on PATH, so argv needs at least one entry. It returns the
    // error number itself.
    int rc = posix_spawnp(&pid_, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool Process::Running() {
    if (pid_ <= 0 || status_) {
        return false;
    }
    int st = 0;
    // A successful waitpid also reaps the child, so the result has to be stored at once; it cannot
    // be asked for again. Death by a signal is recorded the shell's way: SIGTERM (15) becomes 143.
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return false;
    }
    return true;
}

std::optional<int> Process::Wait(double seconds) {
    double end = Now() + seconds;
    while (Running() && Now() < end) {
        Sleep(0.02);
    }
    // On a timeout the child is killed and reaped here, and -1 is stored so that later calls treat
    // it as finished. Wait(0) therefore ends a running process immediately. For a process that was
    // never started, the result is simply empty.
    if (Running()) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
        status_ = -1;
        return std::nullopt;
    }
    return status_;
}

void Process::Signal(int sig) const {
    if (pid_ > 0 && !status_) {
        kill(pid_, sig);
    }
}

XServer::XServer() {
    if (!OnPath("Xvfb")) {
        why_ = "Xvfb is not installed";
        return;
    }
    // The pid spreads the first guess over 90 to 129, so parallel test runs seldom compete for one
    // number. Pid 1234 tries 124, then 131, 138 and so on.
    for (int n = 90 + static_cast<int>(getpid() % 40); n < 400; n += 7) {
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(sock.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) {
            continue;
        }
        display_ = ":" + std::to_string(n);
        proc_ = std::make_unique<Process>();
        if (!proc_->Start(
                {"Xvfb", display_, "-screen", "0", "1200x1400x24", "-nolisten", "tcp", "-noreset"},
                {}, "/dev/null")) {
            why_ = "Xvfb did not start";
            return;
        }
        double end = Now() + 10;
        while (Now() < end && proc_->Running() && access(sock.c_str(), F_OK) != 0) {
            Sleep(0.05);
        }
        // Both conditions matter: a socket alone may belong to another server that took the number
        // first, in which case our Xvfb exits.
        if (proc_->Running() && access(sock.c_str(), F_OK) == 0) {
            started_ = true;
            return;
        }
        proc_->Wait(0);  // a race for the same display: try the next one
    }
    why_ = "Xvfb could not open any display";
}

std::uint32_t Screenshot::At(int x, int y) const {
    // Rows are stored from the top while y counts from the bottom: with height 100, y = 0 reads
    // row 99. Points outside the image give 0, the same value as black, and alpha is dropped from
    // the 0xRRGGBB result.
    int row = height - 1 - y;
    if (x < 0 || x >= width || row < 0 || row >= height) {
        return 0;
    }
    std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    4;
    return (std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2];
}

std::size_t Screenshot::DistinctColours() const {
    std::set<std::uint32_t> seen;
    // Only every seventh pixel is sampled and counting stops at 100000, so the result is a lower
    // bound, good for telling a drawn picture from a blank one.
    for (std::size_t i = 0; i + 3 < rgba.size() && seen.size() < 100000; i += 4 * 7) {
        seen.insert((std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) |
                    rgba[i + 2]);
    }
    return seen.size();
}

std::optional<Screenshot> ReadGamePng(const std::string& path) {
    std::string b = ReadFile(path);
    if (b.size() < 8 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        return std::nullopt;
    }
    auto be32 = [&](std::size_t at) {
        // Each byte goes through unsigned char first, or values from 0x80 up would be
        // sign-extended and spoil the higher bits.
        return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(b[at + 3]));
    };
    Screenshot s;
    std::string z;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 + len. A
    // 13-byte IHDR at 8 puts the next chunk at 33. The CRC is not checked.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        std::uint32_t len = be32(at);
        std::string type = b.substr(at + 4, 4);
        if (at + 12 + len > b.size()) {
            return std::nullopt;
        }
        if (type == "IHDR") {
            s.width = static_cast<int>(be32(at + 8));
            s.height = static_cast<int>(be32(at + 12));
            if (b[at + 16] != 8 || b[at + 17] != 6) {
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            z += b.substr(at + 8, len);
        }
        at += 12 + len;
    }
    // zlib header, then stored blocks only (what the game writes).
    std::string raw;
    for (std::size_t at = 2; at + 5 <= z.size();) {
        bool last = (z[at] & 1) != 0;
        // Bits 1 and 2 hold the block type, and zero means stored. The header is this byte, a
        // little-endian length and its complement, five bytes in all; the complement is skipped
        // unchecked.
        if ((z[at] & 6) != 0) {
            return std::nullopt;
        }
        std::size_t n = static_cast<unsigned char>(z[at + 1]) |
                        (static_cast<std::size_t>(static_cast<unsigned char>(z[at + 2])) << 8);
        raw += z.substr(at + 5, n);
        at += 5 + n;
        if (last) {
            break;
        }
    }
    // Every row starts with a filter byte, so a width of 2 gives a stride of 9. The exact size
    // check also catches truncated data, and it keeps the row pointers below within raw.
    auto stride = static_cast<std::size_t>(s.width) * 4 + 1;
    if (s.width <= 0 || raw.size() != stride * static_cast<std::size_t>(s.height)) {
        return std::nullopt;
    }
    for (int y = 0; y < s.height; ++y) {
        const char* row = raw.data() + static_cast<std::size_t>(y) * stride;
        // Filter 0 means the bytes are the pixels themselves; other filters would need the
        // neighbouring pixels to undo.
        if (row[0] != 0) {
            return std::nullopt;
        }
        s.rgba.insert(s.rgba.end(), row + 1, row + stride);
    }
    return s;
}

Game::Game(const XServer& x, std::string dir, std::string prefs)
    : x_(x), dir_(std::move(dir)), prefs_(std::move(prefs)) {
    std::filesystem::create_directories(dir_);
}

Game::~Game() {
    // The game gets three seconds to exit by itself before Wait kills it. Both calls do nothing if
    // it was never started or has already been closed.
    proc_.Signal(SIGTERM);
    proc_.Wait(3);
}

bool Game::Start(int width, int height) {
    height_ = height;
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    // A dump left by an earlier run in the same directory could carry a number above lastDump_ and
    // pass for a fresh one.
    std::filesystem::remove(dir_ + "/state.json");
    if (!proc_.Start({QM_DESKTOP_BIN, "--data", QM_E2E_DATA, "--prefs", prefs_, "--size", size,
                      "--state-out", dir_ + "/state.json", "--screenshot", dir_ + "/shot.png"},
                     {"DISPLAY=" + x_.Display(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + dir_,
                      // In the sanitizer build the window's system libraries (D-Bus through
                      // SDL, the X client) leave unfreed blocks at exit; the game's own code is
                      // leak-checked by the headless scenario tests, so only leaks are off here.
                      "ASAN_OPTIONS=detect_leaks=0"},
                     dir_ + "/game.log")) {
        return false;
    }
    // The window appears once SDL has opened it.
    for (int i = 0; i < 100 && window_.empty(); ++i) {
        std::string out;
        if (Xdotool({"search", "--name", "Quillmark Cryptogram"}, &out) && !out.empty()) {
            // The search prints one id a line; the first match is used.
            window_ = out.substr(0, out.find('\n'));
        } else {
            Sleep(0.1);
        }
    }
    if (window_.empty()) {
        return false;
    }
    Xdotool({"windowfocus", "--sync", window_});
    return true;
}

bool Game::Xdotool(const std::vector<std::string>& args, std::string* out) {
    // The timeout bounds calls such as windowfocus --sync, which could otherwise block the test; a
    // call cut off this way returns false.
    std::string cmd = "DISPLAY=" + x_.Display() + " timeout 10 xdotool";
    for (const auto& a : args) {
        cmd += " '" + a + "'";
    }
    cmd += " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        return false;
    }
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) {
        text += buf;
    }
    int rc = pclose(p);
    if (out) {
        *out = text;
    }
    return rc == 0;
}

nlohmann::json Game::State() {
    std::string path = dir_ + "/state.json";
    proc_.Signal(SIGUSR1);
    double end = Now() + 10;
    while (Now() < end && proc_.Running()) {
        std::string text = ReadFile(path);
        if (!text.empty()) {
            auto j = nlohmann::json::parse(text, nullptr, false);
            // A half-written file fails to parse and is read again on the next round. A complete
            // but old one is passed over by its number: after dump 3, only 4 or higher is
            // accepted.
            if (!j.is_discarded() && j.value("dump", 0) > lastDump_) {
                lastDump_ = j.value("dump", 0);
                return j;
            }
        }
        Sleep(0.03);
    }
    return nlohmann::json();
}

nlohmann::json Game::WaitFor(const std::function<bool(const nlohmann::json&)>& pred,
                             double seconds) {
    double end = Now() + seconds;
    nlohmann::json s;
    // The state is fetched at least once, even with seconds at 0, and pred never sees a null
    // state. After a timeout the returned state may not satisfy pred, so callers must check it.
    // One State call can itself take 10 seconds, so the limit may be overrun.
    do {
        s = State();
        if (!s.is_null() && pred(s)) {
            return s;
        }
        Sleep(0.1);
    } while (Now() < end && proc_.Running());
    return s;
}

std::optional<Screenshot> Game::Shot(const std::string& name) {
    std::string art = QM_E2E_ARTEFACTS;
    std::filesystem::create_directories(art);
    std::error_code ec;
    // With the error code, a missing screenshot does not throw; the read below then returns none.
    std::filesystem::copy_file(dir_ + "/shot.png", art + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return ReadGamePng(dir_ + "/shot.png");
}

bool Game::Click(float x, float y) {
    int wx = static_cast<int>(std::lround(x));
    // xdotool counts y from the top of the window: at height 1000, y = 250 becomes 750.
    int wy = static_cast<int>(std::lround(static_cast<float>(height_) - y));
    return Xdotool(
        {"mousemove", "--window", window_, std::to_string(wx), std::to_string(wy), "click", "1"});
}

bool Game::Key(const std::string& k) {
    // The key command names no window and goes to whichever has the focus, so the focus is set
    // again each time.
    Xdotool({"windowfocus", "--sync", window_});
    return Xdotool({"key", "--delay", "30", k});
}

std::optional<int> Game::Close() {
    // SIGTERM reaches SDL as a quit request, as a window manager's close would. xdotool's
    // windowclose destroys the window under the program instead, which X reports as an error.
    proc_.Signal(SIGTERM);
    return proc_.Wait(10);
}

// The result points into state, so state must outlive it and stay unmodified. If names repeat, the
// first object wins.
const nlohmann::json* FindObject(const nlohmann::json& state, const std::string& name) {
    if (!state.contains("objects")) {
        return nullptr;
    }
    for (const auto& o : state["objects"]) {
        if (o.value("name", "") == name) {
            return &o;
        }
    }
    return nullptr;
}

std::pair<float, float> WorldToScreen(const nlohmann::json& s, float x, float y) {
    // The camera sees the world through the game's column.
    const auto& col = s["column"];
    float h = col[3].get<float>();
    float size = s["camera"]["size"].get<float>();
    float cx = s["camera"]["pos"][0].get<float>();
    float cy = s["camera"]["pos"][1].get<float>();
    // The camera size is half the visible height in world units. With column [100, 0, 600, 800],
    // size 4 and the camera at (0, 0), ppu is 100 and world (1, 1) lands on (500, 500), which
    // Click can take directly.
    float ppu = h / (2 * size);
    return {col[0].get<float>() + col[2].get<float>() * 0.5f + (x - cx) * ppu,
            col[1].get<float>() + h * 0.5f + (y - cy) * ppu};
}

}  // namespace qm::e2e
