// Statistics over a scripted week on the driver's clock, and what a kill keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "GameTestKit.h"
#include "platform/services/Clock.h"
#include "progress/Stats.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

fs::path PrefsPath(const char* name) {
    fs::path p = fs::temp_directory_path() /
                 (std::string("qm_stats_") + name + "_" + std::to_string(::getpid()) + ".prefs");
    fs::remove(p);
    return p;
}

StatsView ViewOf(HeadlessGame& g) {
    return StatsView::Read(g.Prefs(), DayNumber(g.WallClock().Local()));
}

// Each day a new run of the game on the same file solves the first EASY level (or none); the
// run, the record and the times follow.
TEST(Stats, AWeekOfPlayKeepsBreaksAndRemembersTheRun) {
    const fs::path file = PrefsPath("week");
    struct Day {
        const char* date;
        bool play;
        int streak;  // days in a row once the day is over
        int longest;
    };
    const Day week[] = {
        {"2026-03-02T09:00", true, 1, 1},  {"2026-03-02T23:30", true, 1, 1},  // same day twice
        {"2026-03-03T07:00", true, 2, 2},  {"2026-03-04T22:00", true, 3, 3},
        {"2026-03-05T12:00", false, 3, 3},  // not played yet
        {"2026-03-07T08:00", true, 1, 3},  {"2026-03-08T08:00", true, 2, 3},
        {"2026-03-10T08:00", false, 0, 3},  // a missed day
    };
    int solved = 0;
    for (const Day& d : week) {
        SCOPED_TRACE(d.date);
        HeadlessOptions o = GameOptions();
        o.prefsFile = file.string();
        auto g = BootGame(1, 0, 0, true, o);
        g->WallClock().Set(*ParseLocalTime(d.date));
        if (d.play) {
            g->Wait(10 + solved);  // the level takes a while
            CompleteLevel(*g);
            ++solved;
        }
        const StatsView v = ViewOf(*g);
        EXPECT_EQ(v.solved, solved);
        EXPECT_EQ(v.solvedNoHint, solved);
        EXPECT_EQ(v.streak, d.streak);
        EXPECT_EQ(v.longest, d.longest);
    }
    HeadlessOptions o = GameOptions();
    o.prefsFile = file.string();
    auto g = BootGame(1, 0, 0, true, o);
    const StatsView v = ViewOf(*g);
    // Six solves of about 10 to 15 seconds each (the board's own waits add a little).
    EXPECT_GE(v.bestSeconds, 10);
    EXPECT_LE(v.bestSeconds, v.medianSeconds);
    EXPECT_LE(v.medianSeconds, 20);
    fs::remove(file);
}

// A hint bought and a level solved: both land in the completion's save; a kill in the next
// level (no save since) keeps them and loses only that level's own counts.
TEST(Stats, AKillAfterACompletionKeepsTheStatisticsWithTheLevel) {
    const fs::path file = PrefsPath("kill");
    {
        HeadlessOptions o = GameOptions();
        o.prefsFile = file.string();
        auto g = BootGame(1, 0, 1000, true, o);
        Stats::HintBought();
        g->Wait(5);
        CompleteLevel(*g);
        Press(*g, "canvasSS/btnNext");
        g->Wait(1);
        Stats::HintBought();  // in the next level, never completed: the kill drops it
        // The process dies here: nothing more is saved.
    }
    HeadlessOptions o = GameOptions();
    o.prefsFile = file.string();
    HeadlessGame g(o);
    ASSERT_TRUE(g.Boot(Register));
    EXPECT_EQ(g.Prefs().GetInt("0_EASY"), 1);
    const StatsView v = ViewOf(g);
    EXPECT_EQ(v.solved, 1);
    EXPECT_EQ(v.solvedNoHint, 0);
    EXPECT_EQ(v.hints, 1);
    EXPECT_EQ(v.streak, 1);
    fs::remove(file);
}

// The time runs only while the game screen is in front.
TEST(Stats, TheSolvingTimeStopsWhileTheWindowIsHidden) {
    auto g = BootGame(1, 0);
    g->Wait(4);
    g->GetRuntime().SetInFront(false);
    g->Wait(30);
    g->GetRuntime().SetInFront(true);
    Stats::AdvertShowing(true);
    g->Wait(20);
    Stats::AdvertShowing(false);
    g->Wait(2);
    EXPECT_NEAR(Stats::LevelSeconds(), 6, 0.1);
}

}  // namespace
}  // namespace qm::test
