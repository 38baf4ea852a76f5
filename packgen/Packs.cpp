// Chooses, grades, orders, writes and validates the level packs.
#include "packgen/Packs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "packgen/LevelText.h"
#include "packgen/Parallel.h"
#include "puzzle/CGPuzzle.h"
#include "puzzle/LevelInfo.h"
#include "puzzle/RandomSource.h"

namespace qm::packgen {

namespace {

namespace fs = std::filesystem;

// Turns a corpus of quotations into graded level packs and checks the written files. BuildPacks
// filters the corpus, drops repeats, splits the rest by IntrinsicRank into one group per pack,
// grades each group with GradeLevel and fills the packs in order, so earlier packs draw first on
// the topic limits. WritePacks writes the chosen set and its manifest beside the live directory
// and swaps it in once ValidatePacks finds no fault. Validation solves and scores each level again
// from the file read back, so a change to the level form or the manifest columns must be made in
// both the writer and the checker.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Counts ASCII letters without regard to case, slot 0 for a. Digits, punctuation and bytes outside
// ASCII add nothing.
std::array<int, 26> LetterCounts(const std::string& text) {
    std::array<int, 26> counts{};
    for (char c : text) {
        if (IsLetter(c)) {
            ++counts[static_cast<std::size_t>(Lower(c) - 'a')];
        }
    }
    return counts;
}

// Difficulty before any letter is shown: mostly length, then the variety of letters.
int IntrinsicRank(const Measures& m) {
    // A quotation of 100 letters with 20 distinct ones, 4 of them used once, ranks 100 + 60 + 8 =
    // 168.
    return m.letters + 3 * m.distinct + 2 * m.once;
}

std::string LevelPath(const std::string& pack, int level) {
    return pack + "/lst_" + std::to_string(level) + ".txt";
}

std::string LettersText(LetterMask mask) {
    std::string s;
    for (int k = 0; k < 26; ++k) {
        if ((mask >> k) & 1u) {
            s += static_cast<char>('a' + k);
        }
    }
    // The dash keeps a column of the manifest or report from being empty when no bit is set.
    return s.empty() ? "-" : s;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are on disk, since the checksums are taken over them.
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error gives nullopt here; an empty file comes back as an empty string.
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

double Median(std::vector<int> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    // For 3, 5, 7, 9 the middle pair gives (5 + 7) / 2.0 = 6.0; dividing by 2.0 keeps the half
    // when the sum is odd.
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2.0;
}

// Word triples of a quotation, lower-cased letters and apostrophes, in a sorted set.
std::set<std::string> Triples(const std::string& content) {
    std::vector<std::string> words;
    for (const std::string& token : BreakStr(content, ' ')) {
        std::string w;
        for (char c : token) {
            // A leading apostrophe is dropped and an inner one stays, so "don't" remains one word
            // distinct from "dont".
            if (IsLetter(c) || (c == '\'' && !w.empty())) {
                w += Lower(c);
            }
        }
        if (!w.empty()) {
            words.push_back(w);
        }
    }
    std::set<std::string> triples;
    // Written as k + 2 < size because the size is unsigned: size - 2 would wrap round for fewer
    // than three words. "the cat sat on" gives "the cat sat" and "cat sat on"; two words give an
    // empty set.
    for (std::size_t k = 0; k + 2 < words.size(); ++k) {
        triples.insert(words[k] + ' ' + words[k + 1] + ' ' + words[k + 2]);
    }
    return triples;
}

}  // namespace

// The difficulty a person meets, from the level as shown (the solver's effort grades nothing:
// it is 10 to 20 nodes for nearly every level):
//   + 1.0 per hidden letter: each is one more thing to work out;
//   + 6.0 x the hidden share of the distinct letters: a board with few shown letters gives
//     little to start from, whatever its size;
//   + 0.5 per hidden letter used once: it has no second place to confirm it;
//   + 0.3 per short word (three letters or fewer) with a hidden letter: two and three letters
//     fit many words ("of", "to", "in", "is"), so each is a guess among many;
//   + 1.0 per word with a hidden letter that the list does not hold (names, coinages): no
//     vocabulary to reason with;
//   + 0.1 per letter: a longer quotation is more to read and keep in mind. Weighted so that
//     length climbs with the score inside a pack (the median length of a pack's last 30 levels
//     is not below its first 30's; the validation checks it);
//   + 2.0 per try a person solving word by word needs (DeductionTrials): the thinking, where
//     the rest counts the work.
double DifficultyScore(const std::string& content, LetterMask shown, const WordList& words,
                       int* trialsOut) {
    std::array<int, 26> counts = LetterCounts(content);
    int hidden = 0;
    int distinct = 0;
    int hiddenOnce = 0;
    int letters = 0;
    for (int k = 0; k < 26; ++k) {
        const int n = counts[static_cast<std::size_t>(k)];
        letters += n;
        distinct += n > 0 ? 1 : 0;
        // A letter counts as hidden only if the quotation uses it; mask bits for absent letters
        // change nothing.
        if (n > 0 && ((shown >> k) & 1u) == 0) {
            ++hidden;
            hiddenOnce += n == 1 ? 1 : 0;
        }
    }
    int shortHidden = 0;
    int outside = 0;
    for (const std::string& token : BreakStr(content, ' ')) {
        std::string w;
        for (char c : token) {
            if (IsLetter(c) || (c == '\'' && !w.empty())) {
                w += Lower(c);
            }
        }
        // Closing quotes and plural apostrophes come off, so "players'" is looked up as "players".
        while (!w.empty() && w.back() == '\'') {
            w.pop_back();
        }
        // Tokens without letters, and words whose letters are all shown, leave nothing to work out
        // and add nothing to the two word counts.
        if (w.empty() || (LettersOf(w) & ~shown) == 0) {
            continue;
        }
        int n = 0;
        for (char c : w) {
            n += c != '\'' ? 1 : 0;
        }
        shortHidden += n <= 3 ? 1 : 0;
        if (ConstrainedWords(w, words).empty()) {
            ++outside;
        }
    }
    // The guard keeps a text without letters from dividing by zero.
    const double share = distinct == 0 ? 0.0 : static_cast<double>(hidden) / distinct;
    const int trials = DeductionTrials(content, shown, words);
    // GradeLevel and the opener loop keep the number of tries; CheckLevel wants only the score and
    // leaves the pointer out.
    if (trialsOut != nullptr) {
        *trialsOut = trials;
    }
    // With 10 of 20 distinct letters hidden, 2 of them used once, 3 short words, 1 word outside
    // the list, 80 letters and 2 tries: 10 + 3 + 1 + 0.9 + 1 + 8 + 4 = 27.9.
    return 1.0 * hidden + 6.0 * share + 0.5 * hiddenOnce + 0.3 * shortHidden + 1.0 * outside +
           0.1 * letters + 2.0 * trials;
}

// Share of word triples two quotations have in common, from 0 to 1. BuildPacks applies the same
// measure through an index of triples, so both must change together.
double TripleOverlap(const std::string& a, const std::string& b) {
    const std::set<std::string> ta = Triples(a);
    const std::set<std::string> tb = Triples(b);
    if (ta.empty() || tb.empty()) {
        return 0.0;
    }
    int shared = 0;
    for (const std::string& t : ta) {
        shared += tb.count(t) > 0 ? 1 : 0;
    }
    // One common triple may be no more than a stock phrase, so it takes two before the overlap
    // counts.
    if (shared < 2) {
        return 0.0;
    }
    // Dividing by the smaller set lets a short quotation found inside a longer one score high: 6
    // triples shared between sets of 8 and 20 give 6 / 8 = 0.75.
    return static_cast<double>(shared) / static_cast<double>(std::min(ta.size(), tb.size()));
}

// Share of the words that the list holds, counted per use and not per distinct word. Marks other
// than the apostrophe are skipped inside a token, so a hyphenated pair is looked up as one run of
// letters.
double KnownWordShare(const std::string& content, const WordList& words) {
    int total = 0;
    int known = 0;
    for (const std::string& token : BreakStr(content, ' ')) {
        std::string word;
        for (char c : token) {
            if (IsLetter(c)) {
                word += Lower(c);
            } else if (c == '\'') {
                break;  // "it's", "don't": the stem decides
            }
        }
        // Numbers, lone dashes and tokens that open with an apostrophe leave no stem and stay out
        // of both counts.
        if (word.empty()) {
            continue;
        }
        ++total;
        known += words.Contains(word) ? 1 : 0;
    }
    // Nine known words out of ten give 0.9. A text without words gives 0.0 and so fails any
    // positive minimum in BuildPacks.
    return total == 0 ? 0.0 : static_cast<double>(known) / total;
}

// Gathers what BuildPacks filters and ranks by. It depends on the quotation alone, which lets the
// measures be taken in parallel before any choice is made.
Measures Measure(const std::string& content) {
    Measures m;
    m.length = static_cast<int>(content.size());
    std::array<int, 26> counts = LetterCounts(content);
    for (int n : counts) {
        m.letters += n;
        m.distinct += n > 0 ? 1 : 0;
        m.once += n == 1 ? 1 : 0;
    }
    for (const std::string& word : BreakStr(content, ' ')) {
        // The longest token is measured in bytes with its punctuation, since those marks take
        // tiles on the board too.
        m.longestWord = std::max(m.longestWord, static_cast<int>(word.size()));
    }
    // Without a fit the member keeps its default width of 0, which BuildPacks reads as "does not
    // fit".
    if (std::optional<Fit> fit = FitOnReference(content)) {
        m.fit = *fit;
    }
    return m;
}

// Looks for other readings when the large list serves on both sides of the search. The result is a
// note for the manifest: BuildPacks asks for it after the choice, so it rejects no level.
std::string RareReading(const std::string& content, LetterMask shown, const WordList& large,
                        const PackOptions& options) {
    SolveResult r = SolveAgainst(content, shown, large, large, options.secondOpinion);
    std::string words;
    for (const std::string& w : r.alternativeWords) {
        words += (words.empty() ? "" : " ") + w;
    }
    // A search that stopped early without finding anything must not look like a clear result,
    // which is the empty string. If it did find alternatives before stopping, those words are
    // returned instead.
    if (r.verdict == Verdict::Undecided && r.alternatives == 0) {
        return "undecided";
    }
    return words;
}

// Picks the hidden letter to show next: the one seen with the most values, then the one used most
// often, then the earliest in the alphabet. If e and t were both seen with 3 values and occur 5
// and 7 times, t is chosen. It gives -1 when no hidden letter took two values, which ends the loop
// in GradeLevel.
int MostAmbiguousLetter(const std::string& content, LetterMask shown, const SolveResult& result) {
    std::array<int, 26> counts = LetterCounts(content);
    int best = -1;
    for (int k = 0; k < 26; ++k) {
        const auto ks = static_cast<std::size_t>(k);
        if (((shown >> k) & 1u) || counts[ks] == 0 || result.valuesSeen[ks] < 2) {
            continue;
        }
        if (best < 0) {
            best = k;
            continue;
        }
        const auto bs = static_cast<std::size_t>(best);
        if (result.valuesSeen[ks] > result.valuesSeen[bs] ||
            (result.valuesSeen[ks] == result.valuesSeen[bs] && counts[ks] > counts[bs])) {
            best = k;
        }
    }
    return best;
}

// Makes a finished level from one quotation for one pack: draws the letters to show, reveals more
// until the solver no longer finds the text ambiguous, shows letters no list word decides, then
// scores and writes the text. The result depends only on the arguments, so BuildPacks can run it
// from several threads and run it again when a level moves to another pack.
Level GradeLevel(const Quote& quote, const Measures& measures, std::size_t pack,
                 const WordList& words, const PackOptions& options, const WordList* large) {
    Level level;
    level.quote = quote;
    level.measures = measures;
    const std::string& content = quote.content;

    std::vector<int> letters;
    std::array<int, 26> counts = LetterCounts(content);
    for (int k = 0; k < 26; ++k) {
        if (counts[static_cast<std::size_t>(k)] > 0) {
            letters.push_back(k);
        }
    }
    // Packs past the end of the list use its last share: with shares 0.5, 0.4 and 0.3, pack 5
    // takes index min(5, 2) and shows 0.3.
    const double share = options.shownShare.empty()
                             ? 0.0
                             : options.shownShare[std::min(pack, options.shownShare.size() - 1)];
    // Rounded to the nearest whole letter: a share of 0.35 over 20 distinct letters shows 7.
    int toShow = static_cast<int>(std::lround(share * static_cast<double>(letters.size())));
    if (share > 0.0) {
        toShow = std::max(toShow, 1);
    }
    // Comes after the minimum of one, so it has the last word: at least one letter stays hidden.
    // With a single distinct letter toShow is 0.
    toShow = std::min(toShow, static_cast<int>(letters.size()) - 1);
    // Seeded by the quotation, not by its place in a queue, so threads cannot change it.
    Pcg32 random(options.seed ^ Fnv1a64(content), 0x9e3779b97f4a7c15ULL + pack);
    // A shuffle from the end down, so the first toShow entries are a random choice without
    // repeats.
    for (std::size_t k = letters.size(); k > 1; --k) {
        std::size_t j = random.Below(static_cast<std::uint32_t>(k));
        std::swap(letters[k - 1], letters[j]);
    }
    for (int k = 0; k < toShow; ++k) {
        level.shown |= 1u << letters[static_cast<std::size_t>(k)];
    }

    // Each round shows one letter that was hidden, so the loop ends after at most 26 reveals.
    // Leaving it without a letter to reveal keeps the Ambiguous verdict, and BuildPacks refuses
    // such a level.
    for (;;) {
        SolveResult result = SolveCryptogram(content, level.shown, words, options.limits);
        // Nodes add up over every solve of this level, while the verdict is that of the latest
        // one.
        level.solverNodes += result.nodes;
        level.verdict = result;
        if (result.verdict != Verdict::Ambiguous) {
            break;
        }
        int reveal = MostAmbiguousLetter(content, level.shown, result);
        if (reveal < 0) {
            break;
        }
        level.shown |= 1u << reveal;
        ++level.reveals;
    }
    // A hidden letter no list word holds can only be guessed: it starts shown.
    const LetterMask undecided = LettersOf(content) & ~level.shown & ~level.verdict.decidable;
    // A level still ambiguous is refused later anyway, so nothing more is spent on it.
    if (undecided != 0 && level.verdict.verdict != Verdict::Ambiguous) {
        level.shown |= undecided;
        level.undecidedShown = __builtin_popcount(undecided);
        // The mask has changed, so the level is solved again; otherwise the verdict and the
        // deciding words would describe a board the player does not see.
        level.verdict = SolveCryptogram(content, level.shown, words, options.limits);
        level.solverNodes += level.verdict.nodes;
    }
    if (large != nullptr) {
        // When the search above ran to its end with one solution, every hidden letter sits in a
        // list word, and the large list holds those words too, another reading of the large
        // list's words by common words would already be a second solution above: the search
        // below could only agree, so it is left out (it costs as much as the grading).
        const std::vector<std::string> constrained = ConstrainedWords(content, words);
        // Settled needs all three: a unique solution, each hidden letter decidable, and the large
        // list holding the words ConstrainedWords returns. If one fails, the second search has to
        // run.
        const bool settled = level.verdict.verdict == Verdict::Unique &&
                             (LettersOf(content) & ~level.shown & ~level.verdict.decidable) == 0 &&
                             std::all_of(constrained.begin(), constrained.end(),
                                         [&](const std::string& w) { return large->Contains(w); });
        if (!settled) {
            // Here the large list and the common list play different parts, unlike in RareReading,
            // and a result above zero makes BuildPacks refuse the level.
            SolveResult second = SolveAgainst(content, level.shown, *large, words, options.limits);
            level.commonAlternative = second.alternatives > 0;
        }
    }
    // Score and text come last because both depend on the final mask; a letter shown after this
    // point means redoing both, as BuildPacks does for the opener.
    level.score = DifficultyScore(content, level.shown, words, &level.trials);
    level.text = MakeLevelText(quote.topic, quote.author, content, level.shown);
    return level;
}

// Runs in fixed stages: filter, drop repeats, draw, group by rank, grade, fill the packs, settle
// the opener. Anything that depends on order is done in one thread, and the parallel parts each
// write to their own slot, so the same corpus, lists and options give the same packs whatever the
// thread count. On failure `error` is set and the set is not filled in.
BuildResult BuildPacks(const std::vector<Quote>& quotes, const WordList& words,
                       const PackOptions& options, const WordList* large) {
    BuildResult out;
    // A reference into the result, so the counts gathered so far also reach the caller when the
    // build fails.
    SelectionStats& stats = out.stats;
    // `index` points into the corpus, tier 0 marks the preferred shapes, and `draw` stays 0 until
    // the seeded draw after the repeat checks.
    struct Candidate {
        std::size_t index;
        Measures measures;
        int tier;
        std::uint32_t draw;
    };
    std::vector<Candidate> pool;
    std::vector<Measures> measured(quotes.size());
    ParallelFor(quotes.size(), options.threads,
                [&](std::size_t k) { measured[k] = Measure(quotes[k].content); });
    std::set<std::string> seen;
    // Near-repeats: the first in corpus order stays; an index of triples finds the earlier
    // quotations worth comparing.
    std::map<std::string, std::vector<std::size_t>> byTriple;
    std::vector<std::set<std::string>> triples(quotes.size());
    // Each quotation is counted under the first rule it breaks, so the order of the tests decides
    // the statistics. Corpus order matters as well: `seen` and `byTriple` hold what came earlier.
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        ++stats.candidates;
        const Measures& m = measured[k];
        if (m.letters < options.minLetters ||
            static_cast<int>(BreakStr(quotes[k].content, ' ').size()) < options.minWords) {
            ++stats.tooShort;
            continue;
        }
        // Too few distinct letters is counted together with too few letters or words.
        if (m.distinct < options.minDistinct) {
            ++stats.tooShort;
            continue;
        }
        if (KnownWordShare(quotes[k].content, words) < options.minKnownWords) {
            ++stats.unknownWords;
            continue;
        }
        if (m.fit.width == 0) {
            ++stats.noFit;
            continue;
        }
        // The key is entered only after the tests above have passed, so a rejected quotation
        // cannot turn a later usable one into a duplicate.
        if (!seen.insert(QuoteKey(quotes[k].content)).second) {
            ++stats.duplicates;
            continue;
        }
        triples[k] = Triples(quotes[k].content);
        // Counts, for each earlier quotation that was kept, how many triples it shares with this
        // one. Only those with something in common are compared, not every pair.
        std::map<std::size_t, int> shared;
        for (const std::string& t : triples[k]) {
            auto it = byTriple.find(t);
            if (it != byTriple.end()) {
                for (std::size_t other : it->second) {
                    ++shared[other];
                }
            }
        }
        bool repeat = false;
        for (const auto& [other, n] : shared) {
            const double least =
                static_cast<double>(std::min(triples[k].size(), triples[other].size()));
            // The rule of TripleOverlap, taken from the counts. `least` cannot be zero here, since
            // two shared triples mean both sets hold at least two.
            if (n >= 2 && n / least >= options.nearRepeatShare) {
                repeat = true;
                break;
            }
        }
        if (repeat) {
            ++stats.nearRepeats;
            continue;
        }
        // Only quotations that stay are indexed, so one dropped as a repeat cannot cause another
        // to be dropped.
        for (const std::string& t : triples[k]) {
            byTriple[t].push_back(k);
        }
        const bool preferred = m.fit.width <= ReferenceScreen::kPreferredLastWidth &&
                               m.longestWord <= options.maxPreferredWord;
        stats.preferred += preferred ? 1 : 0;
        pool.push_back({k, m, preferred ? 0 : 1, 0});
    }
    // Repeats by meaning: the same rare words, or a rare word and the same punch line. The
    // first in corpus order stays.
    {
        // Counts quotations and not occurrences: the set below enters a word once per quotation,
        // however often it is repeated there.
        std::map<std::string, int> uses;
        std::vector<std::vector<std::string>> wordsOf(pool.size());
        for (std::size_t c = 0; c < pool.size(); ++c) {
            std::set<std::string> distinctWords;
            for (const std::string& w : LowerWords(quotes[pool[c].index].content)) {
                // Words under four bytes are left out, being mostly too common to mark a subject.
                if (w.size() >= 4) {
                    distinctWords.insert(w);
                }
            }
            wordsOf[c].assign(distinctWords.begin(), distinctWords.end());
            for (const std::string& w : wordsOf[c]) {
                ++uses[w];
            }
        }
        // The last three words serve as the punch line; with fewer than three words the ending is
        // an empty string.
        auto ending = [&](std::size_t c) {
            std::vector<std::string> w = LowerWords(quotes[pool[c].index].content);
            return w.size() < 3 ? std::string()
                                : w[w.size() - 3] + ' ' + w[w.size() - 2] + ' ' + w[w.size() - 1];
        };
        std::map<std::string, std::vector<std::size_t>> byRare;
        std::vector<Candidate> kept;
        // `c` is a position in the pool as it stands, and wordsOf, byRare and ending() all rely on
        // it. Survivors therefore gather in `kept`, and the pool is replaced only after the loop.
        for (std::size_t c = 0; c < pool.size(); ++c) {
            std::map<std::size_t, int> shared;
            std::vector<std::string> rare;
            for (const std::string& w : wordsOf[c]) {
                // The count covers the whole pool, including quotations this loop drops, so
                // whether a word is rare does not change along the way.
                if (uses[w] > options.rareWordUses) {
                    continue;
                }
                rare.push_back(w);
                auto it = byRare.find(w);
                if (it != byRare.end()) {
                    for (std::size_t other : it->second) {
                        ++shared[other];
                    }
                }
            }
            bool repeat = false;
            for (const auto& [other, n] : shared) {
                // An entry in `shared` already means one rare word in common, so the same ending
                // is enough beside it. Without that ending it takes sharedRareWords of them.
                if (n >= options.sharedRareWords || ending(c) == ending(other)) {
                    repeat = true;
                    break;
                }
            }
            if (repeat) {
                ++stats.meaningRepeats;
                continue;
            }
            for (const std::string& w : rare) {
                byRare[w].push_back(c);
            }
            kept.push_back(pool[c]);
        }
        pool = std::move(kept);
        // Counted again because the loop above may have dropped preferred ones, and the choice of
        // what to grade rests on this number.
        stats.preferred = static_cast<int>(std::count_if(
            pool.begin(), pool.end(), [](const Candidate& c) { return c.tier == 0; }));
    }
    stats.usable = static_cast<int>(pool.size());
    const std::size_t packCount = options.packNames.size();
    const std::size_t needed = packCount * static_cast<std::size_t>(options.levelsPerPack);
    // Sets the message and hands back a copy of the result; the later caller uses it for the
    // message alone and adds the packs that fell short.
    auto tooFew = [&](std::size_t found) {
        out.error = "too few usable quotations: found " + std::to_string(found) + ", needed " +
                    std::to_string(needed);
        return out;
    };
    if (pool.size() < needed) {
        return tooFew(pool.size());
    }

