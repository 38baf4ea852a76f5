// Times of the puzzle model's start-of-level work for a 200-character quotation at width 14,
// each beside the frozen reference of the same work when it is built. For figures, pin to one
// core and interleave the repetitions:
// taskset -c 2 puzzle_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "bench/puzzle/LevelStart.h"
#ifdef QM_HAVE_REFERENCE
#include "tests/puzzle/reference/ReferencePuzzle.h"
#endif

namespace {

using qm::bench::Fixture;
using qm::bench::kQuote;
using qm::bench::RunLevelStart;
using Model = qm::CGPuzzle;
#ifdef QM_HAVE_REFERENCE
using Reference = qm::reference::CGPuzzle;
#endif

void BM_ParseLevelText(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::ParseLevelText(f.text));
    }
}

template <typename Puzzle>
void BM_GetLevelInfoValidated(benchmark::State& state) {
    Fixture<Puzzle> f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.puzzle.GetLevelInfo("Data/CG/EASY/lst_0"));
    }
}

template <typename Puzzle>
void BM_MakeCipherAlphabet(benchmark::State& state) {
    Fixture<Puzzle> f;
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

template <typename Puzzle>
void BM_GetLetterInfo(benchmark::State& state) {
    Fixture<Puzzle> f;
    const auto info = *f.puzzle.GetLevelInfo("Data/CG/EASY/lst_0");
    for (auto _ : state) {
        decltype(f.puzzle.letterInfoLst) grid;
        int rows = 0;
        f.puzzle.GetLetterInfo(grid, info, rows, 14);
        benchmark::DoNotOptimize(grid.size());
        benchmark::ClobberMemory();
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
template <typename Puzzle>
void BM_WholeSequence(benchmark::State& state) {
    Fixture<Puzzle> f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunLevelStart(f));
    }
}

}  // namespace

#define QM_MEDIAN(...) __VA_ARGS__->Repetitions(9)->ReportAggregatesOnly(true)
QM_MEDIAN(BENCHMARK(BM_ParseLevelText));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_GetLevelInfoValidated, Model));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_MakeCipherAlphabet, Model));
QM_MEDIAN(BENCHMARK(BM_DeliverStrs));
QM_MEDIAN(BENCHMARK(BM_GetOptLst));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_GetLetterInfo, Model));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_WholeSequence, Model));
#ifdef QM_HAVE_REFERENCE
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_GetLevelInfoValidated, Reference));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_MakeCipherAlphabet, Reference));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_GetLetterInfo, Reference));
QM_MEDIAN(BENCHMARK_TEMPLATE(BM_WholeSequence, Reference));
#endif

BENCHMARK_MAIN();
