// Corpus reading: entries, attributions, topics, and each filter, on fixtures of our own.
#include <gtest/gtest.h>

#include "packgen/Corpus.h"

namespace qm::packgen {
namespace {

TEST(PackgenCorpus, TopicsFromFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"songs-poems", "Songs and poems"},
        {"men-women", "Men and women"},
        {"rain-snow", "Rain and snow"},
        {"tea-cakes-jam", "Tea, cakes and jam"},
        {"weather", "Weather"},
        {"cookie", "Fortune cookies"},
    };
    for (const auto& [file, topic] : cases) {
        EXPECT_EQ(TopicForFile(file), topic) << file;
    }
    EXPECT_TRUE(IsLeftOutFile("ethnic"));
    EXPECT_TRUE(IsLeftOutFile("men-women"));
    EXPECT_TRUE(IsLeftOutFile("drugs"));
    EXPECT_FALSE(IsLeftOutFile("songs-poems"));
}

TEST(PackgenCorpus, AuthorWithoutContext) {
    const std::pair<const char*, const char*> cases[] = {
        {" Tobin Ashgrove, \"Notes from the Harbour\"", "Tobin Ashgrove"},
        {"Elsie Marrow, 1911", "Elsie Marrow"},
        {"Greta Lund.", "Greta Lund"},
        {"Rowan Petch (1820-1891)", "Rowan Petch"},
        {"\"The Silver Kettle\"", "The Silver Kettle"},
        {"Harry B.", "Harry B."},
        {"Ivo Brandt, in a letter to his sister", "Ivo Brandt"},
        {"", ""},
    };
    for (const auto& [attribution, author] : cases) {
        EXPECT_EQ(AuthorFromAttribution(attribution), author) << attribution;
    }
}

TEST(PackgenCorpus, TypographicMarksBecomePlainAscii) {
    EXPECT_EQ(ToPlainAscii("\xe2\x80\x9cNo\xe2\x80\x9d \xe2\x80\x94 it\xe2\x80\x99s\xe2\x80\xa6"),
              "\"No\" - it's...");
    EXPECT_EQ(ToPlainAscii("plain"), "plain");
    EXPECT_EQ(ToPlainAscii("caf\xc3\xa9"), std::nullopt);   // a letter we cannot show
    EXPECT_EQ(ToPlainAscii("cut \xe2\x80"), std::nullopt);  // truncated sequence
    EXPECT_EQ(JoinLines({"  One\tline,  ", "", "\tand\t\tanother.  "}), "One line, and another.");
}

TEST(PackgenCorpus, CrudeWordsAreWholeWordsOrStems) {
    EXPECT_TRUE(HasCrudeWord("The damn bus."));
    EXPECT_TRUE(HasCrudeWord("FUCKING traffic"));
    EXPECT_TRUE(HasCrudeWord("what a crap-shoot"));
    EXPECT_FALSE(HasCrudeWord("Assess the class of glasses."));
    EXPECT_FALSE(HasCrudeWord("Amsterdam dams the river."));
}