    // A seeded draw mixes topics and authors; the preferred ones come first.
    Pcg32 random(options.seed);
    // The numbers are dealt in corpus order to what is left, so adding a quotation or changing a
    // filter can shift the whole draw even with the same seed.
    for (Candidate& c : pool) {
        c.draw = random.Next();
    }
    // The corpus index breaks equal draws, so the order is the same on every library's sort.
    std::sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.tier, a.draw, a.index) < std::tie(b.tier, b.draw, b.index);
    });
    // Grade more than needed, in groups of rising difficulty, one group per pack.
    const std::size_t perPack = static_cast<std::size_t>(options.levelsPerPack);
    // Only the preferred ones are graded while there are enough of them for the surplus: the
    // others are the longest and widest quotations, which no pack needs.
    const auto wanted =
        static_cast<std::size_t>(static_cast<double>(needed) * std::max(1.0, options.gradeSurplus));
    // For 10 packs of 100 and a surplus of 1.5, 1500 are wanted. With 1800 preferred ones only
    // those are graded; with 1400 the whole pool is open.
    const std::size_t gradable = static_cast<std::size_t>(stats.preferred) >= wanted
                                     ? static_cast<std::size_t>(stats.preferred)
                                     : pool.size();
    // In that example 1800 / 10 = 180 are available per pack, 150 are asked for, and the group is
    // 150. As gradable is not below the number needed, a group holds at least one pack's worth.
    const std::size_t groupSize =
        std::min(gradable / packCount,
                 std::max(perPack, static_cast<std::size_t>(static_cast<double>(perPack) *
                                                            std::max(1.0, options.gradeSurplus))));
    // Cuts the tail of the sorted pool, which is the second tier and the latest draws.
    pool.resize(groupSize * packCount);
    stats.graded = static_cast<int>(pool.size());
    // Ranks are kept as positions, and the pool itself stays in draw order. From here on, k in
    // `graded`, `verdicts`, `taken` and `counted` is a rank, and pool[byRank[k]] leads back to the
    // candidate.
    std::vector<std::size_t> byRank(pool.size());
    for (std::size_t k = 0; k < pool.size(); ++k) {
        byRank[k] = k;
    }
    std::sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) {
        return std::make_pair(IntrinsicRank(pool[a].measures), pool[a].index) <
               std::make_pair(IntrinsicRank(pool[b].measures), pool[b].index);
    });

    // The level chosen by hand to open the first pack is graded with it.
    if (options.review != nullptr) {
        // Only a level still in the pool after the cut can be found, and the search stops at the
        // first match.
        for (std::size_t k = 0; k < byRank.size(); ++k) {
            auto it = options.review->find(QuoteKeySum(quotes[pool[byRank[k]].index].content));
            if (it != options.review->end() && it->second.verdict == "first") {
                // The position is copied before the erase. Putting it at rank 0 places it in the
                // first group; the ranks before its old place move up by one, which can push the
                // last level of a group into the next.
                const std::size_t at = byRank[k];
                byRank.erase(byRank.begin() + static_cast<std::ptrdiff_t>(k));
                byRank.insert(byRank.begin(), at);
                break;
            }
        }
    }
    std::vector<Level> graded(pool.size());
    // k / groupSize is the pack whose share of shown letters applies: with groups of 150, rank 320
    // is graded for pack 2.
    ParallelFor(pool.size(), options.threads, [&](std::size_t k) {
        const Candidate& c = pool[byRank[k]];
        graded[k] = GradeLevel(quotes[c.index], c.measures, k / groupSize, words, options, large);
    });

    // The hand's verdict on each graded level, when there is a review table.
    const ReviewEntry* none = nullptr;
    // Null means nobody has read the level. The others point into the review table, which does not
    // change during the build, and they hold through regrading because they belong to the
    // quotation.
    std::vector<const ReviewEntry*> verdicts(graded.size(), none);
    if (options.review != nullptr) {
        for (std::size_t k = 0; k < graded.size(); ++k) {
            auto it = options.review->find(QuoteKeySum(graded[k].quote.content));
            if (it != options.review->end()) {
                verdicts[k] = &it->second;
                graded[k].review = it->second.verdict;
            }
        }
    }

    // No topic names more than its share of all levels; packs are filled in order, so the
    // earlier packs choose first.
    const auto topicCap = static_cast<int>(options.maxTopicShare * static_cast<double>(needed));
    // Caps are cut down to whole levels: a quarter of 50 gives 12. A cap of zero switches its test
    // off.
    const auto packTopicCap =
        static_cast<int>(options.maxPackTopicShare * static_cast<double>(perPack));
    const auto packComputersCap =
        static_cast<int>(options.maxPackComputersShare * static_cast<double>(perPack));
    std::map<std::string, int> perTopic;
    std::size_t chosen = 0;
    bool shortOf = false;
    std::string shortPacks;  // the packs left short, with what they found
    std::vector<bool> taken(graded.size(), false);
    std::vector<bool> counted(graded.size(), false);  // unread or left out by the reading
    PackSet set;
    set.packs.resize(packCount);
    for (std::size_t p = 0; p < packCount; ++p) {
        // Packs past the end of the list use its last entry, and -1 means no limit on tries.
        const int trialCap = options.maxTrials.empty()
                                 ? -1
                                 : options.maxTrials[std::min(p, options.maxTrials.size() - 1)];
        const bool familyPack = p < 2;
        std::ptrdiff_t first = -1;  // the level chosen by hand to open the first pack
        // Whether a graded level may go into this pack, counting why not.
        auto eligible = [&](std::size_t k) {
            // Applies to any level, whatever the hand's verdict: "keep" does not let in a text
            // with a second reading.
            if (graded[k].commonAlternative || graded[k].verdict.verdict == Verdict::Ambiguous) {
                stats.commonAlternatives += graded[k].commonAlternative ? 1 : 0;
                return false;
            }
            if (options.review != nullptr) {
                const ReviewEntry* r = verdicts[k];
                // Counted once per level, however often a pack short of levels looks again.
                if (r == nullptr && !options.unreadAsCandidates) {
                    stats.unreviewed += counted[k] ? 0 : 1;
                    counted[k] = true;
                    return false;
                }
                if (r != nullptr && !Ships(*r)) {
                    stats.reviewDropped[r->verdict] += counted[k] ? 0 : 1;
                    counted[k] = true;
                    return false;
                }
                // A "later" verdict bars a level from the first two packs only. It is not marked
                // as counted, because the third pack may still borrow it.
                if (r != nullptr && familyPack && !ShipsAnywhere(*r)) {
                    ++stats.notFamily;
                    return false;
                }
                // The opener is set aside and not accepted here, so that it can go to the head of
                // the list after sorting. It leaves before the family flag and the limit on tries
                // are looked at.
                if (r != nullptr && r->verdict == "first" && p == 0 && first < 0) {
                    first = static_cast<std::ptrdiff_t>(k);
                    return false;
                }
            }
            // Comes after the hand's verdict and applies as well as it: a "keep" level still needs
            // the family flag in the first two packs.
            if (familyPack && !graded[k].quote.family) {
                ++stats.notFamily;
                return false;
            }
            if (trialCap >= 0 && graded[k].trials > trialCap) {
                ++stats.trialCapped;
                return false;
            }
            return true;
        };
        // Keep the preferred widths first, then those that needed the fewest extra letters (in
        // draw order on a tie), so the pack's share of shown letters holds; then easiest first.
        auto byPreference = [&](std::vector<std::size_t>& list) {
            // Compares tier, then extra letters, then draw. Within one tier, a level with 1 reveal
            // and 1 undecided letter shown comes before one with 3 reveals, whatever their draws.
            std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
                const Candidate& ca = pool[byRank[a]];
                const Candidate& cb = pool[byRank[b]];
                return std::make_tuple(ca.tier, graded[a].reveals + graded[a].undecidedShown,
                                       ca.draw) <
                       std::make_tuple(cb.tier, graded[b].reveals + graded[b].undecidedShown,
                                       cb.draw);
            });
        };
        std::vector<std::size_t> order;
        // Some of this group may already be gone, taken by the pack before when it ran short.
        for (std::size_t k = p * groupSize; k < (p + 1) * groupSize; ++k) {
            if (!taken[k] && eligible(k)) {
                order.push_back(k);
            }
        }
        byPreference(order);
        if (first >= 0) {
            // At the head of the list the opener meets topic counts still at zero, so no earlier
            // choice can use up its place.
            order.insert(order.begin(), static_cast<std::size_t>(first));
        }
        std::vector<std::size_t> kept;
        std::map<std::string, int> inPack;
        // Fills the pack from a list in order, up to perPack levels. It is called again for
        // borrowed levels and keeps counting in the same maps, so the caps hold for the pack as a
        // whole.
        auto take = [&](const std::vector<std::size_t>& list) {
            for (std::size_t k : list) {
                if (kept.size() == perPack) {
                    break;
                }
                const Level& l = graded[k];
                // perTopic lives across all packs and inPack only for this one. Both entries start
                // at zero on first use and rise together once the level is accepted.
                int& n = perTopic[l.quote.topic];
                int& m = inPack[l.quote.topic];
                if (topicCap > 0 && n >= topicCap) {
                    ++stats.topicCapped;
                    continue;
                }
                // Quotations from the "computers" source answer to the stricter of the two pack
                // limits: limits of 10 and 15 leave 10.
                const int cap = l.quote.source == "computers"
                                    ? std::min(packComputersCap, packTopicCap)
                                    : packTopicCap;
                if (cap > 0 && m >= cap) {
                    ++stats.packTopicCapped;
                    continue;
                }
                ++n;
                ++m;
                kept.push_back(k);
                taken[k] = true;
            }
        };
        take(order);
        // Short of levels (the topic caps and the reading leave too few): what the pack before
        // did not use, graded again with this pack's share of shown letters.
        if (kept.size() < perPack && p > 0) {
            std::vector<std::size_t> spare;
            for (std::size_t k = (p - 1) * groupSize; k < p * groupSize; ++k) {
                // A taken level has been moved out into its pack, so its slot in `graded` no
                // longer holds a usable level.
                if (taken[k]) {
                    continue;
                }
                const Candidate& c = pool[byRank[k]];
                // Overwrites the old grading, which nothing needs any more: the pack it was made
                // for is already filled.
                graded[k] = GradeLevel(quotes[c.index], c.measures, p, words, options, large);
                // GradeLevel knows nothing of the review table, so the verdict has to be put back
                // by hand.
                graded[k].review = verdicts[k] != nullptr ? verdicts[k]->verdict : std::string();
                if (eligible(k)) {
                    spare.push_back(k);
                }
            }
            byPreference(spare);
            const std::size_t before = kept.size();
            take(spare);
            // Measured as growth of the pack, since take() can pass over spares that meet a cap.
            stats.borrowed += static_cast<int>(kept.size() - before);
        }
        // Still short: the easiest of the next pack's group, graded again for this one; one
        // not taken keeps its grading for its own pack.
        for (std::size_t k = (p + 1) * groupSize;
             kept.size() < perPack && k < (p + 2) * groupSize && k < graded.size(); ++k) {
            // The slot is regraded in place because eligible() and take() look levels up by rank;
            // the copy allows going back.
            Level saved = graded[k];
            const Candidate& c = pool[byRank[k]];
            graded[k] = GradeLevel(quotes[c.index], c.measures, p, words, options, large);
            graded[k].review = saved.review;
            if (eligible(k)) {
                take({k});
            }
            // `taken` tells whether take() accepted the level, as a cap can refuse it even after
            // eligible() agreed. Putting the copy back keeps the shown letters right for the next
            // pack.
            if (taken[k]) {
                ++stats.borrowed;
            } else {
                graded[k] = std::move(saved);
            }
        }
        chosen += kept.size();
        // The loop goes on after a short pack, so the message can name each pack that fell short
        // and what it found.
        if (kept.size() < perPack) {
            shortOf = true;
            shortPacks += (shortPacks.empty() ? "" : ", ") + options.packNames[p] + " " +
                          std::to_string(kept.size());
        }
        // The negated flag puts the opener first whatever its score; the rest climb by score, with
        // rank breaking ties. The check in ValidatePacks relies on this order.
        std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            const bool fa = static_cast<std::ptrdiff_t>(a) == first;
            const bool fb = static_cast<std::ptrdiff_t>(b) == first;
            return std::make_tuple(!fa, graded[a].score, a) <
                   std::make_tuple(!fb, graded[b].score, b);
        });
        // The level chosen to open the pack is the easiest: letters are shown, the most
        // frequent first, until it scores no more than the next.
        if (first >= 0 && kept.size() > 1) {
            Level& opener = graded[kept[0]];
            const double next = graded[kept[1]].score;
            const std::array<int, 26> counts = LetterCounts(opener.quote.content);
            // Needed because validation reports a fault when a score falls from one level to the
            // next, and the opener stands first by choice and not by score.
            while (opener.score > next) {
                const LetterMask hidden = LettersOf(opener.quote.content) & ~opener.shown;
                // One letter has to stay hidden, since CheckLevel refuses a board with nothing to
                // solve. If the score is still too high then, the whole build fails.
                if (__builtin_popcount(hidden) <= 1) {
                    out.error = "the level chosen to open " + options.packNames[p] +
                                " cannot score as low as the next level";
                    return out;
                }
                // The strict comparison leaves the earlier letter of the alphabet in place when
                // two are equally frequent.
                int best = -1;
                for (int k = 0; k < 26; ++k) {
                    if (((hidden >> k) & 1u) &&
                        (best < 0 || counts[static_cast<std::size_t>(k)] >
                                         counts[static_cast<std::size_t>(best)])) {
                        best = k;
                    }
                }
                opener.shown |= 1u << best;
                // Solved again so that the deciding words printed in the report match the letters
                // now shown.
                opener.verdict =
                    SolveCryptogram(opener.quote.content, opener.shown, words, options.limits);
                opener.score =
                    DifficultyScore(opener.quote.content, opener.shown, words, &opener.trials);
            }
            // The start states are written into the text, so the text made by GradeLevel no longer
            // fits once the mask has changed.
            opener.text = MakeLevelText(opener.quote.topic, opener.quote.author,
                                        opener.quote.content, opener.shown);
        }
        for (std::size_t k : kept) {
            // Only unreadAsCandidates lets a level without a verdict get this far when there is a
            // review table.
            stats.unreadShipped += graded[k].review.empty() && options.review != nullptr ? 1 : 0;
            // Moved and not copied; this rank is marked as taken, so later packs leave its empty
            // slot alone.
            set.packs[p].push_back(std::move(graded[k]));
        }
    }
    if (shortOf) {
        // The wording tells the two causes apart: levels still waiting to be read, or too few
        // quotations for the rules.
        if (options.review != nullptr && !options.unreadAsCandidates) {
            out.error = "too few reviewed levels: found " + std::to_string(chosen) + ", needed " +
                        std::to_string(needed) + " (" + shortPacks + ")";
            return out;
        }
        tooFew(chosen);
        out.error += " (" + shortPacks + ")";
        return out;
    }
    // Done for the chosen levels alone, because the search is costly and decides nothing. The
    // pointers stay good since no pack grows after this point.
    if (large != nullptr) {
        std::vector<Level*> all;
        for (auto& pack : set.packs) {
            for (Level& l : pack) {
                all.push_back(&l);
            }
        }
        ParallelFor(all.size(), options.threads, [&](std::size_t k) {
            all[k]->rareReading =
                RareReading(all[k]->quote.content, all[k]->shown, *large, options);
        });
    }
    stats.chosen = static_cast<int>(needed);
    set.stats = stats;
    out.set = std::move(set);
    return out;
}

