// The quillmark-headless program: script verbs, the state dump, options and script errors, on
// the runtime's demo game and on the game itself (adverts, sounds, opened addresses).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Resources.h"
#include "platform/services/SystemRandom.h"
#include "tests/support/KeyCases.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::vector<nlohmann::json> states;
    std::string err;
};

fs::path TempDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qm_driver_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunResult RunScript(const std::string& script, const std::string& options = "",
                    const char* program = QM_HEADLESS_BIN) {
    fs::path dir = TempDir();
    fs::path in = dir / "script.txt", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << script;
    std::string cmd = std::string(program) + " " + options + " --script " + in.string() + " > " +
                      out.string() + " 2> " + err.string();
    int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);) {
        r.states.push_back(nlohmann::json::parse(line));
    }
    r.err = ReadFile(err);
    return r;
}

const nlohmann::json* Object(const nlohmann::json& state, const std::string& path) {
    for (const auto& o : state["objects"]) {
        if (o["path"] == path) {
            return &o;
        }
    }
    return nullptr;
}

std::vector<std::string> LogTexts(const nlohmann::json& state) {
    std::vector<std::string> out;
    for (const auto& l : state["log"]) {
        out.push_back(l["text"]);
    }
    return out;
}

TEST(Driver, BadLinesStopTheScriptWithTheirLineNumberAndStatus2) {
    struct Case {
        const char* bad;
        const char* message;
    };
    const Case cases[] = {
        {"jump 3", "unknown verb jump"},
        {"wait", "wait takes 1 argument"},
        {"wait soon", "not a decimal number of seconds from 0 to 86400: soon"},
        {"tap 10", "tap takes 2 arguments"},
        {"down 10", "down takes 2 arguments"},
        {"up 1 x", "not a number: x"},
        {"drag 1 2 3 4 x", "not a number: x"},
        {"press nothingHere", "no active object named nothingHere"},
        {"press canvasAlert/btnClose", "no active object"},  // exists, but hidden
        {"scene Nowhere", "no scene named Nowhere"},
        {"set-int COINS lots", "not a 32-bit integer"},
        {"key F13", "unknown key"},
    };
    for (const auto& c : cases) {
        RunResult r = RunScript(std::string("# comment\nstate\n") + c.bad + "\nstate\n");
        EXPECT_EQ(r.status, 2) << c.bad;
        EXPECT_EQ(r.states.size(), 1u) << c.bad << ": nothing after the bad line runs";
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Seconds are plain decimals from 0 to one day, for wait and for the length of a drag or pinch;
// anything else stops the script like any bad line, before a single frame runs.
TEST(Driver, SecondsArePlainDecimalsFromZeroToADay) {
    struct Case {
        const char* line;
        double time;  // game time after the line; < 0: refused
    };
    const Case cases[] = {
        {"wait 0", 0},
        {"wait 0.5", 0.5},
        {"wait .25", 0.25},
        {"wait 2.", 2},
        {"wait 007", 7},
        {"drag 10 10 20 20 0.5", 32.0 / 60},  // down, 30 moves, up
        {"wait 1e308", -1},
        {"wait 1e6", -1},
        {"wait 1E2", -1},
        {"wait 0x10", -1},
        {"wait -1", -1},
        {"wait +1", -1},
        {"wait nan", -1},
        {"wait inf", -1},
        {"wait infinity", -1},
        {"wait 86400.5", -1},
        {"wait 86401", -1},
        {"wait 99999999999999999999", -1},
        {"wait 1.2.3", -1},
        {"wait .", -1},
        {"wait 1,5", -1},
        {"wait ", -1},
        {"wait 1 2", -1},
        {"drag 10 10 20 20 1e308", -1},
        {"pinch 375 667 100 200 -1", -1},
        {"pinch 375 667 100 200 nan", -1},
    };
    for (const Case& c : cases) {
        RunResult r = RunScript(std::string("state\n") + c.line + "\nstate\n");
        if (c.time >= 0) {
            ASSERT_EQ(r.status, 0) << c.line << ": " << r.err;
            ASSERT_EQ(r.states.size(), 2u) << c.line;
            EXPECT_NEAR(r.states[1]["time"].get<double>() - r.states[0]["time"].get<double>(),
                        c.time, 1e-9)
                << c.line;
        } else {
            EXPECT_EQ(r.status, 2) << c.line;
            EXPECT_EQ(r.states.size(), 1u) << c.line;
            EXPECT_NE(r.err.find("line 2: "), std::string::npos) << c.line << ": " << r.err;
        }
    }
}

// The wall clock starts at a fixed local time, runs with game time, and a script sets it or
// steps it; dates that do not exist and malformed steps stop the script.
TEST(Driver, ClockVerbSetsAndStepsTheLocalTime) {
    struct Case {
        const char* lines;
        const char* clock;  // nullptr: refused
    };
    const Case cases[] = {
        {"", "2026-01-01T12:00:00"},
        {"wait 61", "2026-01-01T12:01:01"},
        {"clock 2026-12-25T10:00", "2026-12-25T10:00:00"},
        {"clock 2026-12-31T23:59:30\nclock +1m", "2027-01-01T00:00:30"},
        {"clock 2028-02-28\nclock +1d", "2028-02-29T00:00:00"},
        {"clock 2027-02-28T20:00\nclock +5h", "2027-03-01T01:00:00"},
        {"clock 2026-06-01T08:00:15\nwait 30\nclock +2s", "2026-06-01T08:00:47"},
        {"clock 2027-02-29", nullptr},
        {"clock 2026-13-01", nullptr},
        {"clock 2026-12-25T24:00", nullptr},
        {"clock 2026-12-25 10:00", nullptr},
        {"clock -1d", nullptr},
        {"clock +1w", nullptr},
        {"clock +d", nullptr},
        {"clock tomorrow", nullptr},
    };
    for (const Case& c : cases) {
        RunResult r = RunScript(std::string(c.lines) + "\nstate\n");
        if (c.clock) {
            ASSERT_EQ(r.status, 0) << c.lines << ": " << r.err;
            ASSERT_EQ(r.states.size(), 1u);
            EXPECT_EQ(r.states[0]["clock"], c.clock) << c.lines;
        } else {
            EXPECT_EQ(r.status, 2) << c.lines;
            EXPECT_NE(r.err.find("line 1: clock"), std::string::npos) << r.err;
        }
    }
}

TEST(Driver, PressesWaitsScenesAndTheStateDump) {
    RunResult r = RunScript(
        "set-int TOTAL_COIN 150\n"
        "set-str CURR_DATA_DIR Data/CG/MAVREN/lst_\n"
        "press tile_0\n"
        "tap 425 767\n"  // the right half of tile_1 lies under tile_top
        "wait 1\n"
        "state\n"
        "press btnOpen\n"
        "wait 0.1\n"
        "press tile_2\n"  // under the open alert: the panel takes it
        "state\n"
        "press canvasAlert/btnClose\n"
        "wait 0.2\n"
        "press btnNext\n"
        "state\n"
        "wait 0.3\n"
        "state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    const auto& s0 = r.states[0];
    EXPECT_EQ(s0["scene"], "Demo");
    EXPECT_EQ(s0["prefs"]["TOTAL_COIN"], 150);
    EXPECT_EQ(s0["prefs"]["CURR_DATA_DIR"], "Data/CG/MAVREN/lst_");
    EXPECT_EQ(LogTexts(s0),
              (std::vector<std::string>{"pressed tile_0", "pressed tile_top", "Demo timer fired"}));
    EXPECT_EQ(s0["demo"]["presses"], 2);
    const auto* count = Object(s0, "canvasMain/txtCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ((*count)["text"], "2");
    EXPECT_EQ((*count)["textColor"], nlohmann::json::array({0, 0, 0, 255}));
    EXPECT_EQ((*count)["widget"], true);
    const auto* tile = Object(s0, "tiles/tile_1");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ((*tile)["pos"], nlohmann::json::array({0.0, 1.0, 0.0}));
    EXPECT_EQ((*tile)["alpha"], 255);
    EXPECT_EQ(Object(s0, "canvasAlert"), nullptr);  // hidden objects are left out
    EXPECT_EQ(s0["camera"]["size"], 6.67f);
    EXPECT_TRUE(s0["actions"].empty());

    const auto& s1 = r.states[1];
    EXPECT_NE(Object(s1, "canvasAlert/btnClose"), nullptr);
    EXPECT_EQ(LogTexts(s1), std::vector<std::string>{"open clicked"});  // tile_2 not pressed

    const auto& s2 = r.states[2];
    EXPECT_EQ(LogTexts(s2), std::vector<std::string>{"alert closed"});
    ASSERT_EQ(s2["actions"].size(), 1u);
    EXPECT_EQ(s2["actions"][0]["label"], "JumpToScene");
    EXPECT_EQ(s2["actions"][0]["owner"], "canvasMain");
    EXPECT_EQ(s2["scene"], "Demo");

    const auto& s3 = r.states[3];
    EXPECT_EQ(s3["scene"], "DemoOther");
    EXPECT_NE(Object(s3, "canvasOther/txtOther"), nullptr);
    EXPECT_FALSE(s3.contains("demo"));  // the section went with its owner
    // The keeper survived; the new scene's copy removed itself.
    ASSERT_NE(Object(s3, "keeper"), nullptr);
    EXPECT_EQ((*Object(s3, "keeper"))["id"], (*Object(s0, "keeper"))["id"]);
    int keepers = 0;
    for (const auto& o : s3["objects"]) {
        keepers += o["name"] == "keeper";
    }
    EXPECT_EQ(keepers, 1);
}

TEST(Driver, DownAndUpHoldAPressAndTheDumpShowsLooksAndTweens) {
    const std::string script =
        "down 195 100\n"  // btnOpen's centre
        "state\n"
        "up 195 100\n"
        "state\n"
        "wait 0.2\n"
        "state\n";
    RunResult r = RunScript(script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    const auto* held = Object(r.states[0], "canvasMain/btnOpen");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ((*held)["scale"], nlohmann::json::array({0.94, 0.94}));
    EXPECT_EQ((*held)["color"], nlohmann::json::array({199, 199, 199, 255}));
    EXPECT_EQ((*held)["alpha"], 255);  // the image's own colour is untouched
    EXPECT_TRUE(r.states[0]["tweens"].empty());
    EXPECT_TRUE(LogTexts(r.states[0]).empty());  // held: not clicked yet

    EXPECT_EQ(LogTexts(r.states[1]), std::vector<std::string>{"open clicked"});
    std::vector<std::string> easing;
    for (const auto& t : r.states[1]["tweens"]) {
        EXPECT_EQ(t["owner"], "canvasMain/btnOpen");
        EXPECT_GT(t["left"].get<double>(), 0);
        EXPECT_LE(t["left"].get<double>(), 0.12 + 1e-9);
        easing.push_back(t["property"]);
    }
    EXPECT_EQ(easing, (std::vector<std::string>{"scale", "color"}));

    const auto* after = Object(r.states[2], "canvasMain/btnOpen");
    EXPECT_EQ((*after)["scale"], nlohmann::json::array({1.0, 1.0}));
    EXPECT_EQ((*after)["color"], nlohmann::json::array({255, 255, 255, 255}));
    EXPECT_TRUE(r.states[2]["tweens"].empty());

    // Reduce motion: the same press, darker but not smaller.
    RunResult calm = RunScript(script, "--reduce-motion");
    ASSERT_EQ(calm.status, 0) << calm.err;
    const auto* still = Object(calm.states[0], "canvasMain/btnOpen");
    EXPECT_EQ((*still)["scale"], nlohmann::json::array({1.0, 1.0}));
    EXPECT_EQ((*still)["color"], nlohmann::json::array({199, 199, 199, 255}));
}

TEST(Driver, OptionsForPreferencesFileSizeAndFirstScene) {
    fs::path prefs = TempDir() / "prefs.txt";
    fs::remove(prefs);
    std::string opts = "--prefs " + prefs.string() + " --size 1080x1920 --seed 7";
    ASSERT_EQ(RunScript("set-int LEVEL 12\n", opts).status, 0);
    RunResult r = RunScript("state\n", opts + " --scene DemoOther");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["prefs"]["LEVEL"], 12);
    EXPECT_EQ(r.states[0]["scene"], "DemoOther");
    EXPECT_EQ(r.states[0]["screen"]["width"], 1080);
    EXPECT_FLOAT_EQ(r.states[0]["camera"]["size"].get<float>(), 9.6f);

    EXPECT_EQ(RunScript("state\n", "--size 12").status, 2);
    EXPECT_EQ(RunScript("state\n", "--scene Nowhere").status, 2);
    EXPECT_EQ(RunScript("state\n", "--frobnicate").status, 2);
    RunResult noNetwork = RunScript("state\n", "--ads nowhere");
    EXPECT_EQ(noNetwork.status, 2);
    EXPECT_NE(noNetwork.err.find("no advert network nowhere"), std::string::npos) << noNetwork.err;
    EXPECT_EQ(RunScript("state\n", "--ads none").status, 0);
}

// The game's screen of the first EASY level, its first-play guide done.
const char* kToTheGameScreen =
    "set-int CURRENT_GAME_ID 0\n"
    "set-int CURRENT_PACK 1\n"
    "set-str CURR_DATA_DIR Data/CG/EASY/lst_\n"
    "set-str LAST_SCENE LevelPackScene\n"
    "set-int FIRST_PLAY_0 1\n"
    "set-int TOTAL_COIN 20\n"
    "scene GameScene\n"
    "wait 2\n";  // the demo network's first video loads in 1.5 s

// More coins, OK (by its key), the whole video, CLOSE: the reward is paid only when an advert
// network is installed. Sounds and opened addresses are those since the previous state, in order.
TEST(Driver, AdsDemoPlaysARewardedVideoAndStatesListSoundsAndOpenedAddresses) {
    const std::string script = std::string(kToTheGameScreen) +
                               "state\n"
                               "press topFrame/btnMoreCoin\n"
                               "wait 0.2\n"
                               "key Enter\n"  // the alert's OK
                               "wait 5.5\n"
                               "state\n"
                               "press AdClose\n"
                               "wait 0.5\n"
                               "press botFrame/btnControl\n"
                               "wait 0.2\n"
                               "press canvasControl/btnRate\n"
                               "wait 0.2\n"
                               "state\n"
                               "state\n";
    RunResult r = RunScript(script, "--ads demo --seed 7", QM_GAME_HEADLESS_BIN);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.states[0]["sounds"], nlohmann::json::array());
    EXPECT_EQ(r.states[1]["sounds"], nlohmann::json::array({"click", "click"}));
    EXPECT_NE(Object(r.states[1], "AdsDemo/AdsDemoScreen/AdCard/AdClose"), nullptr);
    // Which network plays it depends on the draws the level made; either has paid once closed.
    const auto& s2 = r.states[2];
    EXPECT_EQ(s2["prefs"]["TOTAL_COIN"], 170);
    EXPECT_EQ(s2["sounds"], nlohmann::json::array({"click", "click"}));
    ASSERT_EQ(s2["opened"].size(), 1u);
    EXPECT_EQ(s2["opened"][0].get<std::string>().rfind("https://", 0), 0u);
    EXPECT_EQ(r.states[3]["sounds"], nlohmann::json::array());
    EXPECT_EQ(r.states[3]["opened"], nlohmann::json::array());

    // By default no network: no video to watch, nothing paid.
    RunResult none = RunScript(std::string(kToTheGameScreen) +
                                   "press topFrame/btnMoreCoin\n"
                                   "wait 0.2\n"
                                   "press canvasAlert/btnOk\n"
                                   "wait 6\n"
                                   "state\n",
                               "--seed 7", QM_GAME_HEADLESS_BIN);
    ASSERT_EQ(none.status, 0) << none.err;
    ASSERT_EQ(none.states.size(), 1u);
    EXPECT_EQ(none.states[0]["prefs"]["TOTAL_COIN"], 20);
    EXPECT_EQ(Object(none.states[0], "AdsDemo"), nullptr);
}

// A damaged level or stored string must not stop the dump: its bad bytes become U+FFFD, on the
// driver's state and on the host's state line that the desktop and web front ends write.
TEST(Driver, TextThatIsNotUtf8IsDumpedWithReplacementCharacters) {
    RunResult r = RunScript("set-str NAME bad\xff\xfe byte\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0]["prefs"]["NAME"], "bad\xEF\xBF\xBD\xEF\xBF\xBD byte");

    HeadlessGame game;
    ASSERT_TRUE(game.Boot(RegisterDemoGame));
    game.GetRuntime().Find("canvasMain/txtCount")->GetComponent<Text>()->text =
        "\xff"
        "2";
    Log::Info("level \xc3 cut short");
    nlohmann::json state = nlohmann::json::parse(game.StateLine());
    EXPECT_EQ((*Object(state, "canvasMain/txtCount"))["text"],
              "\xEF\xBF\xBD"
              "2");
    EXPECT_EQ(LogTexts(state).back(), "level \xEF\xBF\xBD cut short");
}

// Keeps what the game reads of the keys, frame by frame.
class KeyLog : public Component {
  public:
    std::vector<KeyPress> keys;
    void Update() override {
        const auto& k = GetRuntime().GetInput().Keys();
        keys.insert(keys.end(), k.begin(), k.end());
    }
};

// The page installs the game in parts, a task each, before its first scene: the settings are
// read once, each part sees what the parts before it left in the services, and the runtime has
// them all when the first scene starts.
TEST(GameHost, AGameInstalledInPartsStartsAsOneBootedAtOnce) {
    TextResources files = TextResources::FromMap({{"settings.json", "{\"a\": 1}"}});
    GameHost host;
    host.GetServices().resources = &files;
    Pcg32 random = MakeRandom(7);
    const std::string* settings = nullptr;
    host.Register([&](Runtime& rt, Services& s) {
        settings = s.settings;
        s.random = &random;
        rt.RegisterScene("First", [](Runtime& r) { r.CreateObject("built"); });
    });
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(*settings, "{\"a\": 1}");
    files = TextResources::FromMap({});  // read again, the settings would be gone
    host.Register([&](Runtime& rt, Services& s) {
        EXPECT_EQ(s.settings, settings);
        EXPECT_EQ(s.random, &random);
        EXPECT_EQ(rt.CurrentSceneName(), "");  // nothing built before Start
    });
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.GetRuntime().CurrentSceneName(), "First");
    EXPECT_NE(host.GetRuntime().Find("built"), nullptr);
    EXPECT_EQ(host.GetRuntime().GetServices().random, &random);
    EXPECT_EQ(host.GetRuntime().GetServices().settings, settings);
}

// The driver's side of the one key table every front end's tests share.
TEST(HeadlessGame, KeysGoThroughTheHostsKeyTable) {
    for (const test::KeyCase& c : test::KeyCases()) {
        if (!c.driver) {
            continue;
        }
        SCOPED_TRACE(c.what);
        HeadlessGame game;
        ASSERT_TRUE(game.Boot(RegisterDemoGame));
        auto& log = game.GetRuntime().CreateObject("keyLog").AddComponent<KeyLog>();
        game.Frame();
        EXPECT_EQ(game.Key(c.driver), c.expected.has_value());
        ASSERT_EQ(log.keys.size(), c.expected ? 1u : 0u);
        if (c.expected) {
            EXPECT_TRUE(test::SamePress(log.keys[0], *c.expected));
        }
    }
    RunResult r = RunScript("key Shift+Tab\nkey Left\nkey F5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

// A long headless run (a soak of every level) keeps the latest log lines and clips only; what
// was not yet taken is still handed out, oldest first.
TEST(HeadlessGame, ALongRunKeepsTheLatestLogLinesAndClipsOnly) {
    HeadlessGame game;
    ASSERT_TRUE(game.Boot(RegisterDemoGame));
    game.Logs().TakeNew();
    const std::size_t keep = HeadlessGame::kKeepLogLines;
    Log::Info("taken");
    ASSERT_EQ(game.Logs().TakeNew().size(), 1u);
    for (std::size_t i = 0; i < keep + 5; ++i) {
        Log::Info("line " + std::to_string(i));
    }
    auto lines = game.Logs().Lines();
    ASSERT_EQ(lines.size(), keep);
    EXPECT_EQ(lines.front().text, "line 5");
    auto fresh = game.Logs().TakeNew();
    ASSERT_EQ(fresh.size(), keep);
    EXPECT_EQ(fresh.front().text, "line 5");
    EXPECT_EQ(fresh.back().text, "line " + std::to_string(keep + 4));
    Log::Info("after");
    fresh = game.Logs().TakeNew();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].text, "after");

    auto clip = std::make_shared<SoundClip>();
    clip->name = "click";
    for (std::size_t i = 0; i < RecordingSoundPlayer::kKeep + 3; ++i) {
        game.Sound().PlayOneShot(clip);
    }
    EXPECT_EQ(game.Sound().Names().size(), RecordingSoundPlayer::kKeep);

    MemoryLogSink everything;  // tests' own sinks keep every line
    for (int i = 0; i < 20000; ++i) {
        everything.Write(LogLevel::Info, "x");
    }
    EXPECT_EQ(everything.Lines().size(), 20000u);
}

TEST(Driver, StandardInputLinesRunAsTheyArriveAndStatesAreFlushed) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execl(QM_HEADLESS_BIN, QM_HEADLESS_BIN, "--script", "-", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    FILE* out = ::fdopen(fromChild[0], "r");
    auto send = [&](const std::string& s) {
        ASSERT_EQ(::write(toChild[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };
    auto readLine = [&] {
        char buf[1 << 16];
        return std::fgets(buf, sizeof buf, out) ? nlohmann::json::parse(buf) : nlohmann::json();
    };
    // Each state arrives while standard input is still open.
    send("press tile_0\nstate\n");
    nlohmann::json first = readLine();
    EXPECT_EQ(first["demo"]["presses"], 1);
    send("press tile_2\nstate\n");
    EXPECT_EQ(readLine()["demo"]["presses"], 2);
    ::close(toChild[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(out);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qm
