// The editor's rules on texts of our own: the printed page, the name table, the first packs'
// audience and the review table's form.
#include <gtest/gtest.h>

#include "packgen/Corpus.h"
#include "packgen/Editorial.h"

namespace qm::packgen {
namespace {

// The one word list behind the tests that read whole entries, and both word arguments get it.
// Lower case and capitals count separately: "house" is listed only in lower case, while "Voltaire"
// and "White" also stand with a capital, which the rows with names rely on. "glorp" must stay out
// of it, or the UnlistedWord row loses its cause.
WordList PageWords() {
    return WordList::FromWords(
        {"the",   "moon",   "rises", "slowly", "to",         "you",   "i",        "am",    "kind",
         "silly", "is",     "a",     "state",  "of",         "mind",  "go",       "he",    "said",
         "now",   "and",    "sings", "kettle", "friend",     "said",  "that",     "names", "like",
         "stay",  "house",  "white", "famous", "quotations", "quiet", "rose",     "I'd",   "like",
         "be",    "buried", "here",  "we",     "steal",      "it",    "Voltaire", "White"});
}

TEST(PackgenEditorial, PrintedPageRules) {
    // Rows differ by as little as possible, so that one rule answers for each. Three dots inside a
    // sentence pass, two or four are a DotRun, and three at the end count as NoFinalMark. "YOU" is
    // refused because "you" is a listed word, while "NASA" is in no list and passes as an acronym.
    const std::pair<const char*, EntryVerdict> cases[] = {
        {"The moon -- it rises.", EntryVerdict::Dash},
        {"The moon - it rises.", EntryVerdict::Dash},
        {"The moon rises.... slowly.", EntryVerdict::DotRun},
        {"The moon rises.. slowly.", EntryVerdict::DotRun},
        {"The moon rises [...] slowly.", EntryVerdict::DotRun},
        {"The moon rises slowly", EntryVerdict::NoFinalMark},
        {"The moon rises slowly...", EntryVerdict::NoFinalMark},
        {"The moon & the kettle.", EntryVerdict::Ampersand},
        {"The moon rises!!", EntryVerdict::DoubledMark},
        {"The moon rises??", EntryVerdict::DoubledMark},
        {"To YOU I am kind.", EntryVerdict::CapitalWords},
        {"I'D like to be buried here.", EntryVerdict::CapitalWords},
        {"Silly is a state of Mind.", EntryVerdict::CapitalInside},
        {"The glorp rises slowly.", EntryVerdict::UnlistedWord},
        {"Kettle: a friend that sings.", EntryVerdict::Glossary},
        {"We said \" \" to the moon.", EntryVerdict::EmptyQuotation},
        {"\"Go now,\" he said. \"The moon rises.\"", EntryVerdict::DialogueTag},
        // Kept: an ellipsis inside a sentence, an acronym, "I", names and names of several
        // words, a question, closing quotes after the mark.
        {"The moon rises... slowly.", EntryVerdict::Kept},
        {"I am kind to the NASA moon.", EntryVerdict::Kept},
        {"Names like Voltaire and the White House stay.", EntryVerdict::Kept},
        {"Is the moon kind?", EntryVerdict::Kept},
        {"He said \"the moon rises.\"", EntryVerdict::Kept},
        {"Silly is a state of mind. Quiet is kind.", EntryVerdict::Kept},
    };
    const WordList words = PageWords();
    for (const auto& [text, verdict] : cases) {
        // The message asks for the verdict again, so a failure names the rule that fired as well
        // as the one expected.
        EXPECT_EQ(PrintRuleOf(text, false, &words, &words), verdict)
            << text << " -> " << VerdictName(PrintRuleOf(text, false, &words, &words));
    }
    // The definitions file is a glossary by its form.
    EXPECT_EQ(PrintRuleOf("Kettle: a friend that sings.", true, &words, &words),
              EntryVerdict::Kept);
}

// A row is the name as found, a tab and the name to show; "-" refuses the author, a third column
// may say "crime", and the "#" line is skipped. "Mark Twain" stands only in the second column, yet
// has to resolve to itself.
constexpr const char* kNames =
    "# our own people\n"
    "Sam Clemens\tMark Twain\n"
    "Twain\tMark Twain\n"
    "Mark Twian\tMark Twain\n"
    "Voltaire\tVoltaire\n"
    "Moon Kettle\t-\n"
    "Han Sola\t-\n"
    "Bonnie Parkerson\tBonnie Parkerson\tcrime\n";

TEST(PackgenEditorial, NameTableMergesAndRefuses) {
    std::optional<NameTable> table = ParseNameTable(kNames);
    ASSERT_TRUE(table);
    struct Case {
        const char* author;
        const char* name;  // empty: refused
        // Kept goes with a resolved name; with an empty name this is the reason for the refusal.
        EntryVerdict why;
    };
    // A title comes off before the name is judged: "Dr. Sam Clemens" then finds its row, and "Dr.
    // Pembrook" is left with a bare surname. A full name needs no row, as "Ada Pembrook" shows,
    // but an initial does not make one full, so "Admiral A. Pembrook" is still incomplete.
    const Case cases[] = {
        {"Sam Clemens", "Mark Twain", EntryVerdict::Kept},  // another name of the person
        {"Twain", "Mark Twain", EntryVerdict::Kept},        // a bare surname completed
        {"Mark Twian", "Mark Twain", EntryVerdict::Kept},   // a misspelling
        {"Mark Twain", "Mark Twain", EntryVerdict::Kept},   // the canonical form itself
        {"Voltaire", "Voltaire", EntryVerdict::Kept},       // one name, listed
        {"Dr. Sam Clemens", "Mark Twain", EntryVerdict::Kept},
        {"Senator Ada Pembrook", "Ada Pembrook", EntryVerdict::Kept},  // a title off a full name
        {"Ada Pembrook", "Ada Pembrook", EntryVerdict::Kept},
        {"Moon Kettle", "", EntryVerdict::AuthorNotPerson},  // a band
        {"Han Sola", "", EntryVerdict::AuthorNotPerson},     // a character, no writer named
        {"Pembrook", "", EntryVerdict::AuthorIncomplete},    // a bare surname not listed
        {"Dr. Pembrook", "", EntryVerdict::AuthorIncomplete},
        {"Admiral A. Pembrook", "", EntryVerdict::AuthorIncomplete},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so that a reason left by the row before cannot pass for this
        // one's.
        EntryVerdict why = EntryVerdict::Kept;
        std::optional<ResolvedAuthor> r = ResolveAuthor(c.author, *table, &why);
        // A refused author has no value, which the empty name in the table stands for.
        EXPECT_EQ(r ? r->name : "", c.name) << c.author;
        EXPECT_EQ(why, c.why) << c.author;
    }
    EXPECT_TRUE(ResolveAuthor("Bonnie Parkerson", *table)->crime);
    EXPECT_FALSE(ResolveAuthor("Sam Clemens", *table)->crime);

    std::string error;
    // A row with no tab fails the whole table, and the message counts lines from 1.
    EXPECT_FALSE(ParseNameTable("Sam Clemens\n", &error));
    EXPECT_EQ(error,
              "line 1: want a name, a tab, the name to show or \"-\", and optionally \"crime\"");
    // The third column takes "crime" and not just any word.
    EXPECT_FALSE(ParseNameTable("A B\tC D\tmaybe\n"));

    // Through the corpus reader: the level shows the one name, or goes.
    const WordList words = PageWords();
    // The context holds pointers, so the word list and the table must outlive the ParseEntry calls
    // below.
    CorpusContext context{&words, &words, nullptr, &*table};
    std::vector<ParsedEntry> merged = ParseEntry("The moon rises.\n\t-- Twain\n", context);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].verdict, EntryVerdict::Kept);
    EXPECT_EQ(merged[0].author, "Mark Twain");
    // A refused entry is still returned, with its verdict set, so element 0 can be read.
    EXPECT_EQ(ParseEntry("The moon rises.\n\t-- Moon Kettle\n", context)[0].verdict,
              EntryVerdict::AuthorNotPerson);
    // An author known for a crime never opens the first packs.
    std::vector<ParsedEntry> crime =
        ParseEntry("The moon rises.\n\t-- Bonnie Parkerson\n", context);
    EXPECT_EQ(crime[0].verdict, EntryVerdict::Kept);
    // The crime mark leaves the verdict at Kept and clears only the family flag: the quotation can
    // still go to later packs.
    EXPECT_FALSE(crime[0].family);
}

