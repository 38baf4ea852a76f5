// Common's key helpers, counters and the done-flag rule over an in-memory store.
#include "progress/Common.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/Log.h"
#include "platform/services/Preferences.h"

namespace qm {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty store.
// TearDown runs before the members are destroyed, so Common is detached while prefs still exists.
class CommonTest : public ::testing::Test {
  protected:
    void SetUp() override { Common::SetPrefs(&prefs); }
    void TearDown() override { Common::SetPrefs(nullptr); }
    MemoryPreferences prefs;
};

// Saved progress is found again by these exact strings: game id, underscore, pack name, then
// "_done_all" for the flag. A change in their form would leave values already stored under the old
// keys unread.
TEST_F(CommonTest, KeysAndDirectoriesAreFormedAsStored) {
    EXPECT_EQ(Common::GetCurrDir(0, 2), "Data/CG/MEDIUM");
    EXPECT_EQ(Common::GetCurrDir(0, 2) + "/lst_", "Data/CG/MEDIUM/lst_");
    EXPECT_EQ(Common::GetKeyCurrLevel(0, 0), "0_MAVREN");
    EXPECT_EQ(Common::GetKeyCurrLevel(0, 1), "0_EASY");
    EXPECT_EQ(Common::GetKeyPackDoneAll(0, 4), "0_EXPERT_done_all");
    EXPECT_EQ(Common::GetKeyFirstPlayStr(0), "FIRST_PLAY_0");
    EXPECT_EQ(Common::GetKeyFirstPlayStr(12), "FIRST_PLAY_12");
}

TEST_F(CommonTest, FreshInstallationReadsAsTheStart) {
    for (int pack = 0; pack < 5; ++pack) {
        EXPECT_EQ(Common::GetCurrLevel(Common::CG, pack), 0);
        EXPECT_FALSE(Common::IsCurrPackDoneAll(Common::CG, pack));
    }
    for (auto key : {Common::KEY_TOTAL_COIN, Common::KEY_COUNT_NEW_GAME,
                     Common::KEY_COUNT_SHOW_ALERT, Common::KEY_REWARD_COUNT}) {
        EXPECT_EQ(Common::GetInt(key), 0) << key;
    }
    EXPECT_EQ(Common::GetInt(Common::GetKeyFirstPlayStr(0)), 0);
    EXPECT_EQ(Common::GetString(Common::KEY_LAST_SCENE), std::nullopt);
    // This check belongs after all the reads above, since it covers them together: a default of 0
    // must not be stored as a key.
    EXPECT_TRUE(prefs.Keys().empty()) << "reading writes nothing";
}

// The flag is set by the integer 1 alone. Other non-zero numbers and the string "1" read as not
// done, so a plain truth test would break this rule.
TEST_F(CommonTest, OnlyOneCountsAsDone) {
    struct Case {
        std::optional<PrefValue> stored;
        bool done;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {0, false},
        {1, true},
        {2, false},
        {-1, false},
        {INT_MAX, false},
        {PrefValue(std::string("1")), false},
    };
    const std::string key = Common::GetKeyPackDoneAll(0, 3);
    for (const auto& c : cases) {
        // A new store per case keeps an earlier value from leaking into the next one; the nullopt
        // case needs the key to be absent, not 0.
        MemoryPreferences fresh;
        if (c.stored) {
            if (const auto* i = std::get_if<std::int32_t>(&*c.stored)) {
                fresh.SetInt(key, *i);
            } else {
                fresh.SetString(key, std::get<std::string>(*c.stored));
            }
        }
        Common::SetPrefs(&fresh);
        EXPECT_EQ(Common::IsCurrPackDoneAll(0, 3), c.done);
        // Only pack 3's key was written, so a true result here would mean the pack id was left out
        // of the key.
        EXPECT_FALSE(Common::IsCurrPackDoneAll(0, 2)) << "another pack's flag is not read";
    }
}

TEST_F(CommonTest, CountUpStartsAtOneAndSavesEachStep) {
    EXPECT_EQ(Common::CountUp(Common::KEY_COUNT_NEW_GAME), 1);
    // Saved() is compared as a whole map, so a stray extra key would fail as well as a wrong
    // count. The absent counter is taken as 0, hence the first result of 1.
    EXPECT_EQ(prefs.Saved(), (PrefMap{{"COUNT_NEW_GAME", 1}}));
    EXPECT_EQ(Common::CountUp(Common::KEY_COUNT_NEW_GAME), 2);
    EXPECT_EQ(prefs.SaveCount(), 2);
    EXPECT_FALSE(prefs.Dirty());

    // One more step from INT_MAX would overflow a signed int, so the counter has to stay where it
    // is.
    prefs.SetInt(Common::KEY_REWARD_COUNT, INT_MAX);
    EXPECT_EQ(Common::CountUp(Common::KEY_REWARD_COUNT), INT_MAX) << "no wrap to negative";
}

TEST_F(CommonTest, WritesAreSavedAtOnceAndReportFailure) {
    EXPECT_TRUE(Common::SetIntAndSave(Common::GetKeyCurrLevel(0, 1), 7));
    EXPECT_TRUE(Common::SetStringAndSave(Common::KEY_CURR_DATA_DIR, "Data/CG/EASY/lst_"));
    EXPECT_EQ(prefs.Saved(), (PrefMap{{"0_EASY", 7}, {"CURR_DATA_DIR", "Data/CG/EASY/lst_"}}));
    EXPECT_EQ(Common::GetCurrLevel(0, 1), 7);

    prefs.SetFailSaves(true);
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    // A false result speaks of the save alone. Callers must not take it as a rollback, because
    // later reads see the new 5.
    EXPECT_FALSE(Common::SetIntAndSave(Common::KEY_TOTAL_COIN, 5));
    EXPECT_EQ(Common::GetInt(Common::KEY_TOTAL_COIN), 5) << "the value stays in memory";
}

TEST_F(CommonTest, IdsOutsideTheTablesDoNotReadPastThem) {
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    // Pack ids run from 0 to 4, so 5 is the first one past the end. Its name comes back empty,
    // which leaves just the "0_" prefix.
    EXPECT_EQ(Common::GetKeyCurrLevel(0, 5), "0_");
    EXPECT_EQ(Common::GetCurrDir(1, 0), "");
    EXPECT_EQ(Common::GetCurrLevel(-1, -1), 0);
    EXPECT_FALSE(log.Lines().empty());
}

TEST(CommonNoStore, WorksOnAnInMemoryStoreWhenNoneIsInstalled) {
    Common::SetPrefs(nullptr);
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    // The write and the read below are separate calls, so both must reach the same fallback store
    // or the 3 would be lost between them.
    EXPECT_TRUE(Common::SetIntAndSave("k", 3));
    EXPECT_EQ(Common::Prefs().GetInt("k"), 3);
}

TEST(CommonTables, GameTablesHoldTheFivePacks) {
    EXPECT_EQ(Common::gameNames_Long[Common::CG], "CRYPTOGRAM - QUILLMARK");
    EXPECT_EQ(Common::packNames[0].size(), 5u);
    // Pack names are also parts of the stored keys, as in "0_MAVREN", so renaming one changes
    // where its progress is looked up.
    EXPECT_EQ(Common::packNames[0][0], "MAVREN");
    EXPECT_EQ(Common::packNames[0][4], "EXPERT");
    for (int levels : Common::maxLevels[0]) {
        EXPECT_EQ(levels, 324);
    }
    EXPECT_EQ(Common::blackColor, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(static_cast<int>(Common::PlayerAction::CGAlert), 4);
}

}  // namespace
}  // namespace qm
