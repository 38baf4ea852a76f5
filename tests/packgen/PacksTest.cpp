// Level files, row fitting, and whole generations on the fixture corpus: determinism, the
// manifest, validation through the game's reader, the refusal and the all-or-nothing swap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "packgen/LevelText.h"
#include "packgen/Packs.h"
#include "puzzle/LevelInfo.h"

namespace qm::packgen {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so line ends are not translated and the comparisons and checksums below
// see the exact bytes. A file that cannot be opened gives an empty string, which then fails the
// comparison with a real file.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PackgenLevelText, WritesTheFiveLineForm) {
    // The fourth line is empty and the fifth is the code: "/" between words, and "_1" after a
    // shown character or "_0" after a hidden one. The mask is by letter without regard to case, so
    // "b" shows the capital B. The comma and the full stop are shown though no mask names them.
    EXPECT_EQ(MakeLevelText("Kindness", "Anonymous", "Be kind, always.", LettersOf("bny")),
              "Kindness\nAnonymous\nBe kind, always.\n\n"
              "B_1_e_0/k_0_i_0_n_1_d_0_,_1/a_0_l_0_w_0_a_0_y_1_s_0_._1\n");
    // Writes a level and reads it back with the game's parser, so writer and reader must agree on
    // the form. Only "o" is shown, yet the apostrophe, the digit and the dash carry "_1", since
    // only letters are there to be found. The dash between spaces counts as a word of its own, at
    // index 3.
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

    // The whole text has 16 characters, too many for a row of 14, so "always." goes to a second
    // row.
    EXPECT_EQ(FitOnReference("Be kind, always.")->width, 14);
    EXPECT_EQ(FitOnReference("Be kind, always.")->rows, 2);
    // A word of 17 characters (its comma included) cannot be placed below width 17.
    EXPECT_EQ(FitOnReference("Unquestionably incomprehensibly, so.")->width, 17);
    std::string longQuote;
    for (int k = 0; k < 40; ++k) {
        // The first word gets no space before it, so the text neither starts with a space nor has
        // two in a row.
        longQuote += k == 0 ? "word" : " word";
    }
    // Three words a row make 14 rows up to width 18; four at 19 make 10, which fit.
    ASSERT_TRUE(FitOnReference(longQuote));
    // At 4 letters a word, three words and their spaces take 14 characters and four take 19.
    // Widths from 14 to 18 therefore all give the same 14 rows, and 19 is the first that helps.
    EXPECT_EQ(FitOnReference(longQuote)->width, 19);
    EXPECT_EQ(FitOnReference(longQuote)->rows, 10);
    std::string tooLong;
    for (int k = 0; k < 200; ++k) {
        tooLong += k == 0 ? "words" : " words";
    }
    EXPECT_EQ(FitOnReference(tooLong), std::nullopt);
    // The long word has 30 letters and a full stop, more than the widest row takes. A word is not
    // split over two rows, so there is no fit at all.
    EXPECT_EQ(FitOnReference("A word of thirtylettersandlongerthanthat."), std::nullopt);
}

