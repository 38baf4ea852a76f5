// Corpus reading: entries, attributions, topics, and each filter, on fixtures of our own.
#include <gtest/gtest.h>

#include "packgen/Corpus.h"
#include "packgen/LevelText.h"

namespace qm::packgen {
namespace {

// A topic is made from the file name: dashes separate the words, only the first word gets a
// capital, commas go between the earlier words and "and" before the last. So "tea-cakes-jam" gives
// "Tea, cakes and jam", and a single word such as "weather" is just capitalised. "cookie" shows
// that a name can also map to a fixed topic that its own letters would not give.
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
    // Leaving a file out is decided apart from naming its topic: "men-women" has a proper topic in
    // the table above and is still left out here. A caller therefore has to ask both questions.
    EXPECT_TRUE(IsLeftOutFile("ethnic"));
    EXPECT_TRUE(IsLeftOutFile("men-women"));
    EXPECT_TRUE(IsLeftOutFile("drugs"));
    EXPECT_FALSE(IsLeftOutFile("songs-poems"));
}

// The author is what remains once the context is cut off: text after the first comma, years in
// parentheses, and a closing full stop. The stop survives when it belongs to an initial, so "Greta
// Lund." loses it and "Harry B." keeps it. A quoted title standing alone comes back without its
// quotes, and empty input gives an empty author, not an error.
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

// The escapes are the UTF-8 bytes of curly quotes, an em dash, a curly apostrophe and an ellipsis.
// In C++ a hex escape takes in every hex digit that follows it, so a letter from a to f placed
// straight after one would be swallowed. A string with no plain equivalent yields nullopt as a
// whole, not a partly converted text.
TEST(PackgenCorpus, TypographicMarksBecomePlainAscii) {
    EXPECT_EQ(ToPlainAscii("\xe2\x80\x9cNo\xe2\x80\x9d \xe2\x80\x94 it\xe2\x80\x99s\xe2\x80\xa6"),
              "\"No\" - it's...");
    EXPECT_EQ(ToPlainAscii("plain"), "plain");
    EXPECT_EQ(ToPlainAscii("caf\xc3\xa9"), std::nullopt);   // a letter we cannot show
    EXPECT_EQ(ToPlainAscii("cut \xe2\x80"), std::nullopt);  // truncated sequence
    // Runs of blanks and tabs shrink to one space, line ends are trimmed, and the empty middle
    // line adds no second space.
    EXPECT_EQ(JoinLines({"  One\tline,  ", "", "\tand\t\tanother.  "}), "One line, and another.");
}

// Case is ignored and a hyphen ends a word, which is why the third line is caught. The two
// negative cases hold similar letters inside longer harmless words, so a plain substring search
// would fail them.
TEST(PackgenCorpus, CrudeWordsAreWholeWordsOrStems) {
    EXPECT_TRUE(HasCrudeWord("The damn bus."));
    EXPECT_TRUE(HasCrudeWord("FUCKING traffic"));
    EXPECT_TRUE(HasCrudeWord("what a crap-shoot"));
    EXPECT_FALSE(HasCrudeWord("Assess the class of glasses."));
    EXPECT_FALSE(HasCrudeWord("Amsterdam dams the river."));
}

// Our own words for the word-based checks: common words, a few names, and no foreign ones.
WordList Lexicon() {
    // Capitals matter in this list. "Voltaire" is present only with a capital and passes as a
    // one-word author, "traffic" only in lower case and does not, while "Homer" is here in both
    // forms. Absent words matter as well: "est", "tres" and "vacuuum" have to stay out, or the
    // NotEnglish and Misspelt cases below would change their verdicts. Check those tables before
    // adding a word.
    return WordList::FromWords(
        {"a",        "the",     "and",      "of",      "to",      "in",        "is",      "it",
         "we",       "river",   "quiet",    "carries", "stories", "moon",      "lamp",    "rises",
         "over",     "slowly",  "music",    "walks",   "where",   "words",     "must",    "knock",
         "garden",   "grows",   "bread",    "shared",  "tastes",  "summer",    "owl",     "sleeps",
         "by",       "day",     "night",    "kettle",  "sings",   "vacuum",    "cleaner", "hums",
         "loudly",   "monday",  "comes",    "early",   "traffic", "anonymous", "hat",     "wind",
         "sailor",   "learns",  "don't",    "hurry",   "oven",    "decides",   "go",      "there",
         "you",      "are",     "wherever", "letter",  "friend",  "arrived",   "late",    "Monday",
         "Voltaire", "Homer",   "homer",    "mud",     "feet",    "know",      "only",    "road",
         "map",      "shows",   "but",      "he",      "hates",   "all",       "people",  "equally",
         "loves",    "tea",     "cups",     "match",   "tired",   "n",         "use",     "double",
         "single",   "quotes",  "dashes",   "inside",  "text",    "names",     "like",    "no",
         "verse",    "sayings", "who"});
}

// Each row is one raw entry with the verdict it must get. Author and content are compared only for
// Kept rows, so the rejected rows leave them blank. A new row must hold a single quotation,
// because the loop insists on exactly one parsed result.
TEST(PackgenCorpus, EntryVerdicts) {
    struct Case {
        const char* entry;
        EntryVerdict verdict;
        const char* author;
        const char* content;
    };
    // The body comes first, then a line starting with "--" that carries the attribution. A further
    // indented line continues that attribution: in the second row "to his sister" joins "Ivo
    // Brandt, in a letter", and the cut at the comma then leaves "Ivo Brandt". Body lines are
    // joined with single spaces, as in the first row.
    const Case cases[] = {
        {"A quiet river\n  carries stories.\n\t\t-- Mara Quillon\n", EntryVerdict::Kept,
         "Mara Quillon", "A quiet river carries stories."},
        {"Music walks in.\n\t\t-- Ivo Brandt, in a letter\n\t\t   to his sister\n",
         EntryVerdict::Kept, "Ivo Brandt", "Music walks in."},
        {"Use ``double'' and `single' quotes.\n -- Ana Rell\n", EntryVerdict::Kept, "Ana Rell",
         "Use \"double\" and 'single' quotes."},
        // Repairs: a space after an ellipsis, "attr." off the author, a part of speech.
        {"Wherever you go...There you are.\n\t\t-- Ana Rell\n", EntryVerdict::Kept, "Ana Rell",
         "Wherever you go... There you are."},
        {"The owl sleeps by day.\n\t\t-- attr. Fenna Gorse, 1901\n", EntryVerdict::Kept,
         "Fenna Gorse", "The owl sleeps by day."},
        // A glossary entry outside the definitions file.
        {"Kettle, n.:\n\tA friend who sings.\n\t\t-- Ana Rell\n", EntryVerdict::Glossary, "", ""},
        // A character or a title gives way to the writer the entry names.
        {"The lamp rises.\n\t\t-- Snoopy, in \"Moon Walks\" by Ada Pembrook\n", EntryVerdict::Kept,
         "Ada Pembrook", "The lamp rises."},
        {"The lamp rises.\n\t\t-- \"Moon Walks\", Ada Pembrook\n", EntryVerdict::Kept,
         "Ada Pembrook", "The lamp rises."},
        {"Names like Monday and Voltaire are no verse.\n\t\t-- Ana Rell\n", EntryVerdict::Kept,
         "Ana Rell", "Names like Monday and Voltaire are no verse."},
        {"No attribution at all.\n", EntryVerdict::Unattributed, "", ""},
        {"\t\t-- Nobody Before\n", EntryVerdict::Unparsable, "", ""},
        {"Text here.\n\t\t-- \n", EntryVerdict::EmptyAuthor, "", ""},
        {"Text here.\n\t\t-- 1911\n", EntryVerdict::EmptyAuthor, "", ""},
        {"Text here.\n\t\t-- someone@example.org\n", EntryVerdict::UnsuitableAuthor, "", ""},
        {"Text here.\n\t\t-- the sig of user42\n", EntryVerdict::UnsuitableAuthor, "", ""},
        {"Text here.\n\t\t-- A Very Long Name That Goes On And On Past The Line\n",
         EntryVerdict::UnsuitableAuthor, "", ""},
        {"Text here.\n\t\t-- an anonymous gardener\n", EntryVerdict::AuthorDescription, "", ""},
        {"Text here.\n\t\t-- Baker's Third Rule of Bread\n", EntryVerdict::AuthorDescription, "",
         ""},
        {"Text here.\n\t\t-- Anonymous\n", EntryVerdict::AuthorDescription, "", ""},
        {"Text here.\n\t\t-- \"The Silver Kettle\"\n", EntryVerdict::AuthorTitle, "", ""},
        {"Text here.\n\t\t-- The Rain Almanac\n", EntryVerdict::AuthorTitle, "", ""},
        {"Text here.\n\t\t-- RLG\n", EntryVerdict::AuthorInitials, "", ""},
        {"Text here.\n\t\t-- T. K.\n", EntryVerdict::AuthorInitials, "", ""},
        {"Text here.\n\t\t-- Lazarus Long\n", EntryVerdict::AuthorCharacter, "", ""},
        {"Le caf\xc3\xa9.\n\t\t-- Jules Marchand\n", EntryVerdict::NotAscii, "", ""},
        {"Paths like /usr here.\n\t\t-- Q Ovard\n", EntryVerdict::BadCharacter, "", ""},
        {"a <b> tag\n\t\t-- Q Ovard\n", EntryVerdict::BadCharacter, "", ""},
        {"The damn bus.\n\t\t-- Pell Corrigan\n", EntryVerdict::Crude, "", ""},
        {"\"The moon,\" we said, \"rises.\n\t\t-- Ana Rell\n", EntryVerdict::Unbalanced, "", ""},
        {"... and the moon rises.\n\t\t-- Ana Rell\n", EntryVerdict::Fragment, "", ""},
        {"\"moonish: the light of a kettle.\"\n\t\t-- Ana Rell\n", EntryVerdict::Fragment, "", ""},
        {"The moon (it rises.\n\t\t-- Ana Rell\n", EntryVerdict::Unbalanced, "", ""},
        {"QOTD:\n\t\"The moon rises slowly.\"\n\t\t-- Ana Rell\n", EntryVerdict::Editorial, "", ""},
        {"Late Summer\n\nThe moon rises slowly.\n\t\t-- Ana Rell\n", EntryVerdict::Heading, "", ""},
        {"The lamp is quiet\nThe moon rises slowly\n\t\t-- Ana Rell\n", EntryVerdict::JoinedVerse,
         "", ""},
        {"The lamp is quiet And the moon rises.\n\t\t-- Ana Rell\n", EntryVerdict::JoinedVerse, "",
         ""},
        {"ANA: The moon rises.\nRELL: It rises slowly.\n\t\t-- Ana Rell\n",
         EntryVerdict::SpeakerLabels, "", ""},
        {"The moon rises at 9 each night.\n\t\t-- Ana Rell\n", EntryVerdict::Digits, "", ""},
        {"The moon est tres quiet.\n\t\t-- Ana Rell\n", EntryVerdict::NotEnglish, "", ""},
        {"The vacuuum cleaner hums loudly.\n\t\t-- Ana Rell\n", EntryVerdict::Misspelt, "", ""},
        {"The sailor learns to kill time.\n\t\t-- Ana Rell\n", EntryVerdict::ThemeViolentDeath, "",
         ""},
    };
    const WordList lexicon = Lexicon();
    // The context holds pointers, not copies, so the word list must outlive it. The same list
    // fills both word list slots, and the null third slot means no hand list applies.
    const CorpusContext context{&lexicon, &lexicon, nullptr};
    for (const Case& c : cases) {
        std::vector<ParsedEntry> all = ParseEntry(c.entry, context);
        // ParseEntry returns a vector because one entry can hold several quotations. The assertion
        // has to come before front(), which is undefined on an empty vector.
        ASSERT_EQ(all.size(), 1u) << c.entry;
        const ParsedEntry& e = all.front();
        EXPECT_EQ(e.verdict, c.verdict) << c.entry << " -> " << VerdictName(e.verdict);
        if (c.verdict == EntryVerdict::Kept) {
            EXPECT_EQ(e.author, c.author);
            EXPECT_EQ(e.content, c.content);
        }
    }
    // In the definitions file the head word is the form, its part of speech repaired away.
    for (const char* entry : {"Kettle, n.:\n\tA friend who sings.\n\t\t-- Ana Rell\n",
                              "Kettle, n: A friend who sings.\n\t\t-- Ana Rell\n"}) {
        // The last argument marks the definitions file. With it the "Kettle, n.:" entry is kept,
        // while the same text got the verdict Glossary in the table above. The result is copied
        // into a local because the returned vector is gone when the statement ends.
        const ParsedEntry e = ParseEntry(entry, context, false, true).front();
        EXPECT_EQ(e.verdict, EntryVerdict::Kept) << entry;
        EXPECT_EQ(e.content, "Kettle: A friend who sings.");
    }
}

// Splitting yields one result per quotation, in text order, and each part gets its own verdict, so
// a rejected part does not drag down its neighbours. A heading over several quotations is the
// exception checked further down.
TEST(PackgenCorpus, SplitsAtEveryAttribution) {
    const WordList lexicon = Lexicon();
    const CorpusContext context{&lexicon, &lexicon, nullptr};
    // Four parts come out of this text: the moon and the kettle, each closed by its attribution;
    // the owl, which runs on past the dash at the margin to Fenna Gorse; and the trailing note,
    // which has no attribution after it. The indented "to his sister" still belongs to Ivo Brandt,
    // and the unindented line after it opens the next quotation.
    std::vector<ParsedEntry> parts = ParseEntry(
        "The moon rises slowly.\n\t\t-- Ana Rell\n\nThe kettle sings.\n\t\t-- Ivo Brandt, in a "
        "letter\n\t\t   to his sister\nThe owl sleeps by day, and\n-- he hates all people "
        "equally.\n\t\t-- Fenna Gorse\nA note the editor left.\n",
        context);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].content, "The moon rises slowly.");
    EXPECT_EQ(parts[0].author, "Ana Rell");
    EXPECT_EQ(parts[1].content, "The kettle sings.");
    EXPECT_EQ(parts[1].author, "Ivo Brandt");
    // A dash at the margin before a lower-case word is text, not an attribution (and then a
    // dash the page would not print).
    EXPECT_EQ(parts[2].verdict, EntryVerdict::Dash);
    EXPECT_EQ(parts[3].verdict, EntryVerdict::Unattributed);

    // "--" lines in a row are a list, not attributions; a heading over several leaves all out.
    std::vector<ParsedEntry> list =
        ParseEntry("Excuses:\n\t-- The moon rises.\n\t-- The kettle sings.\n", context);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].verdict, EntryVerdict::Unparsable);
    std::vector<ParsedEntry> headed = ParseEntry(
        "Sayings of the Road:\n\nThe moon rises.\n\t\t-- Ana Rell\n\nThe kettle sings.\n\t\t-- "
        "Ivo Brandt\n",
        context);
    // Both parts are rejected, although the heading stands directly above only the first one.
    ASSERT_EQ(headed.size(), 2u);
    EXPECT_EQ(headed[0].verdict, EntryVerdict::Heading);
    EXPECT_EQ(headed[1].verdict, EntryVerdict::Heading);

    CorpusStats stats;
    std::vector<Quote> quotes;
    ReadFortuneText(
        "The moon rises.\n\t-- Ana Rell\nThe kettle sings.\n\t-- Ivo Brandt\n%\n"
        "The owl sleeps.\n\t-- Fenna Gorse\n",
        "cookie", quotes, stats, context);
    // The percent line makes two entries. The first holds two quotations and the second one, which
    // gives three quotations and a single split entry. The last entry counts even though no
    // percent line closes it.
    EXPECT_EQ(stats.entries, 2);
    EXPECT_EQ(stats.quotations, 3);
    EXPECT_EQ(stats.splitEntries, 1);
    ASSERT_EQ(quotes.size(), 3u);
}

