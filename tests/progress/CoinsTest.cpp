// The coin owner: prices held below the balance only, paid from the store on delivery and given
// back unwritten when dropped; bonuses stopped at the integer limit; every change saved and shown
// by the labels that are still alive.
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

TEST_F(CoinsTest, HoldingAHintAtTheBalancesThatMatter) {
    struct Case {
        int balance;
        bool held;
        int after;
    };
    for (Case c : {Case{0, false, 0}, Case{149, false, 149}, Case{150, true, 0},
                   Case{INT_MAX, true, INT_MAX - 150}, Case{-20, false, -20}}) {
        SCOPED_TRACE(c.balance);
        for (bool delivered : {false, true}) {
            prefs.SetInt("TOTAL_COIN", c.balance);
            const int saves = prefs.SaveCount();
            std::shared_ptr<Coins::Hold> h = Coins::Reserve(Common::COIN_PER_HINT);
            ASSERT_EQ(h != nullptr, c.held);
            EXPECT_EQ(Coins::Balance(), c.after);
            EXPECT_EQ(Coins::EnoughForHint(), c.after >= 150);
            EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), c.balance);  // the store keeps it until paid
            EXPECT_EQ(prefs.SaveCount(), saves);
            if (h && delivered) {
                h->Pay();
            }
            h.reset();
            const bool paid = c.held && delivered;
            EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), paid ? c.after : c.balance);
            EXPECT_EQ(Coins::Balance(), paid ? c.after : c.balance);
            EXPECT_EQ(prefs.SaveCount() - saves, paid ? 1 : 0);
        }
    }
}

TEST_F(CoinsTest, AHeldPriceIsNotHeldTwiceNorWrittenByOtherSaves) {
    prefs.SetInt("TOTAL_COIN", 150);
    std::shared_ptr<Coins::Hold> first = Coins::Reserve(150);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Coins::EnoughForHint());
    EXPECT_EQ(Coins::Reserve(150), nullptr);
    // A reward and a level's bonus during the wait are stored on top of the unpaid price.
    Coins::PayReward();
    Coins::AddUnsaved(5);
    EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), 305);
    EXPECT_EQ(Coins::Balance(), 155);
    first.reset();
    EXPECT_EQ(Coins::Balance(), 305);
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
    EXPECT_EQ(Coins::Reserve(-5), nullptr);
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
    std::shared_ptr<Coins::Hold> h = Coins::Reserve(150);
    EXPECT_EQ(shown, 5);  // at once, before it is paid
    h->Pay();
    EXPECT_EQ(shownByGone, 155);
    // A change left to its caller's save shows nothing yet.
    Coins::AddUnsaved(5);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(prefs.GetInt("TOTAL_COIN"), 10);
}

}  // namespace
}  // namespace qm
