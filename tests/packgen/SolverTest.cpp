// The solver on hand-made cryptograms with a tiny word list: one solution, two, gaps in the
// list, shown letters, budgets; and the reveal rule that settles ambiguity.
#include <gtest/gtest.h>

#include "packgen/Packs.h"
#include "packgen/Solver.h"

namespace qm::packgen {
namespace {

WordList Tiny(std::vector<std::string> words) {
    return WordList::FromWords(words);
}

TEST(PackgenSolver, PatternKeysAndWordList) {
    EXPECT_EQ(PatternKey("letter"), PatternKey("bottom"));
    EXPECT_NE(PatternKey("letter"), PatternKey("lather"));
    EXPECT_EQ(PatternKey("don't"), PatternKey("won't"));
    EXPECT_NE(PatternKey("don't"), PatternKey("downy"));
    WordList list = Tiny(
        {"cat", "Dog", "it's", "bat", "cat", "", "I'm", "'tis", "rock'n'roll", "e.g", "it''s"});
    // Capitals are names, not words; "I'm" keeps its pronoun; marks only between letters.
    EXPECT_EQ(list.Size(), 5u);
    EXPECT_TRUE(list.Contains("it's"));
    EXPECT_TRUE(list.Contains("i'm"));
    EXPECT_TRUE(list.Contains("rock'n'roll"));
    EXPECT_FALSE(list.Contains("dog"));
    EXPECT_TRUE(list.ContainsName("Dog"));
    EXPECT_FALSE(list.ContainsName("Cat"));
    ASSERT_NE(list.SamePattern("hut"), nullptr);
    EXPECT_EQ(*list.SamePattern("hut"), (std::vector<std::string>{"cat", "bat"}));
    EXPECT_EQ(list.SamePattern("zoo"), nullptr);
}

TEST(PackgenSolver, ConstrainedWordsStripMarksAndPossessives) {
    WordList list = Tiny({"the", "cat", "dog", "well", "known", "it"});
    EXPECT_EQ(ConstrainedWords("\"The cat's well-known dog, it's Zork's!\" the", list),
              (std::vector<std::string>{"the", "cat", "well", "known", "dog", "it"}));
    EXPECT_EQ(ConstrainedWords("don't zork", list), std::vector<std::string>{});
    // A listed contraction or possessive counts whole.
    WordList withMarks = Tiny({"the", "cat", "cat's", "don't", "it's"});
    EXPECT_EQ(ConstrainedWords("Don't pet the cat's tail, it's 'the cat'.", withMarks),
              (std::vector<std::string>{"don't", "the", "cat's", "it's", "cat"}));
}

TEST(PackgenSolver, ContractionsConstrainAndCanMakeASecondReading) {
    // "don't" and "won't" share their pattern: with "go" shown as letters, "d" and "w" are both
    // open for the first letter, so the level reads two ways until one of them is shown.
    const WordList list = Tiny({"don't", "won't", "go"});
    SolveResult two = SolveCryptogram("Don't go.", LettersOf("ont"), list, {8, 1000});
    EXPECT_EQ(two.verdict, Verdict::Ambiguous);
    EXPECT_EQ(two.alternatives, 1);
    EXPECT_EQ(two.alternativeWords, std::vector<std::string>{"won't"});
    EXPECT_EQ(two.decidedBy[static_cast<std::size_t>('d' - 'a')], "don't");
    // The apostrophe is a fixed mark: "downy" has no apostrophe and never fits.
    SolveResult one =
        SolveCryptogram("Don't go.", LettersOf("ont"), Tiny({"don't", "downy", "go"}), {8, 1000});
    EXPECT_EQ(one.verdict, Verdict::Unique);
    EXPECT_EQ(one.alternatives, 0);
}

TEST(PackgenSolver, SecondOpinionAgainstAnotherList) {
    // The large list holds "khat"; the small one does not, so the quotation is no solution of
    // the small list's words, and "chat" reads it as well: an alternative of common words.
    const WordList large = Tiny({"khat", "chat", "is", "it"});
    const WordList small = Tiny({"chat", "is", "it"});
    SolveResult r = SolveAgainst("Khat is it.", LettersOf("i"), large, small, {2, 1000});
    EXPECT_EQ(r.alternatives, 1);
    EXPECT_EQ(r.alternativeWords, std::vector<std::string>{"chat"});
    // With its own list as candidates "khat" is read as itself and as "chat".
    SolveResult own = SolveAgainst("Khat is it.", LettersOf("i"), large, large, {8, 1000});
    EXPECT_EQ(own.verdict, Verdict::Ambiguous);
    EXPECT_EQ(own.alternatives, 1);
    // Nothing in the candidate list fits: no solution, no alternative.
    EXPECT_EQ(SolveAgainst("Khat is it.", 0, large, Tiny({"is"}), {2, 1000}).alternatives, 0);
}

TEST(PackgenSolver, CountsSolutions) {
    struct Case {
        const char* content;
        std::vector<std::string> words;
        const char* shown;
        Verdict verdict;
        int solutions;
    };
    const Case cases[] = {
        // "cat" must end in the first letter of "the": only "cat" does.
        {"The cat.", {"the", "cat", "dog"}, "", Verdict::Unique, 1},
        // "bat" ends in t as well: two substitutions fit.
        {"The cat.", {"the", "cat", "dog", "bat"}, "", Verdict::Ambiguous, 2},
        // "hat" would need h twice: injectivity leaves one.
        {"The cat.", {"the", "cat", "hat"}, "", Verdict::Unique, 1},
        // Showing c rules "bat" out; showing b would rule out "bat" for a hidden symbol.
        {"The cat.", {"the", "cat", "dog", "bat"}, "c", Verdict::Unique, 1},
        {"The bat.", {"the", "cat", "dog", "bat"}, "c", Verdict::Unique, 1},
        // A word missing from the list constrains nothing, whatever it holds.
        {"The cat zork.", {"the", "cat", "dog"}, "", Verdict::Unique, 1},
        {"The cat zork.", {"the", "cat", "dog", "bat"}, "", Verdict::Ambiguous, 2},
        // Nothing in the list: nothing to solve, so nothing is ambiguous.
        {"Zork quux.", {"the"}, "", Verdict::Unique, 1},
    };
    for (const Case& c : cases) {
        SolveResult r = SolveCryptogram(c.content, LettersOf(c.shown), Tiny(c.words), {2, 1000});
        EXPECT_EQ(r.verdict, c.verdict) << c.content << " shown " << c.shown;
        EXPECT_EQ(r.solutions, c.solutions) << c.content << " shown " << c.shown;
        EXPECT_GT(r.nodes, 0);
    }
}

TEST(PackgenSolver, DecidableLettersAreTheHiddenOnesOfListWords) {
    SolveResult r =
        SolveCryptogram("The cat zork.", LettersOf("h"), Tiny({"the", "cat"}), {2, 100});
    EXPECT_EQ(r.decidable, LettersOf("teca"));
}

TEST(PackgenSolver, BudgetAndCapLeaveItUndecided) {
    WordList list = Tiny({"the", "cat", "dog"});
    SolveResult starved = SolveCryptogram("The cat.", 0, list, {2, 1});
    EXPECT_EQ(starved.verdict, Verdict::Undecided);
    // One solution found, but the cap stopped the search before it could know there is no other.
    SolveResult capped = SolveCryptogram("The cat.", 0, list, {1, 1000});
    EXPECT_EQ(capped.verdict, Verdict::Undecided);
    EXPECT_EQ(capped.solutions, 1);
}

TEST(PackgenSolver, RevealShowsTheMostAmbiguousLetter) {
    // "the" is fixed by the pattern; the last word's first letter takes b, c, h or m.
    WordList list = Tiny({"the", "bat", "cat", "mat", "sat", "on"});
    SolveResult r = SolveCryptogram("The cat sat on the mat.", 0, list, {8, 1000});
    ASSERT_EQ(r.verdict, Verdict::Ambiguous);
    const int letter = MostAmbiguousLetter("The cat sat on the mat.", 0, r);
    ASSERT_GE(letter, 0);
    for (char c : std::string("thecasonm")) {
        EXPECT_LE(r.valuesSeen[static_cast<std::size_t>(c - 'a')],
                  r.valuesSeen[static_cast<std::size_t>(letter)]);
    }
    EXPECT_GE(r.valuesSeen[static_cast<std::size_t>(letter)], 3);

    PackOptions options;
    options.shownShare = {0.0};
    options.limits = {8, 1000};
    const Quote quote{"Pets", "Ana Rell", "The cat sat on the mat.", "pets"};
    Level level = GradeLevel(quote, Measure(quote.content), 0, list, options);
    // Only the three letters in doubt are shown, one at a time, until one solution is left.
    EXPECT_EQ(level.verdict.verdict, Verdict::Unique);
    EXPECT_EQ(level.shown, LettersOf("csm"));
    EXPECT_EQ(level.reveals, 3);
    EXPECT_NE(level.text.find("c_1_a_0_t_0/s_1_a_0_t_0/o_0_n_0/t_0_h_0_e_0/m_1_a_0_t_0_._1"),
              std::string::npos);
}

TEST(PackgenSolver, DeductionCountsTheTriesOfAPersonWordByWord) {
    struct Case {
        const char* content;
        std::vector<std::string> list;
        LetterMask shown;
        int trials;
    };
    const Case cases[] = {
        // "ox" alone has its pattern; then "cot" cannot be "cat", "o" being placed: no try.
        {"Ox cat.", {"ox", "cat", "cot"}, 0, 0},
        // A shown letter rules "dog" out at once.
        {"A cat.", {"cat", "dog"}, LettersOf("c"), 0},
        // "cat" or "dog" and nothing else to go by: one try.
        {"A cat.", {"cat", "dog"}, 0, 1},
        // Four three-letter words fit each: try "cat", then "sun" is still one of three.
        {"Cat sun.", {"cat", "dog", "sun", "fig"}, 0, 2},
    };
    for (const Case& c : cases) {
        const WordList list = Tiny(c.list);
        EXPECT_EQ(DeductionTrials(c.content, c.shown, list), c.trials) << c.content;
    }
    // The score counts them: the same board with one try more scores two points more.
    const WordList two = Tiny({"cat", "dog"});
    EXPECT_DOUBLE_EQ(
        DifficultyScore("A cat.", 0, two) - DifficultyScore("A cat.", 0, Tiny({"cat"})), 2.0);
}

}  // namespace
}  // namespace qm::packgen