// The verdict comes from the shape of the name and, for a single word, from the word list. Small
// words inside a name, as in "Joan of Arc" or "Leonardo da Vinci", do not turn it into a
// description, but "and" between two names does.
TEST(PackgenCorpus, AuthorsMustBePeople) {
    const WordList lexicon = Lexicon();
    const std::pair<const char*, EntryVerdict> cases[] = {
        {"Mara Quillon", EntryVerdict::Kept},
        {"Voltaire", EntryVerdict::Kept},  // one word the list knows as a name
        {"Homer", EntryVerdict::Kept},     // a name and a common word
        {"Leonardo da Vinci", EntryVerdict::Kept},
        {"Joan of Arc", EntryVerdict::Kept},
        {"J. R. Tolk", EntryVerdict::Kept},
        {"Traffic", EntryVerdict::AuthorDescription},
        {"button at a convention", EntryVerdict::AuthorDescription},
        {"Chinese proverb", EntryVerdict::AuthorDescription},
        {"Spock and Kirk", EntryVerdict::AuthorDescription},
        {"Murphy's Law", EntryVerdict::AuthorTitle},
        {"The Firesign Players", EntryVerdict::AuthorTitle},
        {"They Sing at Noon", EntryVerdict::AuthorTitle},  // a band, by its first word
        {"RKO", EntryVerdict::AuthorInitials},
        {"Snoopy", EntryVerdict::AuthorCharacter},
    };
    for (const auto& [author, verdict] : cases) {
        EXPECT_EQ(ClassifyAuthor(author, false, &lexicon), verdict) << author;
    }
    // The same name was kept in the table with false as the second argument, so the flag alone
    // decides here and outranks a name that looks like a person.
    EXPECT_EQ(ClassifyAuthor("Mara Quillon", true, &lexicon), EntryVerdict::AuthorTitle);
    // A file of characters: even a name is a speaker, not the writer.
    const CorpusContext context{&lexicon, &lexicon, nullptr};
    // The third argument marks the file of characters. ClassifyAuthor accepts this name, so the
    // rejection comes from the file and not from the author's form.
    EXPECT_EQ(ParseEntry("The moon rises.\n\t-- Mara Quillon\n", context, true)[0].verdict,
              EntryVerdict::AuthorCharacter);
}