TEST(PackgenCorpus, EntryVerdicts) {
    struct Case {
        const char* entry;
        EntryVerdict verdict;
        const char* author;
        const char* content;
    };
    const Case cases[] = {
        {"A quiet river\n  carries stories.\n\t\t-- Mara Quillon\n", EntryVerdict::Kept,
         "Mara Quillon", "A quiet river carries stories."},
        {"Music walks in.\n\t\t-- Ivo Brandt, in a letter\n\t\t   to his sister\n",
         EntryVerdict::Kept, "Ivo Brandt", "Music walks in."},
        {"Use ``double'' and `single' quotes.\n -- Ana Rell\n", EntryVerdict::Kept, "Ana Rell",
         "Use \"double\" and 'single' quotes."},
        {"Dashes -- inside -- are text.\n\t-- Ana Rell\n", EntryVerdict::Kept, "Ana Rell",
         "Dashes -- inside -- are text."},
        {"No attribution at all.\n", EntryVerdict::Unattributed, "", ""},
        {"\t\t-- Nobody Before\n", EntryVerdict::Unparsable, "", ""},
        {"Text.\n\t-- Dana Ferrow\nAfterthought.\n", EntryVerdict::Unparsable, "", ""},
        {"Text here.\n\t\t-- \n", EntryVerdict::EmptyAuthor, "", ""},
        {"Text here.\n\t\t-- 1911\n", EntryVerdict::EmptyAuthor, "", ""},
        {"Text here.\n\t\t-- someone@example.org\n", EntryVerdict::UnsuitableAuthor, "", ""},
        {"Text here.\n\t\t-- the sig of user42\n", EntryVerdict::UnsuitableAuthor, "", ""},
        {"Text here.\n\t\t-- A Very Long Name That Goes On And On Past The Line\n",
         EntryVerdict::UnsuitableAuthor, "", ""},
        {"Le caf\xc3\xa9.\n\t\t-- Jules Marchand\n", EntryVerdict::NotAscii, "", ""},
        {"Paths like /usr here.\n\t\t-- Q Ovard\n", EntryVerdict::BadCharacter, "", ""},
        {"names_with_underscores\n\t\t-- Q Ovard\n", EntryVerdict::BadCharacter, "", ""},
        {"a <b> tag\n\t\t-- Q Ovard\n", EntryVerdict::BadCharacter, "", ""},
        {"The damn bus.\n\t\t-- Pell Corrigan\n", EntryVerdict::Crude, "", ""},
    };
    for (const Case& c : cases) {
        ParsedEntry e = ParseEntry(c.entry);
        EXPECT_EQ(e.verdict, c.verdict) << c.entry << " -> " << VerdictName(e.verdict);
        if (c.verdict == EntryVerdict::Kept) {
            EXPECT_EQ(e.author, c.author);
            EXPECT_EQ(e.content, c.content);
        }
    }
}

TEST(PackgenCorpus, SplitsEntriesOnPercentLines) {
    std::vector<std::string> entries = SplitEntries("one\n%\ntwo\nlines\n%\n%\n100% sure\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "one\n");
    EXPECT_EQ(entries[1], "two\nlines\n");
    EXPECT_EQ(entries[2], "100% sure\n");
}

TEST(PackgenCorpus, ReadsTheFixtureCorpus) {
    CorpusStats stats;
    std::vector<Quote> quotes = ReadCorpus(QM_PACKGEN_FIXTURES "/corpus", stats);
    EXPECT_EQ(stats.filesRead, 3);     // kitchen, rain-snow, songs-poems
    EXPECT_EQ(stats.filesLeftOut, 2);  // ethnic and the subfolder; the .dat index is not a file
    EXPECT_EQ(stats.filesUnreadable, 0);
    EXPECT_EQ(stats.entries, 20);
    auto count = [&](EntryVerdict v) { return stats.byVerdict[static_cast<int>(v)]; };
    EXPECT_EQ(count(EntryVerdict::Kept), 13);
    EXPECT_EQ(count(EntryVerdict::Unattributed), 1);
    EXPECT_EQ(count(EntryVerdict::Unparsable), 2);
    EXPECT_EQ(count(EntryVerdict::EmptyAuthor), 1);
    EXPECT_EQ(count(EntryVerdict::NotAscii), 1);
    EXPECT_EQ(count(EntryVerdict::BadCharacter), 1);
    EXPECT_EQ(count(EntryVerdict::Crude), 1);
    ASSERT_EQ(quotes.size(), 13u);
    // Files in name order: kitchen first, its curly marks made plain.
    EXPECT_EQ(quotes[0].topic, "Kitchen");
    EXPECT_EQ(quotes[0].content,
              "\"Don't hurry the bread\" - the oven decides when supper is ready.");
    EXPECT_EQ(quotes[0].author, "Wren Hadley");
    EXPECT_EQ(quotes[1].topic, "Rain and snow");
    EXPECT_EQ(quotes.back().topic, "Songs and poems");
    EXPECT_EQ(quotes.back().author, "Greta Lund");
}

TEST(PackgenCorpus, MissingFolderCountsAsUnreadable) {
    CorpusStats stats;
    EXPECT_TRUE(ReadCorpus(QM_PACKGEN_FIXTURES "/no-such-folder", stats).empty());
    EXPECT_EQ(stats.filesUnreadable, 1);
}

}  // namespace
}  // namespace qm::packgen
