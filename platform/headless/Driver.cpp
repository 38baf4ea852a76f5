// The script driver of quillmark-headless: options, one verb a line, state dumps as JSON lines.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/HeadlessGame.h"
#include "platform/services/Preferences.h"

namespace qm {

namespace {

// Runs a game from a text script with no window. The options are checked first and the script or
// standard input is opened, then the game is booted with the chosen advert network. After that
// each line goes through RunLine, which checks its arguments and calls the game, and its error
// text, if there is one, ends the run. Errors go to standard error with exit code 2, while state
// dumps go to standard output, so the two can be read apart.
const char* kUsage =
    "usage: quillmark-headless [--data DIR] [--prefs FILE] [--size WxH] [--seed N]\n"
    "                          [--script FILE|-] [--scene NAME] [--ads NETWORK]\n"
    "                          [--reduce-motion] [--dark]\n"
    "  --ads NETWORK  an advert network to play adverts from (default: none)\n";

// The whole word must be used up, so "12px" fails, as do an empty string, infinity and NaN. Signs
// and exponents are allowed, which suits coordinates: "-5" and "1e3" both pass.
bool ParseNumber(const std::string& s, double* out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    *out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(*out);
}

// A script's seconds: plain decimal digits with an optional fraction ("2", "0.25", ".5"), from 0
// to one day. No sign, exponent, hexadecimal, infinity or NaN: a typo must not run for ever or
// pass as one frame.
constexpr double kMaxScriptSeconds = 86400;

// Splits at the first dot and wants digits on both sides. "1.2.3" leaves "2.3" as the fraction and
// fails on its second dot, while "2." passes as 2.
bool ParseSeconds(const std::string& s, double* out) {
    std::size_t dot = s.find('.');
    std::string_view whole = std::string_view(s).substr(0, dot);
    std::string_view frac =
        dot == std::string::npos ? std::string_view() : std::string_view(s).substr(dot + 1);
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Catches the empty string and a lone dot, which the digit test would let through because it
    // accepts empty parts.
    if (whole.empty() && frac.empty()) {
        return false;
    }
    if (!digits(whole) || !digits(frac)) {
        return false;
    }
    *out = std::strtod(s.c_str(), nullptr);
    // The value is stored even when it is over the limit, so callers must go by the result.
    return *out <= kMaxScriptSeconds;
}

bool ParseInt(const std::string& s, long long* out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    *out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0' && errno == 0;
}

// Splits on any whitespace, including the carriage return of a Windows line ending.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// Everything after the first n words (set-str values may hold spaces).
std::string RestAfter(const std::string& line, int n) {
    // Steps over n words and the gaps between them, then trims the ends but keeps inner spaces.
    // For "set-str name  Ann Lee " with n = 2 the result is "Ann Lee".
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = line.find_first_not_of(" \t", i);
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos) {
            return {};
        }
    }
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) {
        return {};
    }
    // Trims a carriage return too, so a script with Windows line endings does not store one in a
    // value.
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(i, end - i + 1);
}

