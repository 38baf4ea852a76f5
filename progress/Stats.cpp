// Counting, storing and reading the statistics.
#include "progress/Stats.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Clock.h"
#include "platform/services/Preferences.h"
#include "progress/Common.h"

namespace qm {

namespace {

struct Level {
    // The game screen the level is played on; empty once it is gone (a runtime ended without
    // a word to us, as tests and a restarted host do), so nothing here outlives it.
    Ref<Component> screen;
    double seconds = 0;  // counted so far
    double since = -1;   // monotonic reading the running stretch began at; -1: stopped
    bool advert = false;
    bool hinted = false;
    int hints = 0;  // bought and not yet stored
};

Level gLevel;

Runtime* TheRuntime() {
    Component* c = gLevel.screen.Get();
    return c ? &c->GetRuntime() : nullptr;
}

const Clock* TheClock() {
    Runtime* rt = TheRuntime();
    return rt ? rt->GetServices().clock : nullptr;
}

void Stop() {
    if (gLevel.since >= 0 && TheClock()) {
        gLevel.seconds += std::max(0.0, TheClock()->Monotonic() - gLevel.since);
    }
    gLevel.since = -1;
}

void RunIfInFront() {
    Stop();
    Runtime* rt = TheRuntime();
    if (rt && rt->InFront() && !gLevel.advert && TheClock()) {
        gLevel.since = TheClock()->Monotonic();
    }
}

// The ledger's whole seconds; anything that is not a plain number is passed over.
std::vector<int> ReadTimes(const Preferences& p) {
    std::vector<int> out;
    const std::string ledger = p.GetString(StatKeys::kTimes).value_or("");
    int value = 0;
    int digits = 0;
    bool bad = false;
    for (std::size_t i = 0; i <= ledger.size(); ++i) {
        const char c = i < ledger.size() ? ledger[i] : ',';
        if (c == ',') {
            if (digits > 0 && !bad) {
                out.push_back(value);
            }
            value = digits = 0;
            bad = false;
        } else if (c >= '0' && c <= '9' && digits < 8) {
            value = value * 10 + (c - '0');
            ++digits;
        } else {
            bad = true;
        }
    }
    return out;
}

}  // namespace

void Stats::Install(Runtime& rt) {
    gLevel = Level{};
    rt.OnInFront([](bool) { RunIfInFront(); });
}

void Stats::LevelStarted(Component& screen) {
    gLevel = Level{};
    gLevel.screen = &screen;
    RunIfInFront();
}

void Stats::HintBought() {
    gLevel.hinted = true;
    ++gLevel.hints;
}

void Stats::AdvertShowing(bool showing) {
    gLevel.advert = showing;
    RunIfInFront();
}

double Stats::LevelSeconds() {
    Stop();
    const double s = gLevel.seconds;
    RunIfInFront();
    return s;
}

void Stats::LevelSolved(Preferences& p) {
    Stop();
    const int secs = static_cast<int>(gLevel.seconds + 0.5);
    auto up = [&p](std::string_view key, int by) { p.SetInt(key, p.GetInt(key, 0) + by); };
    up(StatKeys::kSolved, 1);
    if (!gLevel.hinted) {
        up(StatKeys::kSolvedNoHint, 1);
    }
    up(StatKeys::kHints, gLevel.hints);
    gLevel.hints = 0;
    std::vector<int> times = ReadTimes(p);
    times.push_back(secs);
    if (times.size() > StatKeys::kKeepTimes) {
        times.erase(times.begin(), times.end() - StatKeys::kKeepTimes);
    }
    std::string ledger;
    for (int t : times) {
        ledger += (ledger.empty() ? "" : ",") + std::to_string(t);
    }
    p.SetString(StatKeys::kTimes, ledger);
    if (!p.HasKey(StatKeys::kBest) || secs < p.GetInt(StatKeys::kBest)) {
        p.SetInt(StatKeys::kBest, secs);
    }
    // Days in a row: a solve on the day after the last one played adds one, the same day
    // changes nothing, a missed day starts again at one.
    if (const Clock* clock = TheClock()) {
        const auto today = static_cast<std::int32_t>(DayNumber(clock->Local()));
        const bool had = p.HasKey(StatKeys::kLastDay);
        const std::int32_t last = p.GetInt(StatKeys::kLastDay, 0);
        std::int32_t streak = p.GetInt(StatKeys::kStreak, 0);
        if (!had || today > last + 1 || today < last) {
            streak = 1;
        } else if (today == last + 1) {
            ++streak;
        }
        p.SetInt(StatKeys::kLastDay, today);
        p.SetInt(StatKeys::kStreak, streak);
        p.SetInt(StatKeys::kLongest, std::max(streak, p.GetInt(StatKeys::kLongest, 0)));
    }
    RunIfInFront();
}

StatsView StatsView::Read(const Preferences& p, std::int64_t today) {
    StatsView v;
    v.solved = p.GetInt(StatKeys::kSolved, 0);
    v.solvedNoHint = p.GetInt(StatKeys::kSolvedNoHint, 0);
    v.hints = p.GetInt(StatKeys::kHints, 0);
    v.rewards = p.GetInt(Common::KEY_REWARD_COUNT, 0);
    std::vector<int> times = ReadTimes(p);
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        v.medianSeconds = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2] + 1) / 2;
    }
    v.bestSeconds = p.HasKey(StatKeys::kBest) ? p.GetInt(StatKeys::kBest) : -1;
    const std::int64_t last = p.GetInt(StatKeys::kLastDay, 0);
    v.streak = p.HasKey(StatKeys::kLastDay) && today - last <= 1 && today >= last
                   ? p.GetInt(StatKeys::kStreak, 0)
                   : 0;
    v.longest = p.GetInt(StatKeys::kLongest, 0);
    return v;
}

std::string DurationText(int s) {
    if (s < 0) {
        return "-";
    }
    char buf[32];
    if (s >= 3600) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    }
    return buf;
}

}  // namespace qm
