// Level files, row fitting, and whole generations on the fixture corpus: determinism, the
// manifest, validation through the game's reader, the refusal and the all-or-nothing swap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "packgen/LevelText.h"
#include "packgen/Packs.h"
#include "puzzle/LevelInfo.h"

namespace qm::packgen {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PackgenLevelText, WritesTheFiveLineForm) {
    EXPECT_EQ(MakeLevelText("Kindness", "Anonymous", "Be kind, always.", LettersOf("bny")),
              "Kindness\nAnonymous\nBe kind, always.\n\n"
              "B_1_e_0/k_0_i_0_n_1_d_0_,_1/a_0_l_0_w_0_a_0_y_1_s_0_._1\n");
    std::optional<LevelInfo> info =
        ParseLevelText(MakeLevelText("T", "A", "It's 9 o'clock - go!", LettersOf("o")));
    ASSERT_TRUE(info);
    EXPECT_EQ(FindLevelFault(*info), std::nullopt);
    EXPECT_EQ(info->codeStrLst[0], "I_0_t_0_'_1_s_0");
    EXPECT_EQ(info->codeStrLst[1], "9_1");
    EXPECT_EQ(info->codeStrLst[3], "-_1");
}

TEST(PackgenLayout, RowFittingOnTheReferenceScreen) {
    EXPECT_FLOAT_EQ(ReferenceScreen::TopY(), 1212.0f);
    EXPECT_FLOAT_EQ(ReferenceScreen::BottomLimit(), 390.0f);
    // 822 pixels of room: 7 rows of 51.4-pixel tiles fit at 14, 8 do not; 10 fit at 18.
    EXPECT_TRUE(RowsFitReference(7, 14));
    EXPECT_FALSE(RowsFitReference(8, 14));
    EXPECT_TRUE(RowsFitReference(10, 18));
    EXPECT_FALSE(RowsFitReference(11, 18));

    EXPECT_EQ(FitOnReference("Be kind, always.")->width, 14);
    EXPECT_EQ(FitOnReference("Be kind, always.")->rows, 2);
    // A word of 17 characters (its comma included) cannot be placed below width 17.
    EXPECT_EQ(FitOnReference("Unquestionably incomprehensibly, so.")->width, 17);
    std::string longQuote;
    for (int k = 0; k < 40; ++k) {
        longQuote += k == 0 ? "word" : " word";
    }
    // Three words a row make 14 rows up to width 18; four at 19 make 10, which fit.
    ASSERT_TRUE(FitOnReference(longQuote));
    EXPECT_EQ(FitOnReference(longQuote)->width, 19);
    EXPECT_EQ(FitOnReference(longQuote)->rows, 10);
    std::string tooLong;
    for (int k = 0; k < 200; ++k) {
        tooLong += k == 0 ? "words" : " words";
    }
    EXPECT_EQ(FitOnReference(tooLong), std::nullopt);
    EXPECT_EQ(FitOnReference("A word of thirtylettersandlongerthanthat."), std::nullopt);
}

class PackgenBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        quotes_ = ReadCorpus(QM_PACKGEN_FIXTURES "/corpus", stats_);
        // The fixture's own words, so that every quotation is in English as far as the solver
        // knows, plus near misses that make short ones ambiguous.
        std::vector<std::string> words = {"tan", "pit", "hat", "bat", "rain", "ships"};
        for (const Quote& q : quotes_) {
            std::string w;
            for (char c : q.content + " ") {
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    w += static_cast<char>(c | 0x20);
                } else {
                    if (!w.empty()) {
                        words.push_back(w);
                    }
                    w.clear();
                }
            }
        }
        words_ = WordList::FromWords(words);
        options_.packNames = {"FIRST", "SECOND"};
        options_.levelsPerPack = 3;
        options_.seed = 7;
        dir_ = fs::temp_directory_path() /
               ("qm_packgen_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    CorpusStats stats_;
    std::vector<Quote> quotes_;
    WordList words_ = WordList::FromWords({});
    PackOptions options_;
    fs::path dir_;
};