// Carries out one script line; an empty result means success, else the error text.
std::string RunLine(HeadlessGame& game, const std::string& raw) {
    // A # starts a comment anywhere in the line, so names and values cannot contain one. Without a
    // # the search gives npos and the whole line is kept.
    std::string line = raw.substr(0, raw.find('#'));
    auto w = Words(line);
    if (w.empty()) {
        return {};
    }
    const std::string& verb = w[0];
    auto need = [&](std::size_t n) -> std::string {
        // The verb is itself a word, so n arguments make n + 1 words.
        if (w.size() != n + 1) {
            return verb + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        }
        return {};
    };
    auto nums = [&](std::size_t n, std::vector<double>* out) -> std::string {
        // Checking the count first keeps w[i] below within range.
        if (auto e = need(n); !e.empty()) {
            return e;
        }
        for (std::size_t i = 1; i <= n; ++i) {
            double v = 0;
            if (!ParseNumber(w[i], &v)) {
                return verb + ": not a number: " + w[i];
            }
            out->push_back(v);
        }
        return {};
    };
    // The last argument of wait, drag and pinch: how long it lasts.
    auto seconds = [&](std::size_t i, double* out) -> std::string {
        if (!ParseSeconds(w[i], out)) {
            return verb + ": not a decimal number of seconds from 0 to 86400: " + w[i];
        }
        return {};
    };
    auto f = [](double v) { return static_cast<float>(v); };
    std::vector<double> v;
    double s = 0;
    if (verb == "wait") {
        if (auto e = need(1); !e.empty()) {
            return e;
        }
        if (auto e = seconds(1, &s); !e.empty()) {
            return e;
        }
        game.Wait(s);
    } else if (verb == "press") {
        if (w.size() < 2) {
            return "press takes a name";
        }
        // Object names may hold spaces, so the rest of the line is the name and not just the
        // second word.
        std::string name = RestAfter(line, 1);
        std::string err;
        if (!game.Press(name, &err)) {
            return "press: " + err;
        }
    } else if (verb == "tap" || verb == "doubletap" || verb == "down" || verb == "up") {
        if (auto e = nums(2, &v); !e.empty()) {
            return e;
        }
        const Vec2 p{f(v[0]), f(v[1])};
        if (verb == "tap") {
            game.Tap(p);
        } else if (verb == "doubletap") {
            game.DoubleTap(p);
        } else if (verb == "down") {
            game.Down(p);
        } else {
            game.Up(p);
        }
    } else if (verb == "drag") {
        // All five arguments must be numbers, then the fifth is read again under the stricter
        // rules for seconds. A duration of -1 or 1e3 passes the first check and is refused by the
        // second.
        if (auto e = nums(5, &v); !e.empty()) {
            return e;
        }
        if (auto e = seconds(5, &s); !e.empty()) {
            return e;
        }
        game.Drag({f(v[0]), f(v[1])}, {f(v[2]), f(v[3])}, s);
    } else if (verb == "pinch") {
        if (auto e = nums(5, &v); !e.empty()) {
            return e;
        }
        if (auto e = seconds(5, &s); !e.empty()) {
            return e;
        }
        game.Pinch({f(v[0]), f(v[1])}, f(v[2]), f(v[3]), s);
    } else if (verb == "key") {
        if (auto e = need(1); !e.empty()) {
            return e;
        }
        if (!game.Key(w[1])) {
            return "key: unknown key " + w[1];
        }
    } else if (verb == "scene") {
        if (auto e = need(1); !e.empty()) {
            return e;
        }
        // A misspelt scene name becomes a script error here, before any load is asked for.
        if (!game.GetRuntime().HasScene(w[1])) {
            return "scene: no scene named " + w[1];
        }
        game.GetRuntime().LoadScene(w[1]);
        // Runs one frame after asking for the scene, before the next script line is read.
        game.Frame();
    } else if (verb == "set-int") {
        if (auto e = need(2); !e.empty()) {
            return e;
        }
        long long value = 0;
        // Checked against the 32-bit range before the cast below, so 2147483648 is refused and not
        // wrapped to a negative number.
        if (!ParseInt(w[2], &value) || value < INT32_MIN || value > INT32_MAX) {
            return "set-int: not a 32-bit integer: " + w[2];
        }
        game.Prefs().SetInt(w[1], static_cast<std::int32_t>(value));
        // Saves after each change, so the value does not depend on the script reaching its end.
        game.Prefs().Save();
    } else if (verb == "set-str") {
        if (w.size() < 3) {
            return "set-str takes a key and a value";
        }
        game.Prefs().SetString(w[1], RestAfter(line, 2));
        game.Prefs().Save();
    } else if (verb == "clock") {
        if (auto e = need(1); !e.empty()) {
            return e;
        }
        // Tries a relative step first and an absolute local time second; the error is given only
        // when neither fits.
        if (auto step = ParseClockStep(w[1])) {
            game.WallClock().Advance(*step);
        } else if (auto t = ParseLocalTime(w[1])) {
            game.WallClock().Set(*t);
        } else {
            return "clock: wants a local time (2026-12-25T10:00) or a step (+1d, +3h, +5m, "
                   "+30s): " +
                   w[1];
        }
    } else if (verb == "state") {
        if (auto e = need(0); !e.empty()) {
            return e;
        }
        // Flushed at once, so a program that feeds lines through a pipe can read the answer before
        // sending the next one.
        std::cout << game.StateLine() << '\n' << std::flush;
    } else {
        return "unknown verb " + verb;
    }
    return {};
}

}  // namespace

