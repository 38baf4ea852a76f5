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

#include "packgen/LevelText.h"
#include "puzzle/CGPuzzle.h"
#include "puzzle/LevelInfo.h"
#include "puzzle/RandomSource.h"

namespace qm::packgen {

namespace {

namespace fs = std::filesystem;

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::array<int, 26> LetterCounts(const std::string& text) {
    std::array<int, 26> counts{};
    for (char c : text) {
        if (IsLetter(c)) {
            ++counts[static_cast<std::size_t>(Lower(c) - 'a')];
        }
    }
    return counts;
}

// Quotations are the same when their letters and digits are, whatever the case and punctuation.
std::string SameQuoteKey(const std::string& content) {
    std::string key;
    for (char c : content) {
        if (IsLetter(c) || (c >= '0' && c <= '9')) {
            key += Lower(c);
        }
    }
    return key;
}

// Difficulty before any letter is shown: mostly length, then the variety of letters.
int IntrinsicRank(const Measures& m) {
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
    return s.empty() ? "-" : s;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

template <typename Fn>
void ParallelFor(std::size_t count, int threads, Fn fn) {
    int n = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    n = std::clamp(n, 1, 64);
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (std::size_t k = next++; k < count; k = next++) {
            fn(k);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& t : pool) {
        t.join();
    }
}

double Score(const std::string& content, LetterMask shown, const SolveResult& verdict) {
    std::array<int, 26> counts = LetterCounts(content);
    int hiddenTiles = 0;
    int hiddenDistinct = 0;
    int hiddenOnce = 0;
    for (int k = 0; k < 26; ++k) {
        int n = counts[static_cast<std::size_t>(k)];
        if (n == 0 || ((shown >> k) & 1u)) {
            continue;
        }
        hiddenTiles += n;
        ++hiddenDistinct;
        hiddenOnce += n == 1 ? 1 : 0;
    }
    double score = hiddenDistinct + 0.04 * hiddenTiles + 0.5 * hiddenOnce +
                   1.5 * std::log2(1.0 + static_cast<double>(verdict.nodes));
    if (verdict.verdict == Verdict::Undecided) {
        score += 6.0;  // beyond the solver's budget: hard for people too
    }
    return score;
}

}  // namespace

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
        if (word.empty()) {
            continue;
        }
        ++total;
        known += words.Contains(word) ? 1 : 0;
    }
    return total == 0 ? 0.0 : static_cast<double>(known) / total;
}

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
        m.longestWord = std::max(m.longestWord, static_cast<int>(word.size()));
    }
    if (std::optional<Fit> fit = FitOnReference(content)) {
        m.fit = *fit;
    }
    return m;
}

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