TEST_F(PackgenBuild, SelectsGradesAndOrders) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set) << built.error;
    EXPECT_EQ(built.stats.candidates, 13);
    EXPECT_EQ(built.stats.duplicates, 1);  // the lantern, again with "!" in another file
    EXPECT_EQ(built.stats.usable, 12);
    EXPECT_EQ(built.stats.chosen, 6);
    const PackSet& set = *built.set;
    ASSERT_EQ(set.packs.size(), 2u);
    std::set<std::string> contents;
    for (const auto& pack : set.packs) {
        ASSERT_EQ(pack.size(), 3u);
        for (std::size_t k = 0; k < pack.size(); ++k) {
            EXPECT_TRUE(contents.insert(pack[k].quote.content).second) << "twice";
            EXPECT_NE(pack[k].verdict.verdict, Verdict::Ambiguous);
            EXPECT_EQ(pack[k].measures.fit.width, 14);
            if (k > 0) {
                EXPECT_LE(pack[k - 1].score, pack[k].score);  // easiest first
            }
        }
    }
    // The first pack shows a larger share of letters than the second.
    auto share = [](const std::vector<Level>& pack) {
        double s = 0;
        for (const Level& l : pack) {
            s += static_cast<double>(__builtin_popcount(l.shown)) / l.measures.distinct;
        }
        return s / static_cast<double>(pack.size());
    };
    EXPECT_GT(share(set.packs[0]), share(set.packs[1]));
}

TEST_F(PackgenBuild, SameCorpusAndSeedGiveTheSameBytes) {
    PackOptions oneThread = options_;
    oneThread.threads = 1;
    PackOptions manyThreads = options_;
    manyThreads.threads = 8;
    BuildResult a = BuildPacks(quotes_, words_, oneThread);
    BuildResult b = BuildPacks(quotes_, words_, manyThreads);
    ASSERT_TRUE(a.set && b.set);
    ASSERT_EQ(WritePacks(dir_ / "a" / "CG", *a.set, words_, oneThread), std::nullopt);
    ASSERT_EQ(WritePacks(dir_ / "b" / "CG", *b.set, words_, manyThreads), std::nullopt);
    int files = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir_ / "a" / "CG")) {
        if (item.is_regular_file()) {
            const fs::path rel = fs::relative(item.path(), dir_ / "a" / "CG");
            EXPECT_EQ(Slurp(item.path()), Slurp(dir_ / "b" / "CG" / rel)) << rel;
            ++files;
        }
    }
    EXPECT_EQ(files, 7);  // six levels and the manifest

    PackOptions otherSeed = options_;
    otherSeed.seed = 8;
    BuildResult c = BuildPacks(quotes_, words_, otherSeed);
    ASSERT_TRUE(c.set);
    EXPECT_NE(MakeManifest(*c.set, otherSeed), MakeManifest(*a.set, oneThread));
}