int RunHeadlessDriver(int argc, char** argv, const GameRegistration& registerGame,
                      const AdNetworkInstallers& adNetworks) {
    HeadlessOptions opts;
    std::string script;
    bool haveScript = false;
    GameRegistration installAds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value, so the loop does not take it for an option. Gives null when the
        // option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--reduce-motion") {
            opts.reduceMotion = true;
            continue;
        }
        if (a == "--dark") {
            opts.dark = true;
            continue;
        }
        // Unknown options are refused before a value is fetched, so a misspelt last option is
        // reported as unknown and not as lacking a value.
        if (a != "--data" && a != "--prefs" && a != "--size" && a != "--seed" && a != "--script" &&
            a != "--scene" && a != "--ads") {
            std::fprintf(stderr, "quillmark-headless: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!(v = value())) {
            std::fprintf(stderr, "quillmark-headless: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        std::string s = v;
        if (a == "--data") {
            opts.dataRoot = s;
        } else if (a == "--prefs") {
            opts.prefsFile = s;
        } else if (a == "--size") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth field is there to catch trailing text: "800x600" fills three fields and
            // passes, "800x600p" fills four and "800" only one, and both fail.
            if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w <= 0 ||
                h <= 0) {
                std::fprintf(stderr, "quillmark-headless: --size wants WxH, not %s\n", v);
                return 2;
            }
            opts.width = w;
            opts.height = h;
        } else if (a == "--seed") {
            long long n = 0;
            // The seed is stored unsigned, so a negative number is refused before the cast.
            if (!ParseInt(s, &n) || n < 0) {
                std::fprintf(stderr, "quillmark-headless: --seed wants a number, not %s\n", v);
                return 2;
            }
            opts.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--script") {
            script = s;
            haveScript = true;
        } else if (a == "--ads") {
            auto it = adNetworks.find(s);
            // "none" is accepted without being in the map and leaves the installer empty. For any
            // other unknown name the message lists the choices.
            if (it == adNetworks.end() && s != "none") {
                std::string known = "none";
                for (const auto& [name, install] : adNetworks) {
                    known += ", " + name;
                }
                std::fprintf(stderr, "quillmark-headless: no advert network %s (there are: %s)\n",
                             v, known.c_str());
                return 2;
            }
            installAds = it == adNetworks.end() ? GameRegistration() : it->second;
        } else {
            opts.scene = s;
        }
    }

    std::ifstream file;
    // Reads standard input when there is no --script or when its value is "-".
    std::istream* in = &std::cin;
    if (haveScript && script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "quillmark-headless: cannot read script %s\n", script.c_str());
            return 2;
        }
        in = &file;
    }

    // Built only after the options and the script file have been accepted, so a mistake there ends
    // the run before a game exists.
    HeadlessGame game(opts);
    bool booted = game.Boot([&](Runtime& rt, Services& services) {
        // The game registers first and the advert network second, so the installer runs with the
        // game's registration already done.
        registerGame(rt, services);
        if (installAds) {
            installAds(rt, services);
        }
    });
    if (!booted) {
        std::fprintf(stderr, "quillmark-headless: no scene named %s\n",
                     opts.scene ? opts.scene->c_str() : "(none registered)");
        return 2;
    }
    std::string line;
    long number = 0;
    while (std::getline(*in, line)) {
        // Counts blank and comment lines too, so the number in an error matches the line in the
        // script.
        ++number;
        std::string err = RunLine(game, line);
        // The first failing line ends the run; what earlier lines did or printed stands.
        if (!err.empty()) {
            std::fprintf(stderr, "quillmark-headless: line %ld: %s\n", number, err.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace qm