// Gives each test the fixture corpus, a word list made from it, options for two packs of three
// levels, and an empty folder of its own. The six levels and the seed are the base of the counts
// and messages expected below, so a change to the corpus or to these options means working those
// out again.
class PackgenBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        quotes_ = ReadCorpus(QM_PACKGEN_FIXTURES "/corpus", stats_);
        // The fixture's own words, so that every quotation is in English as far as the solver
        // knows, plus near misses that make short ones ambiguous.
        std::vector<std::string> words = {"tan", "pit", "hat", "bat", "rain", "ships"};
        for (const Quote& q : quotes_) {
            std::string w;
            // The added space ends the last word, which would otherwise be lost in a quotation
            // that ends in a letter.
            for (char c : q.content + " ") {
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    // Setting bit 0x20 turns an ASCII capital into its small letter: 'A' is 0x41
                    // and becomes 0x61. Small letters have the bit already and stay as they are.
                    w += static_cast<char>(c | 0x20);
                } else {
                    // Two separators in a row, such as a comma and a space, leave nothing
                    // collected, and an empty string must not get into the list. An apostrophe
                    // separates too, so a contraction is entered as two pieces.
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
        // The test's name is part of the path, so tests of one run do not write into each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("qm_packgen_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left the folder behind, and old files would upset the
        // file counts and the checks that a path does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Google Test also calls this after a failed ASSERT, so the folder goes in that case too.
    void TearDown() override { fs::remove_all(dir_); }

    CorpusStats stats_;
    std::vector<Quote> quotes_;
    // Empty only until SetUp has read the corpus and can build the real list.
    WordList words_ = WordList::FromWords({});
    PackOptions options_;
    fs::path dir_;
};

TEST_F(PackgenBuild, SelectsGradesAndOrders) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set) << built.error;
    // The counts follow from each other: 13 candidates less 1 duplicate leave 12 usable, and two
    // packs of three take 6 of them.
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
            // The set spans both packs, so a quotation used once in each is caught as well; insert
            // reports false for a text already there.
            EXPECT_TRUE(contents.insert(pack[k].quote.content).second) << "twice";
            EXPECT_NE(pack[k].verdict.verdict, Verdict::Ambiguous);
            EXPECT_EQ(pack[k].measures.fit.width, 14);
            if (k > 0) {
                // Equal scores are allowed; only a drop from one level to the next is an error.
                EXPECT_LE(pack[k - 1].score, pack[k].score);  // easiest first
            }
        }
    }
    // The first pack shows a larger share of letters than the second.
    auto share = [](const std::vector<Level>& pack) {
        double s = 0;
        for (const Level& l : pack) {
            // The mask has one bit per letter, so the bit count over the distinct letters is the
            // share shown: 4 bits of 8 letters give 0.5. The cast keeps the division from being
            // done in whole numbers.
            s += static_cast<double>(__builtin_popcount(l.shown)) / l.measures.distinct;
        }
        return s / static_cast<double>(pack.size());
    };
    EXPECT_GT(share(set.packs[0]), share(set.packs[1]));
}