TEST_F(PackgenBuild, ManifestListsEveryFileAndValidationChecksIt) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set);
    const fs::path cg = dir_ / "CG";
    ASSERT_EQ(WritePacks(cg, *built.set, words_, options_), std::nullopt);
    const std::string manifest = Slurp(cg / "manifest.tsv");
    for (const char* path : {"FIRST/lst_0.txt", "FIRST/lst_2.txt", "SECOND/lst_1.txt"}) {
        const std::string sum = Hex64(Fnv1a64(Slurp(cg / path)));
        EXPECT_NE(manifest.find(std::string(path) + "\t" + sum + "\t"), std::string::npos) << path;
    }
    EXPECT_NE(manifest.find("\nset\t"), std::string::npos);
    EXPECT_FALSE(fs::exists(cg / "FIRST" / "lst_3.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "CG.new"));

    ValidationReport ok = ValidatePacks(cg, words_, options_);
    EXPECT_TRUE(ok.Ok()) << ok.faults.front();
    EXPECT_EQ(ok.filesChecked, 6);

    // A changed file: the game's reader finds the code that no longer spells its word, and the
    // manifest no longer matches.
    std::string text = Slurp(cg / "SECOND/lst_1.txt");
    text[text.rfind("_0")] = 'x';
    std::ofstream(cg / "SECOND/lst_1.txt", std::ios::binary) << text;
    fs::remove(cg / "FIRST/lst_2.txt");
    ValidationReport bad = ValidatePacks(cg, words_, options_);
    std::string all;
    for (const std::string& f : bad.faults) {
        all += f + "\n";
    }
    EXPECT_NE(all.find("FIRST/lst_2.txt: missing"), std::string::npos) << all;
    EXPECT_NE(all.find("SECOND/lst_1.txt: "), std::string::npos) << all;
    EXPECT_NE(all.find("checksum of SECOND/lst_1.txt differs"), std::string::npos) << all;
    EXPECT_NE(all.find("set checksum differs"), std::string::npos) << all;
}

TEST_F(PackgenBuild, ValidationRejectsAmbiguousAndUnfitLevels) {
    const fs::path cg = dir_ / "CG";
    fs::create_directories(cg / "FIRST");
    fs::create_directories(cg / "SECOND");
    const std::string good = MakeLevelText("T", "A", "The cat.", LettersOf("c"));
    std::string wide;
    for (int k = 0; k < 200; ++k) {
        wide += k == 0 ? "cat" : " cat";
    }
    const std::string files[6] = {
        good,
        MakeLevelText("T", "A", "The bat.", LettersOf("")),  // "cat" fits too
        MakeLevelText("T", "A", wide, LettersOf("a")),
        MakeLevelText("T", "A", "The cat.", LettersOf("thecat")),  // nothing left to find
        MakeLevelText("T", "A", "Two  spaces.", LettersOf("t")),
        "T\nA\nThe cat.\n\nT_1_h_0_e_0/c_0_a_1_t_0_._1\n",  // a shown only in part
    };
    for (int k = 0; k < 6; ++k) {
        std::ofstream(cg / (k < 3 ? "FIRST" : "SECOND") / ("lst_" + std::to_string(k % 3) + ".txt"),
                      std::ios::binary)
            << files[k];
    }
    WordList list = WordList::FromWords({"the", "cat", "bat"});
    ValidationReport report = ValidatePacks(cg, list, options_);
    ASSERT_EQ(report.faults.size(), 5u);
    EXPECT_NE(report.faults[0].find("FIRST/lst_1.txt: more than one"), std::string::npos);
    EXPECT_NE(report.faults[1].find("FIRST/lst_2.txt: does not fit"), std::string::npos);
    EXPECT_NE(report.faults[2].find("SECOND/lst_0.txt: shown letters"), std::string::npos);
    EXPECT_NE(report.faults[3].find("SECOND/lst_1.txt: topic, author or quotation"),
              std::string::npos);
    EXPECT_NE(report.faults[4].find("SECOND/lst_2.txt: shown letters"), std::string::npos);
}

TEST_F(PackgenBuild, RefusesWhenTooFewQuotationsAreLeft) {
    PackOptions big = options_;
    big.levelsPerPack = 7;
    BuildResult built = BuildPacks(quotes_, words_, big);
    EXPECT_FALSE(built.set);
    EXPECT_EQ(built.error, "too few usable quotations: found 12, needed 14");
}

TEST_F(PackgenBuild, AFailedWriteLeavesTheOldPacksInPlace) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set);
    const fs::path cg = dir_ / "CG";
    ASSERT_EQ(WritePacks(cg, *built.set, words_, options_), std::nullopt);
    const std::string before = Slurp(cg / "manifest.tsv");

    PackSet broken = *built.set;
    broken.packs[1][2].text = "Topic\nAuthor\nHalf a file\n";
    std::optional<std::string> error = WritePacks(cg, broken, words_, options_);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("SECOND/lst_2.txt: fewer than five lines"), std::string::npos) << *error;
    EXPECT_EQ(Slurp(cg / "manifest.tsv"), before);
    EXPECT_FALSE(fs::exists(dir_ / "CG.new"));
    EXPECT_FALSE(fs::exists(dir_ / "CG.old"));

    // A good set replaces the old one whole.
    PackOptions otherSeed = options_;
    otherSeed.seed = 99;
    BuildResult other = BuildPacks(quotes_, words_, otherSeed);
    ASSERT_TRUE(other.set);
    ASSERT_EQ(WritePacks(cg, *other.set, words_, otherSeed), std::nullopt);
    EXPECT_EQ(Slurp(cg / "manifest.tsv"), MakeManifest(*other.set, otherSeed));
    EXPECT_FALSE(fs::exists(dir_ / "CG.old"));
}

}  // namespace
}  // namespace qm::packgen