// Tab-separated list of the set, one row per level, in pack and level order. ValidatePacks finds
// the file in column 2 and its checksum in column 3, counted from 0, so new columns belong at the
// end.
std::string MakeManifest(const PackSet& set, const PackOptions& options) {
    std::ostringstream out;
    std::uint64_t setSum = kFnvOffset;
    // Rows are gathered apart because the checksum of the whole set stands above them and is known
    // only after the last level.
    std::ostringstream rows;
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        for (std::size_t n = 0; n < set.packs[p].size(); ++n) {
            const Level& l = set.packs[p][n];
            const std::string path = LevelPath(options.packNames[p], static_cast<int>(n));
            // Each level continues the hash of the one before, and the path goes in with the text,
            // so swapping two files changes the sum. ValidatePacks must repeat this order and form
            // exactly.
            setSum = Fnv1a64(path + "\n" + l.text, setSum);
            char score[32];
            // Two decimals are for reading only; validation works the score out again from the
            // level file.
            std::snprintf(score, sizeof score, "%.2f", l.score);
            rows << options.packNames[p] << '\t' << n << '\t' << path << '\t'
                 << Hex64(Fnv1a64(l.text)) << '\t' << l.measures.length << '\t'
                 << l.measures.letters << '\t' << l.measures.distinct << '\t' << l.measures.once
                 << '\t' << LettersText(l.shown) << '\t' << l.reveals << '\t'
                 << l.measures.fit.width << '\t' << l.measures.fit.rows << '\t'
                 << VerdictName(l.verdict.verdict) << '\t' << l.verdict.solutions << '\t'
                 << l.solverNodes << '\t' << score << '\t' << l.undecidedShown << '\t'
                 << (l.rareReading.empty() ? "-" : l.rareReading) << '\t' << l.quote.topic << '\t'
                 << l.quote.source << '\t' << l.trials << '\n';
        }
    }
    out << "# Level packs: seed " << options.seed << ", " << set.packs.size() << " packs of "
        << options.levelsPerPack << "\n";
    out << "set\t" << Hex64(setSum) << "\n";
    out << "pack\tlevel\tfile\tchecksum\tlength\tletters\tdistinct\tonce\tshown\treveals\twidth\t"
           "rows\tverdict\tsolutions\tnodes\tscore\tundecided_shown\tlarge_list_reading\ttopic\t"
           "source\ttrials\n";
    out << rows.str();
    return out.str();
}