TEST_F(PackgenBuild, SameCorpusAndSeedGiveTheSameBytes) {
    // One build runs on a single thread and the other on eight, so a result that hangs on which
    // thread finishes first shows up as a difference.
    PackOptions oneThread = options_;
    oneThread.threads = 1;
    PackOptions manyThreads = options_;
    manyThreads.threads = 8;
    BuildResult a = BuildPacks(quotes_, words_, oneThread);
    BuildResult b = BuildPacks(quotes_, words_, manyThreads);
    // Both sets are dereferenced from here on, so the test has to stop if either is missing.
    ASSERT_TRUE(a.set && b.set);
    // The folder above "CG" does not exist yet, so WritePacks has to make it.
    ASSERT_EQ(WritePacks(dir_ / "a" / "CG", *a.set, words_, oneThread), std::nullopt);
    ASSERT_EQ(WritePacks(dir_ / "b" / "CG", *b.set, words_, manyThreads), std::nullopt);
    int files = 0;
    for (const auto& item : fs::recursive_directory_iterator(dir_ / "a" / "CG")) {
        if (item.is_regular_file()) {
            const fs::path rel = fs::relative(item.path(), dir_ / "a" / "CG");
            // A file that is missing under "b" reads as empty and so fails here too.
            EXPECT_EQ(Slurp(item.path()), Slurp(dir_ / "b" / "CG" / rel)) << rel;
            ++files;
        }
    }
    EXPECT_EQ(files, 7);  // six levels and the manifest

    PackOptions otherSeed = options_;
    otherSeed.seed = 8;
    BuildResult c = BuildPacks(quotes_, words_, otherSeed);
    ASSERT_TRUE(c.set);
    // The seed has to matter: without this check, a generator that ignored it would pass the
    // comparison above.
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
        // A manifest row is the path, a tab, the FNV-1a sum of the file's bytes in hex, and a tab.
        // Searching with both tabs makes sure that the whole sum matches and not just its
        // beginning.
        EXPECT_NE(manifest.find(std::string(path) + "\t" + sum + "\t"), std::string::npos) << path;
    }
    // Besides the rows for files there is one for the set as a whole, which the last check of this
    // test needs.
    EXPECT_NE(manifest.find("\nset\t"), std::string::npos);
    EXPECT_FALSE(fs::exists(cg / "FIRST" / "lst_3.txt"));
    // The folder in which the new packs are put together must be gone once they are in place.
    EXPECT_FALSE(fs::exists(dir_ / "CG.new"));

    ValidationReport ok = ValidatePacks(cg, words_, options_);
    // The message is evaluated only when the check fails, so front() is not called on the empty
    // list of a good report.
    EXPECT_TRUE(ok.Ok()) << ok.faults.front();
    // The manifest itself is not counted: two packs of three levels make six.
    EXPECT_EQ(ok.filesChecked, 6);

    // A changed file: the game's reader finds the code that no longer spells its word, and the
    // manifest no longer matches.
    std::string text = Slurp(cg / "SECOND/lst_1.txt");
    // Overwrites the underscore of the last hidden letter, so that a code ending in "t_0_._1" ends
    // in "tx0_._1". The length stays the same and only the code line changes. This needs a level
    // with a hidden letter, since rfind must find something.
    text[text.rfind("_0")] = 'x';
    std::ofstream(cg / "SECOND/lst_1.txt", std::ios::binary) << text;
    fs::remove(cg / "FIRST/lst_2.txt");
    ValidationReport bad = ValidatePacks(cg, words_, options_);
    // The faults are joined into one text, so these checks do not depend on their order or number.
    // The single changed file has to give three: from the reader, for its own checksum and for the
    // set's.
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
    // The first file is the good one, and the other five have one fault reported each. In "The
    // bat." with nothing shown, the first word can only be "the", as its first letter must also
    // end the second word; that still leaves both "cat" and "bat". In the last file the T of "The"
    // is shown and the t of "cat" hidden, though a letter must be shown everywhere or nowhere.
    const std::string files[6] = {
        good,
        MakeLevelText("T", "A", "The bat.", LettersOf("")),  // "cat" fits too
        MakeLevelText("T", "A", wide, LettersOf("a")),
        MakeLevelText("T", "A", "The cat.", LettersOf("thecat")),  // nothing left to find
        MakeLevelText("T", "A", "Two  spaces.", LettersOf("t")),
        "T\nA\nThe cat.\n\nT_1_h_0_e_0/c_0_a_1_t_0_._1\n",  // a shown only in part
    };
    for (int k = 0; k < 6; ++k) {
        // Files 0 to 2 go to FIRST and 3 to 5 to SECOND, numbered from 0 in each: file 4 becomes
        // SECOND/lst_1.txt.
        std::ofstream(cg / (k < 3 ? "FIRST" : "SECOND") / ("lst_" + std::to_string(k % 3) + ".txt"),
                      std::ios::binary)
            << files[k];
    }
    WordList list = WordList::FromWords({"the", "cat", "bat"});
    ValidationReport report = ValidatePacks(cg, list, options_);
    // No manifest is written here, and the count of five shows that its absence adds no fault. The
    // count also guards the indexes below, which rely on faults coming in the order of packs and
    // files.
    ASSERT_EQ(report.faults.size(), 5u);
    EXPECT_NE(report.faults[0].find("FIRST/lst_1.txt: more than one"), std::string::npos);
    EXPECT_NE(report.faults[1].find("FIRST/lst_2.txt: does not fit"), std::string::npos);
    EXPECT_NE(report.faults[2].find("SECOND/lst_0.txt: shown letters"), std::string::npos);
    EXPECT_NE(report.faults[3].find("SECOND/lst_1.txt: topic, author or quotation"),
              std::string::npos);
    EXPECT_NE(report.faults[4].find("SECOND/lst_2.txt: shown letters"), std::string::npos);
}

