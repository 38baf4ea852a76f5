// qm-packgen: builds the level packs from the fortune corpus, or validates packs already built.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "packgen/Packs.h"

namespace fs = std::filesystem;
using namespace qm::packgen;

namespace {

constexpr int kSkipped = 77;  // ctest's skip code: nothing to validate yet

int Usage() {
    std::cerr << "usage: qm-packgen --corpus DIR --dict FILE --out DATA_ROOT [--seed N] "
                 "[--threads N] [--levels N]\n"
                 "       qm-packgen --validate DIR --dict FILE [--levels N] [--skip-missing]\n";
    return 2;
}

// DIR may be the data root (holding Data/CG) or the folder of the packs itself.
fs::path PacksFolder(const fs::path& dir) {
    fs::path nested = dir / "Data" / "CG";
    return fs::is_directory(nested) ? nested : dir;
}

void PrintSummary(const CorpusStats& corpus, const PackSet& set, const PackOptions& options) {
    std::printf("corpus: %d files read, %d left out, %d unreadable; %d entries\n", corpus.filesRead,
                corpus.filesLeftOut, corpus.filesUnreadable, corpus.entries);
    for (int v = 0; v < kEntryVerdictCount; ++v) {
        std::printf("  %-22s %d\n", VerdictName(static_cast<EntryVerdict>(v)), corpus.byVerdict[v]);
    }
    const SelectionStats& s = set.stats;
    std::printf(
        "selection: %d quotations, %d too short or too few letters, %d with too many "
        "unknown words, %d fit no width, %d repeated; %d usable, %d preferred (width <= "
        "18, words <= 14), %d graded, %d chosen\n",
        s.candidates, s.tooShort, s.unknownWords, s.noFit, s.duplicates, s.usable, s.preferred,
        s.graded, s.chosen);
    std::printf("%-7s %9s %9s %9s %9s %9s %9s %10s %9s\n", "pack", "length", "distinct", "shown",
                "reveals", "width", "undecided", "nodes/avg", "nodes/max");
    for (std::size_t p = 0; p < set.packs.size(); ++p) {
        int lenMin = 1 << 30, lenMax = 0, dMin = 99, dMax = 0, shMin = 99, shMax = 0;
        int wMin = 99, wMax = 0, reveals = 0, undecided = 0;
        long nodes = 0, nodesMax = 0;
        for (const Level& l : set.packs[p]) {
            lenMin = std::min(lenMin, l.measures.length);
            lenMax = std::max(lenMax, l.measures.length);
            dMin = std::min(dMin, l.measures.distinct);
            dMax = std::max(dMax, l.measures.distinct);
            int shown = __builtin_popcount(l.shown);
            shMin = std::min(shMin, shown);
            shMax = std::max(shMax, shown);
            wMin = std::min(wMin, l.measures.fit.width);
            wMax = std::max(wMax, l.measures.fit.width);
            reveals += l.reveals;
            undecided += l.verdict.verdict == Verdict::Undecided ? 1 : 0;
            nodes += l.solverNodes;
            nodesMax = std::max(nodesMax, l.solverNodes);
        }
        const auto n = static_cast<long>(std::max<std::size_t>(1, set.packs[p].size()));
        std::printf("%-7s %4d-%-4d %4d-%-4d %4d-%-4d %9d %4d-%-4d %9d %10ld %9ld\n",
                    options.packNames[p].c_str(), lenMin, lenMax, dMin, dMax, shMin, shMax, reveals,
                    wMin, wMax, undecided, nodes / n, nodesMax);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus, dict, out, validate;
    bool skipMissing = false;
    PackOptions options;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        auto value = [&]() -> std::string { return k + 1 < argc ? argv[++k] : ""; };
        if (arg == "--corpus") {
            corpus = value();
        } else if (arg == "--dict") {
            dict = value();
        } else if (arg == "--out") {
            out = value();
        } else if (arg == "--validate") {
            validate = value();
        } else if (arg == "--seed") {
            options.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (arg == "--threads") {
            options.threads = std::atoi(value().c_str());
        } else if (arg == "--levels") {
            options.levelsPerPack = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--skip-missing") {
            skipMissing = true;
        } else {
            return Usage();
        }
    }
    if (dict.empty() || (validate.empty() == (corpus.empty() || out.empty()))) {
        return Usage();
    }
    const auto started = std::chrono::steady_clock::now();
    std::optional<WordList> words = WordList::Load(dict);
    if (!words || words->Size() == 0) {
        std::cerr << "qm-packgen: cannot read the word list " << dict << "\n";
        return 1;
    }

    if (!validate.empty()) {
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

    CorpusStats stats;
    std::vector<Quote> quotes = ReadCorpus(corpus, stats);
    BuildResult built = BuildPacks(quotes, *words, options);
    if (!built.set) {
        std::cerr << "qm-packgen: " << built.error << " (corpus " << corpus << ": " << stats.entries
                  << " entries, " << quotes.size() << " kept)\n";
        return 1;
    }
    const fs::path cgDir = fs::path(out) / "Data" / "CG";
    std::error_code ec;
    fs::create_directories(cgDir.parent_path(), ec);
    if (std::optional<std::string> error = WritePacks(cgDir, *built.set, *words, options)) {
        std::cerr << "qm-packgen: " << *error << "\n";
        return 1;
    }
    PrintSummary(stats, *built.set, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("wrote %zu packs of %d levels to %s (validated) in %.2f s\n",
                built.set->packs.size(), options.levelsPerPack, cgDir.string().c_str(), seconds);
    return 0;
}
