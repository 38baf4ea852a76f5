// The board on the real game screen and the pack builder fit the same quotations the same way.
#include <filesystem>

#include "GameTestKit.h"
#include "packgen/Layout.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/TestFiles.h"

namespace qm::test {
namespace {

// Lays out each quotation twice, once as a level file opened by the real game scene and once
// through packgen::FitOnReference, and compares whether it fits and in how many columns and rows.
// The level files are written first, into a scratch folder, and each is then opened by its index.
// Words builds the long quotations by repeating one word.
std::string Words(const char* word, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) {
        s += (k ? " " : "") + std::string(word);
    }
    return s;
}

TEST(Geometry, BoardAndPackBuilderAgreeOnTheReferenceScreen) {
    const std::vector<std::string> quotes = {
        "Be kind, always.",
        "Unquestionably incomprehensibly, so.",
        Words("word", 40),  // 14 rows up to width 18, 10 rows at 19
        Words("wordy", 44),
        "The quick brown fox jumps over the lazy dog while the cat sleeps soundly in the "
        "warm afternoon sun, dreaming of mice and cream.",
        Words("words", 200),  // fits no width
    };
    ScratchDir data;
    const std::filesystem::path dir = data.Path() / "Data/CG/EASY";
    std::filesystem::create_directories(dir);
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        WriteFile((dir / ("lst_" + std::to_string(k) + ".txt")).string(),
                  boardtest::LevelText("Wit", "A. Writer", quotes[k], "eo"));
    }
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        SCOPED_TRACE(quotes[k]);
        HeadlessOptions o = GameOptions();
        // Has to be set before BootGame, so that the path stored for pack 1, Data/CG/EASY/lst_,
        // leads to the files written above.
        o.dataRoot = data.Path().string();
        auto g = BootGame(1, static_cast<int>(k), 0, true, o);
        const GameSceneCG* b = GameSceneCG::Inst.Get();
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->TopY, packgen::ReferenceScreen::TopY());
        EXPECT_FLOAT_EQ(b->BotY, packgen::ReferenceScreen::BottomLimit());
        const std::optional<packgen::Fit> fit = packgen::FitOnReference(quotes[k]);
        // The two sides must agree on failure too: no fit from the builder goes with this log
        // line.
        EXPECT_EQ(fit.has_value(), !Logged(*g, "Break. Abnormal at counting row !"));
        if (fit) {
            EXPECT_EQ(b->MAX_COL, fit->width);
            EXPECT_EQ(b->MAX_ROW, fit->rows);
        }
    }
}

}  // namespace
}  // namespace qm::test