TEST_F(PackgenBuild, LeavesOutNearRepeatsAndCapsTopics) {
    std::vector<Quote> quotes = quotes_;
    // A retelling of the fixture's owl: five of its eight triples again.
    quotes.push_back(
        {"Birds", "Ada Pembrook", "A wise owl sleeps by day and quietly judges by noon.", "birds"});
    BuildResult built = BuildPacks(quotes, words_, options_);
    ASSERT_TRUE(built.set) << built.error;
    EXPECT_EQ(built.stats.nearRepeats, 1);
    // Still 12, as without the added quotation: the near repeat is taken out before the usable
    // ones are counted.
    EXPECT_EQ(built.stats.usable, 12);

    // A third of six levels at most per topic: two each of three topics, one short.
    PackOptions third = options_;
    // 0.34 of six levels is 2.04, which allows two whole levels per topic.
    third.maxTopicShare = 0.34;
    BuildResult tooNarrow = BuildPacks(quotes_, words_, third);
    EXPECT_FALSE(tooNarrow.set);
    // The build stops at the first pack it cannot fill and names it: FIRST got its three, SECOND
    // only 2, which makes the 5 found.
    EXPECT_EQ(tooNarrow.error, "too few usable quotations: found 5, needed 6 (SECOND 2)");
    EXPECT_GT(tooNarrow.stats.topicCapped, 0);
    // Half at most: three each.
    PackOptions capped = options_;
    capped.maxTopicShare = 0.5;
    BuildResult spread = BuildPacks(quotes_, words_, capped);
    ASSERT_TRUE(spread.set) << spread.error;
    // Counted over both packs together, since the cap is a share of the whole set and not of a
    // single pack.
    std::map<std::string, int> topics;
    for (const auto& pack : spread.set->packs) {
        for (const Level& l : pack) {
            ++topics[l.quote.topic];
        }
    }
    for (const auto& [topic, n] : topics) {
        EXPECT_LE(n, 3) << topic;
    }
}

TEST_F(PackgenBuild, ReviewSheetHasATablePerPack) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set);
    const std::string sheet = MakeReport(*built.set, options_);
    EXPECT_NE(sheet.find("## FIRST\n"), std::string::npos);
    EXPECT_NE(sheet.find("## SECOND\n"), std::string::npos);
    const Level& first = built.set->packs[0][0];
    EXPECT_NE(sheet.find("| 0 | " + first.quote.content + " | " + first.quote.author + " | "),
              std::string::npos);
    // The sheet gives the key sum in the hex form that the review table takes, so a reader can
    // copy it into a row there.
    EXPECT_NE(sheet.find(Hex64(QuoteKeySum(first.quote.content))), std::string::npos);
    EXPECT_EQ(sheet.find(" ?"), std::string::npos);  // every hidden letter has its word
}

