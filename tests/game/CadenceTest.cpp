// The game-start cadence: every fourth opening, counted across runs in a real preferences file.
#include <filesystem>

#include "GameTestKit.h"

namespace qm::test {
namespace {

TEST(Cadence, InterstitialOnFourthAndEighthOpeningAcrossTwoRuns) {
    namespace fs = std::filesystem;
    // The seed in the name ties the directory to the test run, and removing any leftover first
    // matters: a stored COUNT_NEW_GAME would shift which opening comes fourth.
    fs::path dir =
        fs::temp_directory_path() /
        ("qm_cadence_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HeadlessOptions o = GameOptions();
    o.prefsFile = (dir / "prefs.dat").string();

    std::vector<bool> adsAt;  // one entry per opening
    auto play = [&](int openings) {
        auto g = BootGame(1, 0, 0, true, o);
        for (int k = 0; k < openings; ++k) {
            // BootGame already makes the first opening, so only later rounds load the scene again.
            if (k > 0) {
                g->GetRuntime().LoadScene("GameScene");
                g->Frame();
            }
            g->Logs().Clear();
            // The two waits bracket the one-second mark: nothing may be logged at 0.95 s, and on a
            // fourth opening the line must be there by 1.05 s.
            g->Wait(0.95);
            bool early = Logged(*g, "Show Ads.");
            g->Wait(0.1);
            EXPECT_FALSE(early);
            adsAt.push_back(Logged(*g, "Show Ads."));
        }
    };
    play(3);
    EXPECT_EQ(FilePreferences(*o.prefsFile).GetInt("COUNT_NEW_GAME"), 3);  // kept in the file
    play(5);
    EXPECT_EQ(adsAt, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    fs::remove_all(dir);
}

TEST(Cadence, LeavingWithinTheSecondDropsTheInterstitial) {
    auto g = BootGame(1, 0);
    // With 3 stored, this load is the fourth opening. The count returns to 0 at the opening
    // itself, so leaving early forfeits that interstitial.
    g->Prefs().SetInt("COUNT_NEW_GAME", 3);
    g->GetRuntime().LoadScene("GameScene");
    g->Frame();
    EXPECT_EQ(g->Prefs().GetInt("COUNT_NEW_GAME"), 0);
    g->GetRuntime().LoadScene("LevelPackScene");
    g->Wait(1.5);
    EXPECT_FALSE(Logged(*g, "Show Ads."));
}

}  // namespace
}  // namespace qm::test
