// Times of the puzzle model's start-of-level work for a 200-character quotation at width 14.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>

#include "puzzle/CGPuzzle.h"

namespace {

// 200 characters of our own, in the shape of a long quotation.
const std::string kQuote =
    "Every morning the baker opened her shutters before dawn, set out warm loaves for the "
    "walkers, and listened to the river; she said the bread rose better when the town was still "
    "quiet enough to hear it.";

// The level file for kQuote, with every third letter shown as the pack builder might choose.
std::string LevelText() {
    std::string codes;
    int letters = 0;
    for (char ch : kQuote) {
        if (ch == ' ') {
            codes += '/';
            continue;
        }
        if (!codes.empty() && codes.back() != '/') {
            codes += '_';
        }
        const bool letter = std::isalpha(static_cast<unsigned char>(ch)) != 0;
        const bool shown = !letter || (letters++ % 3 == 0);
        codes += ch;
        codes += shown ? "_1" : "_0";
    }
    return "Mornings\nQuillmark\n" + kQuote + "\n\n" + codes + "\n";
}

struct Fixture {
    qm::Pcg32 rng{2024};
    qm::CGPuzzle puzzle;
    std::string text = LevelText();
    Fixture() {
        puzzle.random = &rng;
        puzzle.debugLog = [](const std::string&) {};
        puzzle.loadText = [this](const std::string&) -> std::optional<std::string> { return text; };
        puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);
    }
};

void BM_ParseLevelText(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::ParseLevelText(f.text));
    }
}

void BM_GetLevelInfoValidated(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.puzzle.GetLevelInfo("Data/CG/EASY/lst_0"));
    }
}

void BM_MakeCipherAlphabet(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.puzzle.MakeCipherAlphabet(f.puzzle.alphabet));
    }
}

void BM_DeliverStrs(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.puzzle.DeliverStrs(kQuote, 14));
    }
}

void BM_GetLetterInfo(benchmark::State& state) {
    Fixture f;
    const qm::LevelInfo info = *qm::ParseLevelText(f.text);
    for (auto _ : state) {
        qm::LetterGrid grid;
        int rows = 0;
        f.puzzle.GetLetterInfo(grid, info, rows, 14);
        benchmark::DoNotOptimize(grid.data());
    }
}

// What the board does at its start: substitution, validated read, grid, blank count.
void BM_WholeSequence(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.puzzle.cipherAlphabet = f.puzzle.MakeCipherAlphabet(f.puzzle.alphabet);
        std::optional<qm::LevelInfo> info = f.puzzle.GetLevelInfo("Data/CG/EASY/lst_0");
        f.puzzle.letterInfoLst.clear();
        f.puzzle.GetLetterInfo(f.puzzle.letterInfoLst, *info, f.puzzle.MAX_ROW, 14);
        benchmark::DoNotOptimize(f.puzzle.CountUnFilled());
    }
}

}  // namespace

#define QM_MEDIAN(fn) BENCHMARK(fn)->Repetitions(9)->ReportAggregatesOnly(true)
QM_MEDIAN(BM_ParseLevelText);
QM_MEDIAN(BM_GetLevelInfoValidated);
QM_MEDIAN(BM_MakeCipherAlphabet);
QM_MEDIAN(BM_DeliverStrs);
QM_MEDIAN(BM_GetLetterInfo);
QM_MEDIAN(BM_WholeSequence);

BENCHMARK_MAIN();
