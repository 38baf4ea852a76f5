// qm-packgen: builds the level packs from the fortune corpus, or validates packs already built.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "packgen/Packs.h"

namespace fs = std::filesystem;
using namespace qm::packgen;

namespace {

// Parses the command line, runs one of two jobs and reports through the exit code: 0 for success,
// 1 for a failure or faults found, 2 for bad usage, 77 for a skipped validation. Validation needs
// only the main word list and the packs on disk. Building loads the lists and optional tables
// first, then reads the corpus into quotations, chooses levels with BuildPacks and writes them
// with WritePacks, so an unreadable list or table stops the run before the output folder is
// touched. The printing helpers only read finished statistics and packs.
constexpr int kSkipped = 77;  // ctest's skip code: nothing to validate yet

int Usage() {
    std::cerr << "usage: qm-packgen --corpus DIR --dict FILE --out DATA_ROOT [--large-dict FILE] "
                 "[--left-out FILE] [--names FILE] [--review FILE] [--report FILE] [--seed N] "
                 "[--threads N] [--levels N]\n"
                 "       qm-packgen --validate DIR --dict FILE [--levels N] [--skip-missing]\n";
    return 2;
}

// DIR may be the data root (holding Data/CG) or the folder of the packs itself.
fs::path PacksFolder(const fs::path& dir) {
    // Same layout as the build writes under --out, so one path serves both modes. Without the
    // nested folder `dir` comes back unchanged, whether it exists or not.
    fs::path nested = dir / "Data" / "CG";
    return fs::is_directory(nested) ? nested : dir;
}

// What the corpus gave and what the selection passed over; printed when the build fails too.
void PrintCounts(const CorpusStats& corpus, const SelectionStats& s) {
    std::printf(
        "corpus: %d files read, %d left out, %d unreadable; %d entries, %d split into %d "
        "quotations; %d repairs; %d given a topic by keyword\n",
        corpus.filesRead, corpus.filesLeftOut, corpus.filesUnreadable, corpus.entries,
        corpus.splitEntries, corpus.quotations, corpus.repairs, corpus.keywordTopics);
    // Relies on the EntryVerdict values running from 0 without gaps, as each one also indexes
    // byVerdict.
    for (int v = 0; v < kEntryVerdictCount; ++v) {
        std::printf("  %-22s %d\n", VerdictName(static_cast<EntryVerdict>(v)), corpus.byVerdict[v]);
    }
    std::printf(
        "selection: %d quotations, %d too short or too few letters, %d with too many "
        "unknown words, %d fit no width, %d repeated, %d near-repeats; %d usable, %d preferred "
        "(width <= 18, words <= 14), %d graded, %d refused by the second opinion, %d passed "
        "over for their topic's share, %d chosen\n",
        s.candidates, s.tooShort, s.unknownWords, s.noFit, s.duplicates, s.nearRepeats, s.usable,
        s.preferred, s.graded, s.commonAlternatives, s.topicCapped, s.chosen);
    std::printf(
        "editing: %d repeats by meaning; passed over: %d for a topic's share of a pack, %d by "
        "the family rule in the first packs, %d for more tries than a pack allows, %d unread; "
        "%d read and left out:",
        s.meaningRepeats, s.packTopicCapped, s.notFamily, s.trialCapped, s.unreviewed, [&] {
            // The total has to stand in the line before its breakdown, so the reasons are summed
            // here and walked again below.
            int n = 0;
            for (const auto& [reason, count] : s.reviewDropped) {
                n += count;
            }
            return n;
        }());
    for (const auto& [reason, count] : s.reviewDropped) {
        std::printf(" %s %d;", reason.c_str(), count);
    }
    std::printf("\n");
}

void PrintSummary(const CorpusStats& corpus, const PackSet& set, const PackOptions& options) {
    PrintCounts(corpus, set.stats);
    std::printf("%-7s %9s %9s %9s %7s %11s %8s %8s %9s %9s %6s %7s %7s %6s  %s\n", "pack", "length",
                "distinct", "hidden", "shown%", "score", "reveals", "guessed", "by-list",
                "large-alt", "nodes", "tries<", "tries>", "tries^", "largest topic");
    std::map<std::string, int> topics;
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        // The minima start above and the maxima below what a level can reach, so the first level
        // sets both; 99 is enough for letter counts, which end at 26. An empty pack would print
        // these start values.
        int lenMin = 1 << 30, lenMax = 0, dMin = 99, dMax = 0, hMin = 99, hMax = 0;
        int reveals = 0, guessed = 0, byList = 0, rare = 0;
        double scoreMin = 1e9, scoreMax = -1e9, shownShare = 0;
        long nodes = 0;
        for (const Level& l : set.packs[p]) {
            lenMin = std::min(lenMin, l.measures.length);
            lenMax = std::max(lenMax, l.measures.length);
            dMin = std::min(dMin, l.measures.distinct);
            dMax = std::max(dMax, l.measures.distinct);
            // Right only while `shown` holds no letter that is absent from the quotation, because
            // all its bits are subtracted.
            const int hidden = l.measures.distinct - __builtin_popcount(l.shown);
            hMin = std::min(hMin, hidden);
            hMax = std::max(hMax, hidden);
            // Adds up each level's own share, so the column is a mean of percentages: 2 of 10 and
            // 10 of 20 give 35%, not the 40% of the pooled letters.
            shownShare += static_cast<double>(__builtin_popcount(l.shown)) / l.measures.distinct;
            scoreMin = std::min(scoreMin, l.score);
            scoreMax = std::max(scoreMax, l.score);
            reveals += l.reveals;
            guessed += l.undecidedShown;
            // Counts levels, while `guessed` above adds up letters: a level is in this column only
            // when none of its letters is in that one.
            byList += l.undecidedShown == 0 ? 1 : 0;
            rare += l.rareReading.empty() ? 0 : 1;
            nodes += l.solverNodes;
            ++topics[l.quote.topic];
        }
        // At least 1, so that an empty pack does not divide by zero in the averages below.
        const auto n = static_cast<long>(std::max<std::size_t>(1, set.packs[p].size()));
        char score[32];
        std::snprintf(score, sizeof score, "%.1f-%.1f", scoreMin, scoreMax);
        // Tries over the first and the last 50 levels, the most any level needs, and the
        // pack's largest topic.
        const std::size_t size = set.packs[p].size();
        // Capped at the pack size, since `size - window` is unsigned and would wrap round for a
        // short pack. In a pack of 80 the two windows overlap, and levels 30 to 49 count in both.
        const std::size_t window = std::min<std::size_t>(50, size);
        int firstTries = 0, lastTries = 0, mostTries = 0;
        std::map<std::string, int> inPack;
        for (std::size_t k = 0; k < size; ++k) {
            const Level& l = set.packs[p][k];
            firstTries += k < window ? l.trials : 0;
            lastTries += k >= size - window ? l.trials : 0;
            mostTries = std::max(mostTries, l.trials);
            ++inPack[l.quote.topic];
        }
        std::string largestTopic;
        int largestCount = 0;
        for (const auto& [topic, count] : inPack) {
            // The strict comparison over a sorted map gives a tie to the alphabetically first
            // topic, so the output is stable.
            if (count > largestCount) {
                largestTopic = topic;
                largestCount = count;
            }
        }
        std::printf(
            "%-7s %4d-%-4d %4d-%-4d %4d-%-4d %6.0f%% %11s %8d %8d %9d %9d %6ld %7d %7d %6d  %s %d "
            "(%.0f%%)\n",
            options.packNames[p].c_str(), lenMin, lenMax, dMin, dMax, hMin, hMax,
            100.0 * shownShare / static_cast<double>(n), score, reveals, guessed, byList, rare,
            nodes / n, firstTries, lastTries, mostTries, largestTopic.c_str(), largestCount,
            100.0 * largestCount / static_cast<double>(n));
    }
    std::vector<std::pair<int, std::string>> largest;
    for (const auto& [topic, count] : topics) {
        // Negated counts make the plain ascending sort put the largest topic first and order ties
        // by name: 12 and 7 are stored as -12 and -7. The sign is turned back when printing.
        largest.emplace_back(-count, topic);
    }
    std::sort(largest.begin(), largest.end());
    std::printf("topics: %zu;", largest.size());
    for (std::size_t k = 0; k < std::min<std::size_t>(6, largest.size()); ++k) {
        std::printf(" %s %d;", largest[k].second.c_str(), -largest[k].first);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus, dict, large, handList, out, validate, reportFile, namesFile, reviewFile;
    bool skipMissing = false;
    PackOptions options;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        // Takes the next argument and moves `k` past it. A flag at the very end yields an empty
        // string, which reads as not given for paths and as 0 for numbers.
        auto value = [&]() -> std::string { return k + 1 < argc ? argv[++k] : ""; };
        if (arg == "--corpus") {
            corpus = value();
        } else if (arg == "--dict") {
            dict = value();
        } else if (arg == "--large-dict") {
            large = value();
        } else if (arg == "--left-out") {
            handList = value();
        } else if (arg == "--names") {
            namesFile = value();
        } else if (arg == "--review") {
            reviewFile = value();
        } else if (arg == "--report") {
            reportFile = value();
        } else if (arg == "--out") {
            out = value();
        } else if (arg == "--validate") {
            validate = value();
        } else if (arg == "--seed") {
            options.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (arg == "--threads") {
            options.threads = std::atoi(value().c_str());
        } else if (arg == "--levels") {
            // Text that is no number reads as 0 and is raised to 1, so a pack is never asked for
            // without levels.
            options.levelsPerPack = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--skip-missing") {
            skipMissing = true;
        } else {
            return Usage();
        }
    }
    // Exactly one mode must be complete. Neither --validate nor the pair --corpus and --out gives
    // true == true, and all three give false == false; both end in usage. With --validate and only
    // one of the pair, validation runs and the other path is ignored.
    if (dict.empty() || (validate.empty() == (corpus.empty() || out.empty()))) {
        return Usage();
    }
    const auto started = std::chrono::steady_clock::now();
    // The larger list loads beside the solver's: it is the longer read of the two.
    std::optional<WordList> largeWords;
    std::thread largeLoader;
    if (!large.empty() && validate.empty()) {
        // The thread writes `largeWords` by reference, so nothing may read it before the join
        // below.
        largeLoader = std::thread([&]() { largeWords = WordList::Load(large); });
    }
    std::optional<WordList> words = WordList::Load(dict);
    // Has to happen before any return, because destroying a thread that is still joinable ends the
    // program.
    if (largeLoader.joinable()) {
        largeLoader.join();
    }
    if (!words || words->Size() == 0) {
        std::cerr << "qm-packgen: cannot read the word list " << dict << "\n";
        return 1;
    }

    if (!validate.empty()) {
        // Only with --skip-missing does an absent path count as skipped; otherwise it goes on to
        // ValidatePacks.
        if (!fs::exists(validate) && skipMissing) {
            std::printf("qm-packgen: no packs at %s yet; nothing to validate\n", validate.c_str());
            return kSkipped;
        }
        ValidationReport report = ValidatePacks(PacksFolder(validate), *words, options);
        constexpr std::size_t kShown = 20;  // enough to see the pattern of a broken set
        for (std::size_t k = 0; k < std::min(kShown, report.faults.size()); ++k) {
            std::cerr << report.faults[k] << "\n";
        }
        if (report.faults.size() > kShown) {
            std::cerr << "... and " << report.faults.size() - kShown << " more\n";
        }
        std::printf("validated %d files: %zu faults\n", report.filesChecked, report.faults.size());
        return report.Ok() ? 0 : 1;
    }

    // Checked only after validation has returned, as that mode never loads the large list and
    // would fail here.
    if (!large.empty()) {
        if (!largeWords || largeWords->Size() == 0) {
            std::cerr << "qm-packgen: cannot read the word list " << large << "\n";
            return 1;
        }
    }
    // Reads one of the data files beside the builder; false (with the reason printed) when it
    // does not read.
    auto readTable = [](const std::string& path, const char* what, auto parse, auto& into) {
        // Each table is optional: no path counts as success and leaves `into` as it was
        // constructed.
        if (path.empty()) {
            return true;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = in.is_open() ? parse(text.str(), &error) : std::nullopt;
        if (!parsed) {
            std::cerr << "qm-packgen: cannot read the " << what << " " << path
                      << (error.empty() ? "" : ": " + error) << "\n";
            return false;
        }
        into = std::move(*parsed);
        return true;
    };
    HandList leftOut;
    NameTable names;
    ReviewTable review;
    // The tests short-circuit, so the first table that fails is the only one reported.
    if (!readTable(
            handList, "hand list",
            [](std::string_view t, std::string* e) { return ParseHandList(t, e); }, leftOut) ||
        !readTable(
            namesFile, "name table",
            [](std::string_view t, std::string* e) { return ParseNameTable(t, e); }, names) ||
        !readTable(
            reviewFile, "review table",
            [](std::string_view t, std::string* e) { return ParseReviewTable(t, e); }, review)) {
        return 1;
    }
    if (!reviewFile.empty()) {
        // Only a pointer is kept, so `review` must live as long as the options and their copy
        // below. Left alone without the flag, the pointer also tells the failure branch whether a
        // review is in use.
        options.review = &review;
    }
    CorpusStats stats;
    CorpusContext context{&*words, largeWords ? &*largeWords : nullptr, &leftOut,
                          namesFile.empty() ? nullptr : &names, options.threads};
    std::vector<Quote> quotes = ReadCorpus(corpus, stats, context);
    const WordList* largeList = largeWords ? &*largeWords : nullptr;
    BuildResult built = BuildPacks(quotes, *words, options, largeList);
    // The counts come from built.stats here, because there is no set to take them from.
    if (!built.set) {
        PrintCounts(stats, built.stats);
        std::cerr << "qm-packgen: " << built.error << " (corpus " << corpus << ": " << stats.entries
                  << " entries, " << quotes.size() << " kept); the packs are left as they were\n";
        if (!reportFile.empty() && options.review != nullptr) {
            // The sheet still shows what would ship, with the levels still to read marked.
            PackOptions reading = options;
            reading.unreadAsCandidates = true;
            BuildResult sheet = BuildPacks(quotes, *words, reading, largeList);
            if (sheet.set) {
                std::ofstream file(reportFile, std::ios::binary);
                file << MakeReport(*sheet.set, reading);
                std::cerr << "qm-packgen: review sheet with " << sheet.set->stats.unreadShipped
                          << " unread levels: " << reportFile << "\n";
            } else {
                std::cerr << "qm-packgen: no review sheet: " << sheet.error << "\n";
            }
        }
        return 1;
    }
    const fs::path cgDir = fs::path(out) / "Data" / "CG";
    std::error_code ec;
    // Creates the levels down to Data only, not CG itself.
    fs::create_directories(cgDir.parent_path(), ec);
    if (std::optional<std::string> error = WritePacks(cgDir, *built.set, *words, options)) {
        std::cerr << "qm-packgen: " << *error << "\n";
        return 1;
    }
    PrintSummary(stats, *built.set, options);
    if (!reportFile.empty()) {
        std::ofstream sheet(reportFile, std::ios::binary);
        sheet << MakeReport(*built.set, options);
        // Closing flushes the buffer, so a write error that shows up only then is caught by the
        // test below. The packs are already written at this point, and a failure here loses just
        // the sheet.
        sheet.close();
        if (!sheet) {
            std::cerr << "qm-packgen: cannot write the review sheet " << reportFile << "\n";
            return 1;
        }
        std::printf("review sheet: %s\n", reportFile.c_str());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("wrote %zu packs of %d levels to %s (validated) in %.2f s\n",
                built.set->packs.size(), options.levelsPerPack, cgDir.string().c_str(), seconds);
    return 0;
}