TEST_F(PackgenBuild, ValidationRejectsGuessedLettersAndFallingScores) {
    const fs::path cg = dir_ / "CG";
    fs::create_directories(cg / "FIRST");
    fs::create_directories(cg / "SECOND");
    // One word to each pattern: every level reads one way.
    const WordList list = WordList::FromWords({"the", "kettle", "sings", "loudly"});
    // Scores must not fall within a pack. FIRST goes from two letters shown to one, which is
    // harder, and then to a longer text. In its last file "qux" is not listed, but its u is also
    // in "loudly", which leaves only q and x to guess. SECOND gets easier at its second file and
    // ends on a shorter quotation.
    const std::string files[6] = {
        MakeLevelText("T", "A", "The kettle sings loudly.", LettersOf("ts")),
        MakeLevelText("T", "A", "The kettle sings loudly.", LettersOf("t")),
        MakeLevelText("T", "A", "The kettle sings loudly qux.", LettersOf("t")),  // q and x
        MakeLevelText("T", "A", "The kettle sings loudly.", LettersOf("t")),
        MakeLevelText("T", "A", "The kettle sings loudly.", LettersOf("tkl")),  // easier
        MakeLevelText("T", "A", "The kettle sings.", LettersOf("t")),  // shorter than the first
    };
    for (int k = 0; k < 6; ++k) {
        std::ofstream(cg / (k < 3 ? "FIRST" : "SECOND") / ("lst_" + std::to_string(k % 3) + ".txt"),
                      std::ios::binary)
            << files[k];
    }
    PackOptions options = options_;
    // With a window of one, the median is the length of a single level, so the last file of SECOND
    // is compared directly with the first: 17 characters against 24.
    options.lengthWindow = 1;
    ValidationReport report = ValidatePacks(cg, list, options);
    std::string all;
    for (const std::string& f : report.faults) {
        all += f + "\n";
    }
    EXPECT_EQ(report.faults.size(), 4u) << all;
    EXPECT_NE(all.find("FIRST/lst_2.txt: hidden letters no list word decides: qx"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("SECOND/lst_1.txt: score"), std::string::npos) << all;
    EXPECT_NE(all.find("SECOND/lst_2.txt: score"), std::string::npos) << all;
    EXPECT_NE(all.find("SECOND: median length of the last 1 levels is below the first 1's"),
              std::string::npos)
        << all;
}

TEST_F(PackgenBuild, RefusesWhenTooFewQuotationsAreLeft) {
    PackOptions big = options_;
    big.levelsPerPack = 7;
    BuildResult built = BuildPacks(quotes_, words_, big);
    EXPECT_FALSE(built.set);
    // Twelve usable quotations cannot fill 2 times 7 places whatever the choice, so the message
    // names no pack, unlike the one for a topic cap.
    EXPECT_EQ(built.error, "too few usable quotations: found 12, needed 14");
}

TEST_F(PackgenBuild, RepeatsByMeaningGoOnce) {
    BuildResult alone = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(alone.set);
    // The fixture alone has no such repeat, so the 1 counted further down comes from the added
    // quotation.
    EXPECT_EQ(alone.stats.meaningRepeats, 0);
    // The lantern's point in other words: three of its rare words, no word triple in common.
    std::vector<Quote> quotes = quotes_;
    quotes.push_back({"Birds", "Ada Pembrook", "A wise owl remembers every lantern.", "birds"});
    BuildResult built = BuildPacks(quotes, words_, options_);
    ASSERT_TRUE(built.set) << built.error;
    // The word-triple check must let the added text through, or it would not be the check by
    // meaning that is tested here.
    EXPECT_EQ(built.stats.nearRepeats, 0);
    EXPECT_EQ(built.stats.meaningRepeats, 1);
    for (const auto& pack : built.set->packs) {
        for (const Level& l : pack) {
            // The added quotation is the last in the list, and it is the one that has to go, not
            // the one it repeats.
            EXPECT_NE(l.quote.content, quotes.back().content);
        }
    }
}

TEST_F(PackgenBuild, FamilyRuleKeepsTheFirstTwoPacks) {
    PackOptions three = options_;
    three.packNames = {"FIRST", "SECOND", "THIRD"};
    three.levelsPerPack = 2;
    three.maxTrials = {-1};
    BuildResult plain = BuildPacks(quotes_, words_, three);
    ASSERT_TRUE(plain.set) << plain.error;
    // What the first two packs held is now not for them.
    std::set<std::string> adult;
    // Collects the four quotations of the first two packs. The third pack is left out because the
    // family rule does not cover it.
    for (std::size_t p = 0; p < 2; ++p) {
        for (const Level& l : plain.set->packs[p]) {
            adult.insert(l.quote.content);
        }
    }
    std::vector<Quote> quotes = quotes_;
    for (Quote& q : quotes) {
        // Sets the flag on every quotation, whatever the reader had found. Of the 12 usable, 8
        // still suit the first two packs, enough for their 4 places.
        q.family = adult.count(q.content) == 0;
    }
    BuildResult built = BuildPacks(quotes, words_, three);
    ASSERT_TRUE(built.set) << built.error;
    // Shows that the rule really turned quotations away; otherwise the loop below could pass by a
    // lucky choice.
    EXPECT_GT(built.stats.notFamily, 0);
    for (std::size_t p = 0; p < 2; ++p) {
        for (const Level& l : built.set->packs[p]) {
            EXPECT_EQ(adult.count(l.quote.content), 0u) << l.quote.content;
        }
    }
}

TEST_F(PackgenBuild, ShipsOnlyReviewedLevels) {
    ReviewTable review;
    for (const Quote& q : quotes_) {
        // The verdict comes first, then the note; the key is the sum of the quotation's text, as
        // in the review table's file.
        review[QuoteKeySum(q.content)] = {"keep", "read"};
    }
    PackOptions reviewed = options_;
    // The options keep a pointer, so the edits to the table further down reach the next build
    // without setting it again. The table must live as long as the options are used.
    reviewed.review = &review;
    BuildResult all = BuildPacks(quotes_, words_, reviewed);
    ASSERT_TRUE(all.set) << all.error;
    // With every quotation marked "keep" the review must change nothing: the manifest is the same
    // as that of a build with no review.
    EXPECT_EQ(MakeManifest(*all.set, reviewed),
              MakeManifest(*BuildPacks(quotes_, words_, options_).set, options_));

    // An unread level, a dropped one and one for later packs: none ships in these two packs.
    const std::string unread = all.set->packs[0][0].quote.content;
    const std::string dropped = all.set->packs[1][0].quote.content;
    const std::string later = all.set->packs[1][1].quote.content;
    review.erase(QuoteKeySum(unread));
    review[QuoteKeySum(dropped)] = {"misquote", "not the line as written"};
    review[QuoteKeySum(later)] = {"later", "grown-up"};
    BuildResult some = BuildPacks(quotes_, words_, reviewed);
    ASSERT_TRUE(some.set) << some.error;
    EXPECT_EQ(some.stats.unreviewed, 1);
    // Dropped quotations are counted under their verdict word; at() throws if "misquote" was not
    // counted at all, which also fails the test.
    EXPECT_EQ(some.stats.reviewDropped.at("misquote"), 1);
    for (const auto& pack : some.set->packs) {
        for (const Level& l : pack) {
            EXPECT_NE(l.quote.content, unread);
            EXPECT_NE(l.quote.content, dropped);
            EXPECT_NE(l.quote.content, later);
        }
    }

    // Too few read: the build refuses with what it found, so the old packs stay.
    ReviewTable few;
    for (std::size_t k = 0; k < 3; ++k) {
        // All three read levels come from the first pack, so FIRST can be filled and SECOND gets
        // nothing, as the message below says.
        few[QuoteKeySum(all.set->packs[0][k].quote.content)] = {"keep", "read"};
    }
    reviewed.review = &few;
    BuildResult refused = BuildPacks(quotes_, words_, reviewed);
    EXPECT_FALSE(refused.set);
    EXPECT_EQ(refused.error, "too few reviewed levels: found 3, needed 6 (SECOND 0)");
    // The sheet that asks for the rest to be read marks them.
    reviewed.unreadAsCandidates = true;
    BuildResult sheet = BuildPacks(quotes_, words_, reviewed);
    ASSERT_TRUE(sheet.set) << sheet.error;
    // Three read levels and three unread ones make up the six.
    EXPECT_EQ(sheet.stats.unreadShipped, 3);
    const std::string report = MakeReport(*sheet.set, reviewed);
    EXPECT_NE(report.find("| UNREAD |"), std::string::npos);
    EXPECT_NE(report.find("| keep |"), std::string::npos);
}

TEST_F(PackgenBuild, AFailedWriteLeavesTheOldPacksInPlace) {
    BuildResult built = BuildPacks(quotes_, words_, options_);
    ASSERT_TRUE(built.set);
    const fs::path cg = dir_ / "CG";
    ASSERT_EQ(WritePacks(cg, *built.set, words_, options_), std::nullopt);
    const std::string before = Slurp(cg / "manifest.tsv");

    PackSet broken = *built.set;
    // Breaks the last level of the second pack, so the fault shows only after the other files were
    // in order. The text has three lines where a level needs five. The change is made to a copy,
    // and the built set stays whole.
    broken.packs[1][2].text = "Topic\nAuthor\nHalf a file\n";
    std::optional<std::string> error = WritePacks(cg, broken, words_, options_);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("SECOND/lst_2.txt: fewer than five lines"), std::string::npos) << *error;
    // The write must fail before the swap: the manifest keeps its bytes, and neither the new
    // folder nor a set-aside old one is left behind.
    EXPECT_EQ(Slurp(cg / "manifest.tsv"), before);
    EXPECT_FALSE(fs::exists(dir_ / "CG.new"));
    EXPECT_FALSE(fs::exists(dir_ / "CG.old"));

    // A good set replaces the old one whole.
    PackOptions otherSeed = options_;
    otherSeed.seed = 99;
    BuildResult other = BuildPacks(quotes_, words_, otherSeed);
    ASSERT_TRUE(other.set);
    ASSERT_EQ(WritePacks(cg, *other.set, words_, otherSeed), std::nullopt);
    // The file on disk is exactly what MakeManifest returns for the same set and options, so
    // nothing of the former set remains in it.
    EXPECT_EQ(Slurp(cg / "manifest.tsv"), MakeManifest(*other.set, otherSeed));
    EXPECT_FALSE(fs::exists(dir_ / "CG.old"));
}

}  // namespace
}  // namespace qm::packgen