// Kept is the answer for text without a theme. Matching is by whole word, so "skilled" does not
// count as "kill". A phrase can outrank its own words: "kill himself" is self-harm, whereas the
// "kill time" entry in EntryVerdicts is filed under violent death.
TEST(PackgenCorpus, ThemesByWordAndPhrase) {
    const std::pair<const char*, EntryVerdict> cases[] = {
        {"They made love all night.", EntryVerdict::ThemeSexual},
        {"A naked truth.", EntryVerdict::ThemeSexual},
        {"He smoked marijuana.", EntryVerdict::ThemeDrugs},
        {"The butler murdered him.", EntryVerdict::ThemeViolentDeath},
        {"He tried to kill himself.", EntryVerdict::ThemeSelfHarm},
        {"A suicidal plan.", EntryVerdict::ThemeSelfHarm},
        {"Love the bread you make.", EntryVerdict::Kept},
        {"Make a cake with love.", EntryVerdict::Kept},  // "make" and "love", not "make love"
        {"The kettle skilled in song.", EntryVerdict::Kept},
    };
    for (const auto& [text, verdict] : cases) {
        EXPECT_EQ(ThemeOf(text), verdict) << text;
    }
}

// A topic needs at least two keyword hits and a clear lead over the others, otherwise the text
// falls back to "Sayings". "Love your job." ties one hit for Love with one for Work; adding "wife"
// and "loves" breaks the tie in favour of Love.
TEST(PackgenCorpus, KeywordTopicsForCatchAllFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"My computer runs every program twice.", "Computers"},
        {"The boss called a meeting about the office.", "Work"},
        {"Money talks; cash says goodbye.", "Money"},
        {"A kettle sings to the moon.", "Sayings"},
        // One word is no clear match, nor a tie of two topics.
        {"My computer sings to the moon.", "Sayings"},
        {"Love your job.", "Sayings"},
        {"Love your job and your wife loves you.", "Love"},
    };
    for (const auto& [text, topic] : cases) {
        EXPECT_EQ(TopicFromKeywords(text), topic) << text;
    }
    EXPECT_TRUE(IsCatchAllFile("cookie"));
    EXPECT_FALSE(IsCatchAllFile("songs-poems"));
    CorpusStats stats;
    std::vector<Quote> quotes;
    // The file name "miscellaneous" says nothing about the subject, so the topic is taken from the
    // text: "Money" and "cash" make two hits. keywordTopics counts the quotations whose topic was
    // found this way.
    ReadFortuneText("Money and cash are a kettle.\n\t-- Ana Rell\n", "miscellaneous", quotes,
                    stats);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes[0].topic, "Money");
    EXPECT_EQ(stats.keywordTopics, 1);
}