TEST(PackgenEditorial, FamilyRuleAndMilderThemes) {
    // Pairs show that context decides: "hit that guy" is refused and "A hit song" passes. The
    // garden stands in a refused row and in a passing one, so the kiss makes the difference.
    const std::pair<const char*, bool> family[] = {
        {"A violent man will die a violent death.", false},
        {"Go and hit that guy.", false},
        {"The thief stole the moon.", false},
        {"He was drunk by noon.", false},
        {"She gave him a kiss in the garden.", false},
        {"The moon rises slowly over the garden.", true},
        {"A hit song is a kind of moon.", true},
    };
    for (const auto& [text, suits] : family) {
        EXPECT_EQ(SuitsFamily(text), suits) << text;
    }
    // Milder forms of the four themes stay out of every pack.
    const std::pair<const char*, EntryVerdict> themes[] = {
        {"I had a publisher shot.", EntryVerdict::ThemeViolentDeath},
        {"I just had to shoot one.", EntryVerdict::ThemeViolentDeath},
        {"Not the 'ludes again.", EntryVerdict::ThemeDrugs},
        {"He blew it and went to bed with the moon.", EntryVerdict::ThemeSexual},
        {"I went to bed early.", EntryVerdict::Kept},
    };
    // Kept means that no theme was found. "went to bed with" is caught while "went to bed early"
    // passes, so the phrase counts and not the bed.
    for (const auto& [text, verdict] : themes) {
        EXPECT_EQ(ThemeOf(text), verdict) << text;
    }
    const WordList words = PageWords();
    const CorpusContext context{&words, &words, nullptr};
    // Every word here is listed and the author's name is full, so "Steal" is what clears the flag.
    // This checks that ParseEntry applies the family rule to the entry it returns.
    EXPECT_FALSE(ParseEntry("The moon rises. Steal it.\n\t-- Ada Pembrook\n", context)[0].family);
}