// A Markdown table per pack for the person who reads the levels and fills in the review table.
std::string MakeReport(const PackSet& set, const PackOptions& options) {
    std::ostringstream out;
    out << "# Level packs for review\n\nSeed " << options.seed
        << ". Per level: the quotation "
           "as the player reads it, its difficulty score, the letters that start hidden and the "
           "list word that decides each (the one with the fewest fits), the tries a person "
           "solving word by word needs, the verdict read by hand (UNREAD when there is none) and "
           "the checksum for the review table.\n";
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        out << "\n## " << options.packNames[p] << "\n\n"
            << "| # | quotation | author | topic | score | trials | hidden | decided by | review | "
               "checksum |\n"
            << "|---|---|---|---|---|---|---|---|---|---|\n";
        for (std::size_t n = 0; n < set.packs[p].size(); ++n) {
            const Level& l = set.packs[p][n];
            const LetterMask hidden = LettersOf(l.quote.content) & ~l.shown;
            std::string decided;
            for (int k = 0; k < 26; ++k) {
                if ((hidden >> k) & 1u) {
                    // The deciding word comes from the last solve of the level; a question mark
                    // stands where the solver named none.
                    const std::string& by = l.verdict.decidedBy[static_cast<std::size_t>(k)];
                    decided += std::string(decided.empty() ? "" : ", ") +
                               static_cast<char>('a' + k) + " " + (by.empty() ? "?" : by);
                }
            }
            char score[32];
            std::snprintf(score, sizeof score, "%.2f", l.score);
            out << "| " << n << " | " << l.quote.content << " | " << l.quote.author << " | "
                << l.quote.topic << " | " << score << " | " << l.trials << " | "
                << LettersText(hidden) << " | " << decided << " | "
                << (l.review.empty() ? "UNREAD" : l.review) << " | "
                << Hex64(QuoteKeySum(l.quote.content)) << " |\n";
        }
    }
    return out.str();
}

