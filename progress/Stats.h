// The player's statistics: counted in memory while a level is played and stored with the
// level's completion, under keys of our own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Component;
class Preferences;
class Runtime;

// Counters only ever grow (qm.stat.*); the values that are not counters live under qm.statv.*.
struct StatKeys {
    static constexpr std::string_view kSolved = "qm.stat.solved";
    static constexpr std::string_view kSolvedNoHint = "qm.stat.solvedNoHint";
    static constexpr std::string_view kHints = "qm.stat.hints";
    static constexpr std::string_view kTimes = "qm.statv.times";  // seconds a solve, "12,40,..."
    static constexpr std::string_view kBest = "qm.statv.best";    // fastest solve, seconds
    static constexpr std::string_view kLastDay = "qm.statv.lastDay";  // local day number
    static constexpr std::string_view kStreak = "qm.statv.streak";    // days in a row to it
    static constexpr std::string_view kLongest = "qm.statv.longest";
    static constexpr std::size_t kKeepTimes = 500;  // the latest solves the median is taken of
};

// What the statistics screen shows.
struct StatsView {
    int solved = 0;
    int solvedNoHint = 0;
    int hints = 0;
    int rewards = 0;         // the game's own count of rewarded videos watched to the end
    int medianSeconds = -1;  // -1: nothing solved yet
    int bestSeconds = -1;
    int streak = 0;  // 0 when the last day played is before yesterday
    int longest = 0;
    static StatsView Read(const Preferences& prefs, std::int64_t today);
};

// The level in play: its solving time runs while the game screen is in front, and stops while
// the window or page is hidden and while an advert shows.
class Stats {
  public:
    Stats() = delete;
    // Listens for the window going behind and coming back.
    static void Install(Runtime& rt);
    // A level starts on this game screen; its time stops for good once the screen is gone.
    static void LevelStarted(Component& screen);
    static void HintBought();
    static void AdvertShowing(bool showing);
    // Writes the level's statistics into the store without saving: the completion's own save
    // that follows carries them.
    static void LevelSolved(Preferences& prefs);
    // Seconds of the level so far.
    static double LevelSeconds();
};

// "1:05", "12:00", "1:02:03"; "-" for none.
std::string DurationText(int seconds);

}  // namespace qm
