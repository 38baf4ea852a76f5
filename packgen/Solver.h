// A cryptogram solver over a word list: how many substitutions make every dictionary word of a
// quotation a word again, given which letters start shown.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qm::packgen {

using LetterMask = std::uint32_t;  // bit k: letter 'a' + k

// Positions that hold the same letter share a number: "letter" reads 0 1 2 2 1 3. An apostrophe
// stays itself, so "don't" and "downy" never share a pattern.
std::string PatternKey(std::string_view lowerWord);

// The lower-case words of a word list, contractions and possessives included ("don't", "cat's",
// and "I'm" read as "i'm"), indexed by letter pattern; capitalised entries are kept apart as
// names. Only looked up, never iterated unordered, so it cannot make the output depend on hashing.
class WordList {
  public:
    static std::optional<WordList> Load(const std::filesystem::path& file);
    static WordList FromWords(const std::vector<std::string>& words);

    bool Contains(std::string_view lowerWord) const;
    // A capitalised entry ("Voltaire", "Monday"), compared as written.
    bool ContainsName(std::string_view name) const;
    // Words with the same length and letter pattern as `lowerWord`, in list order; null if none.
    const std::vector<std::string>* SamePattern(std::string_view lowerWord) const;
    // The same words with the letters each holds, so that shown letters rule most out at once.
    struct Bucket {
        std::vector<std::string> words;
        std::vector<std::uint32_t> letters;
    };
    const Bucket* SamePatternBucket(std::string_view lowerWord) const;
    std::size_t Size() const { return words_.size(); }

  private:
    void Add(const std::string& word);
    std::unordered_set<std::string> words_;
    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, Bucket> byPattern_;
};

// A word of the list: lower-case letters with apostrophes only between letters.
bool IsListForm(std::string_view word);

// The words of a quotation that the solver holds to the list: each space-separated piece without
// its surrounding punctuation, lower-cased, split at hyphens; a contraction or possessive counts
// whole when the list has it, else a possessive counts by its stem ("Zola's" by nothing, "dog's"
// by "dog" when only that is listed). Pieces not in the list constrain nothing. In order, no
// repeats.
std::vector<std::string> ConstrainedWords(const std::string& content, const WordList& words);

// Letters a to z that occur in the text (either case).
LetterMask LettersOf(std::string_view text);

struct SolverLimits {
    int solutionCap = 2;
    long nodeBudget = 20000;
};

enum class Verdict {
    Unique,     // the search ran to its end and found one substitution
    Ambiguous,  // two or more substitutions fit
    Undecided,  // the node budget ran out before the search could tell
};
const char* VerdictName(Verdict verdict);

struct SolveResult {
    Verdict verdict = Verdict::Undecided;
    int solutions = 0;  // found, up to the cap
    long nodes = 0;
    // Hidden letters that some dictionary word holds: the ones the solver can decide.
    LetterMask decidable = 0;
    // For each hidden letter, how many different values the found solutions give it.
    std::array<int, 26> valuesSeen{};
    // Solutions other than the quotation itself, and the words of the first such one that differ
    // from the quotation's ("go" for "no").
    int alternatives = 0;
    std::vector<std::string> alternativeWords;
    // For each hidden letter, the list word holding it that fits the fewest candidates (the one
    // a person would most likely settle it by); empty for a letter no list word holds.
    std::array<std::string, 26> decidedBy;
};

// Solves the pure cryptogram: hidden letters are unknown symbols, shown letters are known; an
// assignment is injective and never gives a hidden symbol a shown letter.
SolveResult SolveCryptogram(const std::string& content, LetterMask shown, const WordList& words,
                            const SolverLimits& limits);

// The same search with the words that constrain taken from `slotWords` and their candidates from
// `candidates`: a second opinion with another list ("the words of the large list must read as
// words of the small one"). When a word of the quotation is not among the candidates the
// quotation itself is no solution, and every solution found is an alternative.
SolveResult SolveAgainst(const std::string& content, LetterMask shown, const WordList& slotWords,
                         const WordList& candidates, const SolverLimits& limits);

// How often a person solving word by word must try a word: a word's letters are written in
// when exactly one list word fits its pattern with the letters known (shown or written in
// before); when no word is forced, the word with the fewest fits is tried. The count of tries.
int DeductionTrials(const std::string& content, LetterMask shown, const WordList& words);

}  // namespace qm::packgen