namespace {

// The fault of one level file, or nullopt when it is sound.
std::optional<std::string> CheckLevel(const std::string& text, const WordList& words,
                                      const PackOptions& options, CGPuzzle& puzzle, double& score) {
    // Tested first, because the code below takes one byte as one character. A carriage return
    // fails too, so files with Windows line ends are refused.
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\n' || (c >= 32 && c < 127); })) {
        return std::string("not plain printable ASCII");
    }
    std::optional<LevelInfo> info = ParseLevelText(text);
    if (!info) {
        return std::string("fewer than five lines");
    }
    if (std::optional<std::string> f = FindLevelFault(*info)) {
        return f;
    }
    const std::string& content = info->content;
    // Underscore and slash separate the codes, and a doubled or outer space would make an empty
    // word, so none of them may stand in the quotation.
    if (info->topic.empty() || info->author.empty() || content.empty() || content.front() == ' ' ||
        content.back() == ' ' || content.find("  ") != std::string::npos ||
        content.find_first_of("_/\t") != std::string::npos) {
        return std::string("topic, author or quotation not in the level form");
    }
    // The board's row fitting, through the game's own grid builder.
    LetterGrid grid;
    int rows = 0;
    int width = 0;
    // Tries the widths in the order of FitOnReference. On leaving the loop, `grid` holds the
    // layout that fits, and the checks below read that one.
    for (int t = 0; t < ReferenceScreen::kTries; ++t) {
        grid.clear();
        const int w = ReferenceScreen::kFirstWidth + t;
        puzzle.GetLetterInfo(grid, *info, rows, w);
        if (RowsFitReference(rows, w)) {
            width = w;
            break;
        }
    }
    if (width == 0) {
        return std::string("does not fit the reference screen");
    }
    std::string spelled;
    // -1 marks a letter not met yet; afterwards each slot holds the state of its letter's latest
    // cell.
    int state[26];
    std::fill(std::begin(state), std::end(state), -1);
    bool wholeLetters = true;
    int hidden = 0;
    for (const LetterRow& row : grid) {
        // Line breaking uses up the space between rows, so one is put back before each further row
        // to compare with the quotation.
        if (!spelled.empty()) {
            spelled += ' ';
        }
        for (const LetterInfo& cell : row) {
            spelled += cell.letter;
            if (cell.bitInfo == Space) {
                continue;
            }
            if (cell.letter.size() == 1 && IsLetter(cell.letter[0])) {
                int& s = state[Lower(cell.letter[0]) - 'a'];
                // Each use of a letter, in either case, must start in the same state: an E shown
                // in one word and an e hidden in another is a fault.
                wholeLetters = wholeLetters && (s < 0 || s == cell.bitInfo) &&
                               (cell.bitInfo == Hide || cell.bitInfo == Show);
                s = cell.bitInfo;
                // Counts cells and not letters; the test below only asks whether there is at least
                // one.
                hidden += cell.bitInfo == Hide ? 1 : 0;
            } else if (cell.bitInfo != Show) {
                // Digits and punctuation have to start shown, as MakeLevelText writes them.
                wholeLetters = false;
            }
        }
    }
    if (spelled != content) {
        return std::string("the grid does not spell the quotation");
    }
    if (!wholeLetters || hidden == 0) {
        return std::string("shown letters are not whole letters, or nothing is hidden");
    }
    LetterMask shown = 0;
    for (int k = 0; k < 26; ++k) {
        // Letters the quotation lacks keep -1 and stay out of the mask.
        shown |= state[k] == Show ? 1u << k : 0u;
    }
    SolveResult r = SolveCryptogram(content, shown, words, options.limits);
    // Only a proven second solution is a fault here; a search that ended undecided passes.
    if (r.verdict == Verdict::Ambiguous) {
        return std::string("more than one dictionary solution");
    }
    // The same mask as in GradeLevel, which shows such letters from the start; finding one here
    // means the file and the word list do not agree.
    if (LetterMask guess = LettersOf(content) & ~shown & ~r.decidable; guess != 0) {
        std::string letters;
        for (int k = 0; k < 26; ++k) {
            letters += ((guess >> k) & 1u) ? std::string(1, static_cast<char>('a' + k)) : "";
        }
        return "hidden letters no list word decides: " + letters;
    }
    // Worked out from the file's own letters, so the check on climbing scores does not lean on the
    // manifest.
    score = DifficultyScore(content, shown, words);
    return std::nullopt;
}

}  // namespace

