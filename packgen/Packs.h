// Building the level packs from the corpus: choosing quotations, grading them, choosing which
// letters start shown, writing the files and a manifest, and validating what was written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "packgen/Corpus.h"
#include "packgen/Editorial.h"
#include "packgen/Layout.h"
#include "packgen/Solver.h"
#include "progress/PackList.h"

namespace qm::packgen {

static_assert(std::all_of(kPacks.begin(), kPacks.end(),
                          [](const PackInfo& p) { return p.levels == kPacks.front().levels; }),
              "the pack builder writes the same number of levels into every pack");

struct PackOptions {
    // The game's own pack list; every pack has the same number of levels.
    std::vector<std::string> packNames = [] {
        std::vector<std::string> names;
        for (const PackInfo& p : kPacks) {
            names.emplace_back(p.name);
        }
        return names;
    }();
    int levelsPerPack = kPacks.front().levels;
    std::uint64_t seed = 1;
    int threads = 0;  // 0: one per core; the output does not depend on it
    // Eight solutions tell the reveal rule which letter is most in doubt; two would decide.
    SolverLimits limits{8, 20000};
    // Share of a quotation's distinct letters shown at the start, per pack (the last entry
    // serves any further pack); ambiguity can reveal more.
    std::vector<double> shownShare = {0.45, 0.35, 0.25, 0.15, 0.08};
    int minLetters = 12;  // shorter quotations make dull levels
    int minWords = 3;
    int minDistinct = 8;
    // Share of a quotation's words that the word list must hold: leaves out lists of names,
    // sound words and foreign text, which the player cannot reason about.
    double minKnownWords = 0.7;
    // Quotations graded per level, so that the ones needing the fewest extra letters to be
    // unique can be kept.
    double gradeSurplus = 2.0;
    int maxPreferredWord = 14;  // longest word that still fits the board's first width
    // Two quotations are near-repeats when they share at least two word triples and the shared
    // triples are at least this share of the shorter one's: "Talking about music is like..." and
    // "Writing about music is like..." share 5 of 6. Set by reading the pairs the corpus gives:
    // at 0.35 they are retellings and versions of one joke; below 0.3 stock phrases ("one of
    // the", "there is no") start to pair unrelated short quotations.
    double nearRepeatShare = 0.35;
    // Inside a pack the median length of the last this many levels is not below the first's
    // (checked when a pack holds two such windows).
    int lengthWindow = 30;
    // No topic names more than this share of all levels.
    double maxTopicShare = 0.10;
    // The second opinion's budget: rare readings are reported, not refused, so a small one does.
    SolverLimits secondOpinion{2, 500};
    // No topic names more than this share of any one pack; programmers' jokes (the computers
    // file) no more than the second.
    double maxPackTopicShare = 0.15;
    double maxPackComputersShare = 0.10;
    // The most tries a person solving word by word may need, per pack (the last entry serves
    // any further pack; negative: no limit), so the hardest by tries sit in the last packs.
    std::vector<int> maxTrials = {1, 1, 2, -1, -1};
    // Two quotations make the same point when they share this many words rare in the corpus
    // (used by at most `rareWordUses` quotations), or one such word and their last three words.
    int rareWordUses = 4;
    int sharedRareWords = 2;
    // Levels read by hand; when set, only levels it keeps ship. `unreadAsCandidates` lets the
    // unread ones in too, for the sheet that asks for them to be read.
    const ReviewTable* review = nullptr;
    bool unreadAsCandidates = false;
};

// What makes a quotation easy or hard, before and after the letters to show are chosen.
struct Measures {
    int length = 0;    // characters
    int letters = 0;   // a to z, either case
    int distinct = 0;  // distinct letters
    int once = 0;      // letters that occur once
    int longestWord = 0;
    Fit fit;
};

Measures Measure(const std::string& content);

// How hard a level is for a person, from what the player sees and the tries a person solving
// word by word needs: see the definition in Packs.cpp.
double DifficultyScore(const std::string& content, LetterMask shown, const WordList& words,
                       int* trials = nullptr);

// Word triples shared by two quotations, over the shorter one's count (0 when either has none
// or they share fewer than two).
double TripleOverlap(const std::string& a, const std::string& b);

// Share of the quotation's words (letters only, up to an apostrophe) that the list holds.
double KnownWordShare(const std::string& content, const WordList& words);

struct Level {
    Quote quote;
    Measures measures;
    LetterMask shown = 0;
    int reveals = 0;         // letters shown beyond the pack's share to make the solution unique
    int undecidedShown = 0;  // letters shown because no list word holds them
    bool commonAlternative = false;  // the second opinion read it with other common words
    std::string rareReading;  // words of another reading by the large list, when there is one
    long solverNodes = 0;     // over every solve of this level
    SolveResult verdict;      // of the final shown set
    int trials = 0;           // tries a person solving word by word needs
    double score = 0.0;
    std::string review;  // the verdict read by hand, or empty when unread
    std::string text;    // the level file
};

struct SelectionStats {
    int candidates = 0;  // quotations from the corpus
    int tooShort = 0;
    int unknownWords = 0;
    int noFit = 0;
    int duplicates = 0;
    int nearRepeats = 0;
    int usable = 0;
    int commonAlternatives = 0;  // graded levels the second opinion refused
    int topicCapped = 0;         // passed over so that no topic names too many levels
    int packTopicCapped = 0;     // passed over for their topic's share of the pack
    int meaningRepeats = 0;      // the same point as an earlier quotation
    int notFamily = 0;           // passed over for the first two packs by the family rule
    int trialCapped = 0;         // passed over for a pack: more tries than it allows
    int borrowed = 0;            // graded again for the next pack, which was short
    int unreviewed = 0;          // graded, never read by hand
    int unreadShipped = 0;       // unread levels on the sheet (only with unreadAsCandidates)
    std::map<std::string, int> reviewDropped;  // read by hand and left out, by reason
    int reviewKept = 0;  // read by hand and kept (the table's "keep", "later" and "first")
    int preferred = 0;   // fit at widths up to 18 with every word within the first width
    int graded = 0;
    int chosen = 0;
};

struct PackSet {
    std::vector<std::vector<Level>> packs;  // easiest first in each pack
    SelectionStats stats;
};

struct BuildResult {
    std::optional<PackSet> set;
    SelectionStats stats;
    std::string error;  // set when too few quotations are usable
};

// Letters to show for a quotation in a pack: the pack's share of its distinct letters, chosen
// by a generator seeded from the seed and the quotation, then the reveal rule: while the solver
// finds two solutions, show the hidden letter with the most values among them (then the most
// frequent, then the first in the alphabet); then every hidden letter no list word holds. With
// a large list, the second opinion: the quotation's words of the large list, read with the
// small list's words, must have no other reading (else `commonAlternative`).
Level GradeLevel(const Quote& quote, const Measures& measures, std::size_t pack,
                 const WordList& words, const PackOptions& options,
                 const WordList* large = nullptr);

// Another reading by the large list alone ("ob", "mho"), for the manifest: the words that
// differ from the quotation's, space-separated, or empty.
std::string RareReading(const std::string& content, LetterMask shown, const WordList& large,
                        const PackOptions& options);

// The hidden letter the reveal rule shows next, or -1 when none differs.
int MostAmbiguousLetter(const std::string& content, LetterMask shown, const SolveResult& result);

BuildResult BuildPacks(const std::vector<Quote>& quotes, const WordList& words,
                       const PackOptions& options, const WordList* large = nullptr);

// The review sheet: one Markdown table per pack (index, quotation, author, topic, score, hidden
// letters and the word that decides each, the checksum for the hand list).
std::string MakeReport(const PackSet& set, const PackOptions& options);

// The manifest: one line per level with its measures and file checksum, and the set's checksum.
std::string MakeManifest(const PackSet& set, const PackOptions& options);

struct ValidationReport {
    int filesChecked = 0;
    std::vector<std::string> faults;
    bool Ok() const { return faults.empty(); }
};

// Reads every level file back with the game's own reader and grid builder and checks that it
// spells its quotation, shows whole letters, fits the reference screen, is not ambiguous for
// the solver (contractions and possessives included), leaves hidden only letters some list word
// decides, and scores no lower than the level before it; checks the manifest's checksums when
// there is one. `cgDir` holds the pack folders.
ValidationReport ValidatePacks(const std::filesystem::path& cgDir, const WordList& words,
                               const PackOptions& options);

// Writes the packs into a new folder next to `cgDir`, validates it, and only then swaps it in
// with renames. Returns an error text, or nullopt on success.
std::optional<std::string> WritePacks(const std::filesystem::path& cgDir, const PackSet& set,
                                      const WordList& words, const PackOptions& options);

}  // namespace qm::packgen