Level GradeLevel(const Quote& quote, const Measures& measures, std::size_t pack,
                 const WordList& words, const PackOptions& options) {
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
    const double share = options.shownShare.empty()
                             ? 0.0
                             : options.shownShare[std::min(pack, options.shownShare.size() - 1)];
    int toShow = static_cast<int>(std::lround(share * static_cast<double>(letters.size())));
    if (share > 0.0) {
        toShow = std::max(toShow, 1);
    }
    toShow = std::min(toShow, static_cast<int>(letters.size()) - 1);
    // Seeded by the quotation, not by its place in a queue, so threads cannot change it.
    Pcg32 random(options.seed ^ Fnv1a64(content), 0x9e3779b97f4a7c15ULL + pack);
    for (std::size_t k = letters.size(); k > 1; --k) {
        std::size_t j = random.Below(static_cast<std::uint32_t>(k));
        std::swap(letters[k - 1], letters[j]);
    }
    for (int k = 0; k < toShow; ++k) {
        level.shown |= 1u << letters[static_cast<std::size_t>(k)];
    }

    for (;;) {
        SolveResult result = SolveCryptogram(content, level.shown, words, options.limits);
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
    level.score = Score(content, level.shown, level.verdict);
    level.text = MakeLevelText(quote.topic, quote.author, content, level.shown);
    return level;
}

BuildResult BuildPacks(const std::vector<Quote>& quotes, const WordList& words,
                       const PackOptions& options) {
    BuildResult out;
    SelectionStats& stats = out.stats;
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
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        ++stats.candidates;
        const Measures& m = measured[k];
        if (m.letters < options.minLetters ||
            static_cast<int>(BreakStr(quotes[k].content, ' ').size()) < options.minWords) {
            ++stats.tooShort;
            continue;
        }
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
        if (!seen.insert(SameQuoteKey(quotes[k].content)).second) {
            ++stats.duplicates;
            continue;
        }
        const bool preferred = m.fit.width <= ReferenceScreen::kPreferredLastWidth &&
                               m.longestWord <= options.maxPreferredWord;
        stats.preferred += preferred ? 1 : 0;
        pool.push_back({k, m, preferred ? 0 : 1, 0});
    }
    stats.usable = static_cast<int>(pool.size());
    const std::size_t packCount = options.packNames.size();
    const std::size_t needed = packCount * static_cast<std::size_t>(options.levelsPerPack);
    if (pool.size() < needed) {
        out.error = "too few usable quotations: found " + std::to_string(pool.size()) +
                    ", needed " + std::to_string(needed);
        return out;
    }

    // A seeded draw mixes topics and authors; the preferred ones come first.
    Pcg32 random(options.seed);
    for (Candidate& c : pool) {
        c.draw = random.Next();
    }
    std::sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.tier, a.draw, a.index) < std::tie(b.tier, b.draw, b.index);
    });
    // Grade more than needed, in groups of rising difficulty, one group per pack.
    const std::size_t perPack = static_cast<std::size_t>(options.levelsPerPack);
    const std::size_t groupSize =
        std::min(pool.size() / packCount,
                 std::max(perPack, static_cast<std::size_t>(static_cast<double>(perPack) *
                                                            std::max(1.0, options.gradeSurplus))));
    pool.resize(groupSize * packCount);
    stats.graded = static_cast<int>(pool.size());
    std::vector<std::size_t> byRank(pool.size());
    for (std::size_t k = 0; k < pool.size(); ++k) {
        byRank[k] = k;
    }
    std::sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) {
        return std::make_pair(IntrinsicRank(pool[a].measures), pool[a].index) <
               std::make_pair(IntrinsicRank(pool[b].measures), pool[b].index);
    });

    std::vector<Level> graded(pool.size());
    ParallelFor(pool.size(), options.threads, [&](std::size_t k) {
        const Candidate& c = pool[byRank[k]];
        graded[k] = GradeLevel(quotes[c.index], c.measures, k / groupSize, words, options);
    });

    PackSet set;
    set.packs.resize(packCount);
    for (std::size_t p = 0; p < packCount; ++p) {
        std::vector<std::size_t> order;
        for (std::size_t k = p * groupSize; k < (p + 1) * groupSize; ++k) {
            order.push_back(k);
        }
        // Keep those that needed the fewest extra letters (in draw order on a tie), so the
        // pack's share of shown letters holds; then easiest first.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::make_pair(graded[a].reveals, pool[byRank[a]].draw) <
                   std::make_pair(graded[b].reveals, pool[byRank[b]].draw);
        });
        order.resize(perPack);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return std::make_pair(graded[a].score, a) < std::make_pair(graded[b].score, b);
        });
        for (std::size_t k : order) {
            set.packs[p].push_back(std::move(graded[k]));
        }
    }
    stats.chosen = static_cast<int>(needed);
    set.stats = stats;
    out.set = std::move(set);
    return out;
}

std::string MakeManifest(const PackSet& set, const PackOptions& options) {
    std::ostringstream out;
    std::uint64_t setSum = kFnvOffset;
    std::ostringstream rows;
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        for (std::size_t n = 0; n < set.packs[p].size(); ++n) {
            const Level& l = set.packs[p][n];
            const std::string path = LevelPath(options.packNames[p], static_cast<int>(n));
            setSum = Fnv1a64(path + "\n" + l.text, setSum);
            char score[32];
            std::snprintf(score, sizeof score, "%.2f", l.score);
            rows << options.packNames[p] << '\t' << n << '\t' << path << '\t'
                 << Hex64(Fnv1a64(l.text)) << '\t' << l.measures.length << '\t'
                 << l.measures.letters << '\t' << l.measures.distinct << '\t' << l.measures.once
                 << '\t' << LettersText(l.shown) << '\t' << l.reveals << '\t'
                 << l.measures.fit.width << '\t' << l.measures.fit.rows << '\t'
                 << VerdictName(l.verdict.verdict) << '\t' << l.verdict.solutions << '\t'
                 << l.solverNodes << '\t' << score << '\t' << l.quote.source << '\n';
        }
    }
    out << "# Level packs: seed " << options.seed << ", " << set.packs.size() << " packs of "
        << options.levelsPerPack << "\n";
    out << "set\t" << Hex64(setSum) << "\n";
    out << "pack\tlevel\tfile\tchecksum\tlength\tletters\tdistinct\tonce\tshown\treveals\twidth\t"
           "rows\tverdict\tsolutions\tnodes\tscore\tsource\n";
    out << rows.str();
    return out.str();
}