namespace qm::packgen {
namespace {

TEST(PackgenGrade, EveryHiddenLetterIsDecidedOrShown) {
    PackOptions options;
    // No share of letters is asked for, so whatever is shown comes from the grading itself.
    options.shownShare = {0.0};
    // "zork" is in no list: its letters could only be guessed, so they start shown.
    const Quote quote{"Pets", "Ana Rell", "The cat zork.", "pets"};
    Level level = GradeLevel(quote, Measure(quote.content), 0,
                             WordList::FromWords({"the", "cat", "dog"}), options);
    EXPECT_EQ(level.undecidedShown, 4);
    // Only the four letters of "zork" are looked at, so other shown letters would not fail this
    // line. The rest is settled without help: the first letter of "The" is also the last of the
    // second word, which only "the" with "cat" allows.
    EXPECT_EQ(level.shown & LettersOf("zork"), LettersOf("zork"));
    EXPECT_EQ(level.verdict.verdict, Verdict::Unique);
    // The table has one place per letter, counted from 'a', so h is at 7. It holds the list word
    // that settles the letter.
    EXPECT_EQ(level.verdict.decidedBy[static_cast<std::size_t>('h' - 'a')], "the");

    // A contraction reads two ways ("don't" / "won't") until its first letter is shown.
    const Quote contraction{"Pets", "Ana Rell", "Don't go on.", "pets"};
    Level two = GradeLevel(contraction, Measure(contraction.content), 0,
                           WordList::FromWords({"don't", "won't", "go", "on"}), options);
    EXPECT_EQ(two.verdict.verdict, Verdict::Unique);
    // One letter is enough: the two contractions differ only in the first, and showing d rules out
    // "won't".
    EXPECT_EQ(two.reveals, 1);
    EXPECT_TRUE(two.shown & LettersOf("d"));
}

TEST(PackgenGrade, ScoreRisesWithWhatIsLeftToFind) {
    const WordList words = WordList::FromWords({"the", "cat", "sat", "on", "mat"});
    const std::string quote = "The cat sat on the mat.";
    // Each letter shown makes it easier; a longer quotation with the same letters is harder.
    double last = 1e9;
    // Each entry adds one or two letters of the quotation to the one before, and the score must
    // drop strictly every time. The last still leaves e, a, o and n hidden, so the end of the
    // scale, with nothing left to find, is not tested here.
    for (const char* shown : {"", "t", "th", "thc", "thcs", "thcsm"}) {
        const double s = DifficultyScore(quote, LettersOf(shown), words);
        EXPECT_LT(s, last) << shown;
        last = s;
    }
    // The added sentence brings no new letter, so only the length can raise the score.
    EXPECT_GT(DifficultyScore(quote + " The cat sat.", LettersOf("t"), words),
              DifficultyScore(quote, LettersOf("t"), words));
    // A hidden word outside the list counts against the player.
    EXPECT_GT(DifficultyScore("The cat sat on the zat.", LettersOf("t"), words),
              DifficultyScore(quote, LettersOf("t"), words));
}

TEST(PackgenGrade, NearRepeatsShareWordTriples) {
    // The lower bound is included and the upper one is not, so 1.01 lets a full overlap of 1.0
    // pass. In the second pair the longer text has triples of its own and still the result is 1.0,
    // so the share is taken of the shorter text. Texts under three words have no triples and give
    // 0, even when they are equal.
    const struct {
        const char* a;
        const char* b;
        double atLeast;
        double below;
    } cases[] = {
        // Five of six triples shared: a retelling.
        {"Talking about tea is like singing about a kettle.",
         "Writing about tea is like singing about a kettle.", 0.8, 1.01},
        // The shorter one inside the longer one.
        {"The moon rises over the quiet river.",
         "Every night the moon rises over the quiet river, and the owls wake.", 1.0, 1.01},
        // One stock phrase in common is not a repeat.
        {"There is no kettle like an old kettle.", "There is no moon tonight over the hills.", 0.0,
         0.01},
        {"Short one.", "Short one.", 0.0, 0.01},  // no triples at all
    };
    for (const auto& c : cases) {
        const double overlap = TripleOverlap(c.a, c.b);
        EXPECT_GE(overlap, c.atLeast) << c.a << " / " << c.b;
        EXPECT_LT(overlap, c.below) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace qm::packgen