TEST(PackgenEditorial, ReviewTableForm) {
    // The 16 hex digits become a number, the key of the table: the first row is found under 0xaa.
    std::optional<ReviewTable> table = ParseReviewTable(
        "# read by hand\n"
        "00000000000000aa\tkeep\tclear and warm\n"
        "00000000000000bb\tlater\tfine for grown-ups\n"
        "00000000000000cc\tmisquote\tthe line runs otherwise\n");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3u);
    EXPECT_TRUE(ShipsAnywhere(table->at(0xaa)));
    EXPECT_EQ(table->at(0xaa).note, "clear and warm");
    // Ships is the weaker test: "later" passes it but not ShipsAnywhere, "keep" passes
    // ShipsAnywhere, and "misquote" fails Ships.
    EXPECT_TRUE(Ships(table->at(0xbb)));
    EXPECT_FALSE(ShipsAnywhere(table->at(0xbb)));
    EXPECT_FALSE(Ships(table->at(0xcc)));
    std::string error;
    EXPECT_FALSE(ParseReviewTable("00000000000000aa\n", &error));
    EXPECT_EQ(error, "line 1: want a 16-digit hex checksum, a tab, a one-word verdict and a note");
    // Two more broken forms: a key that is not 16 hex digits, and a verdict of two words.
    EXPECT_FALSE(ParseReviewTable("xyz\tkeep\n"));
    EXPECT_FALSE(ParseReviewTable("00000000000000aa\tKeep it\n"));
}

}  // namespace
}  // namespace qm::packgen