namespace {

// The fault of one level file, or nullopt when it is sound.
std::optional<std::string> CheckLevel(const std::string& text, const WordList& words,
                                      const PackOptions& options, CGPuzzle& puzzle) {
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
    if (info->topic.empty() || info->author.empty() || content.empty() || content.front() == ' ' ||
        content.back() == ' ' || content.find("  ") != std::string::npos ||
        content.find_first_of("_/\t") != std::string::npos) {
        return std::string("topic, author or quotation not in the level form");
    }
    // The board's row fitting, through the game's own grid builder.
    LetterGrid grid;
    int rows = 0;
    int width = 0;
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
    int state[26];
    std::fill(std::begin(state), std::end(state), -1);
    bool wholeLetters = true;
    int hidden = 0;
    for (const LetterRow& row : grid) {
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
                wholeLetters = wholeLetters && (s < 0 || s == cell.bitInfo) &&
                               (cell.bitInfo == Hide || cell.bitInfo == Show);
                s = cell.bitInfo;
                hidden += cell.bitInfo == Hide ? 1 : 0;
            } else if (cell.bitInfo != Show) {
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
        shown |= state[k] == Show ? 1u << k : 0u;
    }
    SolveResult r = SolveCryptogram(content, shown, words, options.limits);
    if (r.verdict == Verdict::Ambiguous) {
        return std::string("more than one dictionary solution");
    }
    return std::nullopt;
}

}  // namespace

ValidationReport ValidatePacks(const fs::path& cgDir, const WordList& words,
                               const PackOptions& options) {
    ValidationReport report;
    auto fault = [&](const std::string& path, const std::string& what) {
        report.faults.push_back(path + ": " + what);
    };
    std::vector<std::string> paths;
    std::vector<std::optional<std::string>> texts;
    for (const std::string& pack : options.packNames) {
        for (int n = 0; n < options.levelsPerPack; ++n) {
            paths.push_back(LevelPath(pack, n));
            texts.push_back(ReadFile(cgDir / paths.back()));
        }
    }
    std::vector<std::optional<std::string>> faults(paths.size());
    ParallelFor(paths.size(), options.threads, [&](std::size_t k) {
        if (!texts[k]) {
            faults[k] = "missing or unreadable";
            return;
        }
        // Each file gets its own substitution; the checks do not depend on it.
        Pcg32 random(options.seed, k);
        CGPuzzle puzzle;
        puzzle.random = &random;
        puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);
        faults[k] = CheckLevel(*texts[k], words, options, puzzle);
    });
    std::map<std::string, std::string> sums;  // path -> checksum of the file read
    std::uint64_t setSum = kFnvOffset;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (texts[k]) {
            ++report.filesChecked;
            sums[paths[k]] = Hex64(Fnv1a64(*texts[k]));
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
            if (cols.size() == 2 && cols[0] == "set") {
                if (cols[1] != Hex64(setSum)) {
                    fault("manifest.tsv", "set checksum differs from the files");
                }
            } else if (cols.size() > 4 && cols[0] != "pack" && !line.starts_with("#")) {
                ++listed;
                auto it = sums.find(cols[2]);
                if (it == sums.end() || it->second != cols[3]) {
                    fault("manifest.tsv", "checksum of " + cols[2] + " differs");
                }
            }
        }
        if (listed != report.filesChecked) {
            fault("manifest.tsv", "lists " + std::to_string(listed) + " files, found " +
                                      std::to_string(report.filesChecked));
        }
    }
    return report;
}

std::optional<std::string> WritePacks(const fs::path& cgDir, const PackSet& set,
                                      const WordList& words, const PackOptions& options) {
    const fs::path fresh = cgDir.parent_path() / (cgDir.filename().string() + ".new");
    const fs::path old = cgDir.parent_path() / (cgDir.filename().string() + ".old");
    std::error_code ec;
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
            out.close();
            if (!out) {
                fs::remove_all(fresh, ec);
                return "cannot write " + file.string();
            }
        }
    }
    {
        std::ofstream out(fresh / "manifest.tsv", std::ios::binary);
        out << MakeManifest(set, options);
        out.close();
        if (!out) {
            fs::remove_all(fresh, ec);
            return "cannot write the manifest";
        }
    }
    ValidationReport report = ValidatePacks(fresh, words, options);
    if (!report.Ok()) {
        std::string text = std::to_string(report.faults.size()) + " faults in the new packs";
        for (std::size_t k = 0; k < std::min<std::size_t>(5, report.faults.size()); ++k) {
            text += "\n  " + report.faults[k];
        }
        fs::remove_all(fresh, ec);
        return text;
    }
    fs::remove_all(old, ec);
    if (fs::exists(cgDir)) {
        fs::rename(cgDir, old, ec);
        if (ec) {
            fs::remove_all(fresh, ec);
            return "cannot move the old packs aside: " + ec.message();
        }
    }
    fs::rename(fresh, cgDir, ec);
    if (ec) {
        std::error_code back;
        fs::rename(old, cgDir, back);  // put the old packs back rather than leave none
        return "cannot swap in the new packs: " + ec.message();
    }
    fs::remove_all(old, ec);
    return std::nullopt;
}

}  // namespace qm::packgen
