// Times of the puzzle model's start-of-level work for a 200-character quotation at width 14.
#include <benchmark/benchmark.h>

#include "bench/puzzle/LevelStart.h"

namespace {

using qm::bench::Fixture;
using qm::bench::kQuote;
using qm::bench::RunLevelStart;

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

// The option lists alone: one per letter of the alphabet, as a level with every letter hidden.
void BM_GetOptLst(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        for (std::size_t k = 0; k < f.puzzle.alphabet.size(); ++k) {
            benchmark::DoNotOptimize(f.puzzle.GetOptLst(f.puzzle.alphabet, f.puzzle.alphabet[k],
                                                        f.puzzle.cipherAlphabet[k], 16));
        }
    }
}

// The whole start of a level, as the board does it.
void BM_WholeSequence(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunLevelStart(f));
    }
}

}  // namespace

#define QM_MEDIAN(fn) BENCHMARK(fn)->Repetitions(9)->ReportAggregatesOnly(true)
QM_MEDIAN(BM_ParseLevelText);
QM_MEDIAN(BM_GetLevelInfoValidated);
QM_MEDIAN(BM_MakeCipherAlphabet);
QM_MEDIAN(BM_DeliverStrs);
QM_MEDIAN(BM_GetOptLst);
QM_MEDIAN(BM_GetLetterInfo);
QM_MEDIAN(BM_WholeSequence);

BENCHMARK_MAIN();