// A hand list maps a quotation's checksum to the reason for leaving it out. Because punctuation
// and case do not enter the sum, an entry stays excluded after such marks are repaired, but
// changing a word gives another sum and brings the quotation back.
TEST(PackgenCorpus, HandListLeavesOutByChecksum) {
    // The checksum is of the letters and digits only, lower-cased.
    EXPECT_EQ(QuoteKeySum("The moon, rises!"), QuoteKeySum("the MOON rises"));
    // A line is the checksum as 16 hex digits, a tab, and a one-word reason. Computing the sum
    // here keeps the test independent of the hash values themselves.
    const std::string line = Hex64(QuoteKeySum("The moon rises slowly.")) + "\tdull\n";
    // The comment line and the blank line are skipped, so the size below is one.
    std::optional<HandList> list = ParseHandList("# reviewed\n\n" + line);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(list->begin()->second, "dull");
    // The context points into the optional's value, so the list must stay alive and unchanged
    // while entries are parsed.
    const CorpusContext context{nullptr, nullptr, &*list};
    EXPECT_EQ(ParseEntry("The moon rises slowly.\n\t-- Ana Rell\n", context)[0].verdict,
              EntryVerdict::HandList);
    // Without "slowly" the sum differs, so the list does not apply and the entry is kept under the
    // same context.
    EXPECT_EQ(ParseEntry("The moon rises.\n\t-- Ana Rell\n", context)[0].verdict,
              EntryVerdict::Kept);
    std::string error;
    // One malformed line makes the whole list fail. Here the checksum has four digits instead of
    // sixteen, and the message names the line. The error pointer may be omitted, as the next two
    // calls do.
    EXPECT_FALSE(ParseHandList("0123\tdull\n", &error));
    EXPECT_EQ(error, "line 1: want a 16-digit hex checksum and a one-word reason");
    // These lines use the same checksum form as the accepted one and are refused for the reason
    // field: two words in the first, none in the second.
    EXPECT_FALSE(ParseHandList(Hex64(1) + "\ttwo words\n"));
    EXPECT_FALSE(ParseHandList(Hex64(1) + "\n"));
}