// Checks a directory of packs against the level rules and its manifest, and collects the faults
// instead of stopping at the first. A level file yields at most one fault of its own, while packs
// and manifest add theirs separately.
ValidationReport ValidatePacks(const fs::path& cgDir, const WordList& words,
                               const PackOptions& options) {
    ValidationReport report;
    auto fault = [&](const std::string& path, const std::string& what) {
        report.faults.push_back(path + ": " + what);
    };
    // Paths, texts, faults and scores share one flat index: level n of pack p sits at p *
    // levelsPerPack + n.
    std::vector<std::string> paths;
    std::vector<std::optional<std::string>> texts;
    for (const std::string& pack : options.packNames) {
        for (int n = 0; n < options.levelsPerPack; ++n) {
            paths.push_back(LevelPath(pack, n));
            texts.push_back(ReadFile(cgDir / paths.back()));
        }
    }
    std::vector<std::optional<std::string>> faults(paths.size());
    // A score of -1 marks a file that was missing or failed before it could be scored.
    std::vector<double> scores(paths.size(), -1.0);
    ParallelFor(paths.size(), options.threads, [&](std::size_t k) {
        if (!texts[k]) {
            faults[k] = "missing or unreadable";
            return;
        }
        // Each file gets its own substitution; the checks do not depend on it.
        Pcg32 random(options.seed, k);
        // Each task has its own puzzle and random source, so the threads share only the texts,
        // words and options they read.
        CGPuzzle puzzle;
        puzzle.random = &random;
        puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);
        faults[k] = CheckLevel(*texts[k], words, options, puzzle, scores[k]);
    });
    // Inside a pack the length climbs: the median of the last levels is not below the first.
    const auto perPack = static_cast<std::size_t>(options.levelsPerPack);
    // A negative setting becomes 0, which turns the length check off. It is also skipped when the
    // two windows would overlap.
    const auto window = static_cast<std::size_t>(std::max(0, options.lengthWindow));
    for (std::size_t p = 0; window > 0 && 2 * window <= perPack && p < options.packNames.size();
         ++p) {
        auto lengthOf = [&](std::size_t k) {
            std::optional<LevelInfo> info = texts[k] ? ParseLevelText(*texts[k]) : std::nullopt;
            // A file that cannot be read or parsed counts as length 0 here, on top of its own
            // fault.
            return info ? static_cast<int>(info->content.size()) : 0;
        };
        std::vector<int> first, last;
        for (std::size_t n = 0; n < window; ++n) {
            // With 100 levels and a window of 30, the first window is levels 0 to 29 and the last
            // 70 to 99.
            first.push_back(lengthOf(p * perPack + n));
            last.push_back(lengthOf(p * perPack + perPack - window + n));
        }
        // Equal medians pass; only a fall is a fault, and it is reported under the pack's name.
        if (Median(last) < Median(first)) {
            fault(options.packNames[p], "median length of the last " + std::to_string(window) +
                                            " levels is below the first " + std::to_string(window) +
                                            "'s");
        }
    }
    // Inside a pack the difficulty never falls (a small margin for the printed rounding).
    for (std::size_t k = 1; k < paths.size(); ++k) {
        // The first level of a pack is not compared, since a new pack may start easier than the
        // last one ended.
        const bool samePack = k % static_cast<std::size_t>(options.levelsPerPack) != 0;
        // Both levels need a score of their own. A level reported here keeps its score, so the
        // next one is measured against it and not against the last good level.
        if (samePack && !faults[k] && scores[k - 1] >= 0.0 && scores[k] + 1e-9 < scores[k - 1]) {
            char text[96];
            std::snprintf(text, sizeof text, "score %.2f falls below the level before (%.2f)",
                          scores[k], scores[k - 1]);
            faults[k] = text;
        }
    }
    std::map<std::string, std::string> sums;  // path -> checksum of the file read
    std::uint64_t setSum = kFnvOffset;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (texts[k]) {
            ++report.filesChecked;
            sums[paths[k]] = Hex64(Fnv1a64(*texts[k]));
            // Built like the sum in MakeManifest. A missing file is skipped, which also makes the
            // set checksum differ.
            setSum = Fnv1a64(paths[k] + "\n" + *texts[k], setSum);
        }
        if (faults[k]) {
            fault(paths[k], *faults[k]);
        }
    }

    // The manifest, when there is one, must describe these very files.
    if (std::optional<std::string> manifest = ReadFile(cgDir / "manifest.tsv")) {
        std::istringstream lines(*manifest);
        std::string line;
        int listed = 0;
        while (std::getline(lines, line)) {
            std::vector<std::string> cols = BreakStr(line, '\t');
            // Lines are told apart by their columns: the set line has two, level rows have more
            // than four, and the heading row starts with "pack".
            if (cols.size() == 2 && cols[0] == "set") {
                if (cols[1] != Hex64(setSum)) {
                    fault("manifest.tsv", "set checksum differs from the files");
                }
            } else if (cols.size() > 4 && cols[0] != "pack" && !line.starts_with("#")) {
                ++listed;
                auto it = sums.find(cols[2]);
                // Catches both a row for a file that was not read and a file changed since the
                // manifest was written.
                if (it == sums.end() || it->second != cols[3]) {
                    fault("manifest.tsv", "checksum of " + cols[2] + " differs");
                }
            }
        }
        // The other direction: files read but not listed leave the counts unequal even when each
        // row agrees.
        if (listed != report.filesChecked) {
            fault("manifest.tsv", "lists " + std::to_string(listed) + " files, found " +
                                      std::to_string(report.filesChecked));
        }
    }
    return report;
}

