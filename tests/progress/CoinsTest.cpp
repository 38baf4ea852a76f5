// The coin owner: payments refused below their price, bonuses stopped at the integer limit,
// every change saved and shown by the labels that are still alive.
#include "progress/Coins.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/runtime/Runtime.h"
#include "platform/services/Preferences.h"
#include "progress/Common.h"

namespace qm {
namespace {

class CoinsTest : public ::testing::Test {
  protected:
    void SetUp() override { Common::SetPrefs(&prefs); }
    void TearDown() override { Common::SetPrefs(nullptr); }
    MemoryPreferences prefs;
};

TEST_F(CoinsTest, SpendingAHintAtTheBalancesThatMatter) {
    struct Case {
        int balance;
        bool paid;
        int after;
    };
    for (Case c : {Case{0, false, 0}, Case{149, false, 149}, Case{150, true, 0},
                   Case{INT_MAX, true, INT_MAX - 150}, Case{-20, false, -20}}) {
        prefs.SetInt("TOTAL_COIN", c.balance);
        const int saves = prefs.SaveCount();
        EXPECT_EQ(Coins::Spend(Common::COIN_PER_HINT), c.paid) << c.balance;
        EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), c.after) << c.balance;
        EXPECT_EQ(prefs.SaveCount() - saves, c.paid ? 1 : 0) << c.balance;
    }
}

TEST_F(CoinsTest, AddingStopsAtTheIntegerLimitAndRefusesNegatives) {
    struct Case {
        int balance;
        int amount;
        int after;
    };
    for (Case c : {Case{0, 5, 5}, Case{149, 1, 150}, Case{INT_MAX - 2, 5, INT_MAX},
                   Case{INT_MAX, Common::COIN_REWARD, INT_MAX}, Case{10, -5, 10}}) {
        prefs.SetInt("TOTAL_COIN", c.balance);
        Coins::Add(c.amount);
        EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), c.after) << c.balance << " + " << c.amount;
    }
    EXPECT_EQ(Coins::Spend(-5), false);
}

TEST_F(CoinsTest, LabelsFollowEveryChangeWhileTheirOwnerLives) {
    Runtime rt;
    GameObject& keeper = rt.CreateObject("label");
    GameObject& gone = rt.CreateObject("gone");
    struct Probe : Component {};
    int shown = -1;
    int shownByGone = -1;
    Coins::Watch(keeper.AddComponent<Probe>(), [&](int b) { shown = b; });
    Coins::Watch(gone.AddComponent<Probe>(), [&](int b) { shownByGone = b; });
    prefs.SetInt("TOTAL_COIN", 150);
    Coins::Add(5);
    EXPECT_EQ(shown, 155);
    EXPECT_EQ(shownByGone, 155);
    rt.Destroy(gone);
    rt.RunOneFrame(1.0 / 60);
    Coins::Spend(150);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(shownByGone, 155);
    // A change left to its caller's save shows nothing yet.
    Coins::AddUnsaved(5);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), 10);
}

}  // namespace
}  // namespace qm