// Only a line consisting of a lone percent sign separates entries, so "100% sure" stays text. The
// two separators in a row enclose nothing and produce no empty entry, which leaves three. Each
// entry keeps its final newline.
TEST(PackgenCorpus, SplitsEntriesOnPercentLines) {
    std::vector<std::string> entries = SplitEntries("one\n%\ntwo\nlines\n%\n%\n100% sure\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "one\n");
    EXPECT_EQ(entries[1], "two\nlines\n");
    EXPECT_EQ(entries[2], "100% sure\n");
}

TEST(PackgenCorpus, ReadsTheFixtureCorpus) {
    CorpusStats stats;
    // The macro must expand to a string literal, since it is joined to "/corpus" by literal
    // concatenation.
    std::vector<Quote> quotes = ReadCorpus(QM_PACKGEN_FIXTURES "/corpus", stats);
    EXPECT_EQ(stats.filesRead, 3);     // kitchen, rain-snow, songs-poems
    EXPECT_EQ(stats.filesLeftOut, 2);  // ethnic and the subfolder; the .dat index is not a file
    EXPECT_EQ(stats.filesUnreadable, 0);
    EXPECT_EQ(stats.entries, 20);
    EXPECT_EQ(stats.quotations, 21);  // the map and its afterthought are two
    // The verdict's integer value is the index into byVerdict. The counts checked below, 13 + 2 +
    // 1 + 1 + 1 + 1 + 1 + 1, add up to the 21 quotations, so a change to the fixtures has to keep
    // both the total and its parts in step.
    auto count = [&](EntryVerdict v) { return stats.byVerdict[static_cast<int>(v)]; };
    EXPECT_EQ(count(EntryVerdict::Kept), 13);
    EXPECT_EQ(count(EntryVerdict::Unattributed), 2);
    EXPECT_EQ(count(EntryVerdict::Unparsable), 1);
    EXPECT_EQ(count(EntryVerdict::AuthorDescription), 1);  // "Old baker's saying"
    EXPECT_EQ(count(EntryVerdict::EmptyAuthor), 1);
    EXPECT_EQ(count(EntryVerdict::NotAscii), 1);
    EXPECT_EQ(count(EntryVerdict::BadCharacter), 1);
    EXPECT_EQ(count(EntryVerdict::Crude), 1);
    // The list holds exactly the quotations with the verdict Kept. Asserting the size first also
    // makes the indexing and back() below valid.
    ASSERT_EQ(quotes.size(), 13u);
    // Files in name order: kitchen first, its curly marks made plain.
    EXPECT_EQ(quotes[0].topic, "Kitchen");
    EXPECT_EQ(quotes[0].content,
              "\"Don't hurry the bread\" is what the oven says when supper is nearly ready.");
    EXPECT_EQ(quotes[0].author, "Wren Hadley");
    // The second quotation already belongs to rain-snow, so kitchen supplies just one kept
    // quotation.
    EXPECT_EQ(quotes[1].topic, "Rain and snow");
    EXPECT_EQ(quotes.back().topic, "Songs and poems");
    EXPECT_EQ(quotes.back().author, "Greta Lund");
}

// A missing folder is reported through the statistics and an empty result. The folder itself
// counts as one unreadable item, which lets a caller tell it apart from a corpus that was read but
// kept nothing.
TEST(PackgenCorpus, MissingFolderCountsAsUnreadable) {
    CorpusStats stats;
    EXPECT_TRUE(ReadCorpus(QM_PACKGEN_FIXTURES "/no-such-folder", stats).empty());
    EXPECT_EQ(stats.filesUnreadable, 1);
}

}  // namespace
}  // namespace qm::packgen