// Returns nullopt on success and otherwise the reason. The new set is written and checked in full
// in a sibling directory, so a failure before the swap leaves the live packs untouched.
std::optional<std::string> WritePacks(const fs::path& cgDir, const PackSet& set,
                                      const WordList& words, const PackOptions& options) {
    const fs::path fresh = cgDir.parent_path() / (cgDir.filename().string() + ".new");
    const fs::path old = cgDir.parent_path() / (cgDir.filename().string() + ".old");
    std::error_code ec;
    // Clears what a broken earlier run may have left, which would otherwise mix with the new
    // files.
    fs::remove_all(fresh, ec);
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        fs::create_directories(fresh / options.packNames[p], ec);
        if (ec) {
            return "cannot create " + (fresh / options.packNames[p]).string() + ": " + ec.message();
        }
        for (std::size_t n = 0; n < set.packs[p].size(); ++n) {
            const fs::path file = fresh / LevelPath(options.packNames[p], static_cast<int>(n));
            std::ofstream out(file, std::ios::binary);
            out << set.packs[p][n].text;
            // Closed before the test, because a write error such as a full disk may show only when
            // the buffer is flushed.
            out.close();
            if (!out) {
                fs::remove_all(fresh, ec);
                return "cannot write " + file.string();
            }
        }
    }
    {
        std::ofstream out(fresh / "manifest.tsv", std::ios::binary);
        // Has to be in place before validation, which then compares its checksums with the files
        // just written.
        out << MakeManifest(set, options);
        out.close();
        if (!out) {
            fs::remove_all(fresh, ec);
            return "cannot write the manifest";
        }
    }
    // Reads the files back from the disk, so faults of writing are found as well as faults of
    // choice.
    ValidationReport report = ValidatePacks(fresh, words, options);
    if (!report.Ok()) {
        std::string text = std::to_string(report.faults.size()) + " faults in the new packs";
        // Only the first five faults are spelled out; the count in front gives the full number.
        for (std::size_t k = 0; k < std::min<std::size_t>(5, report.faults.size()); ++k) {
            text += "\n  " + report.faults[k];
        }
        fs::remove_all(fresh, ec);
        return text;
    }
    // An older backup would stand in the way of the rename below.
    fs::remove_all(old, ec);
    // On a first run there is nothing to move aside.
    if (fs::exists(cgDir)) {
        fs::rename(cgDir, old, ec);
        if (ec) {
            fs::remove_all(fresh, ec);
            return "cannot move the old packs aside: " + ec.message();
        }
    }
    fs::rename(fresh, cgDir, ec);
    if (ec) {
        // A separate code, so that the message below still tells why the swap failed and not how
        // the way back went.
        std::error_code back;
        fs::rename(old, cgDir, back);  // put the old packs back rather than leave none
        return "cannot swap in the new packs: " + ec.message();
    }
    // The old packs go only after the new ones stand in their place.
    fs::remove_all(old, ec);
    return std::nullopt;
}

}  // namespace qm::packgen
