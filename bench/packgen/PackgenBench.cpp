// Timings of the pack builder's hot paths on quotations of our own, with the system word lists.
#include <benchmark/benchmark.h>

#include <optional>

#include "packgen/Packs.h"
#include "packgen/Solver.h"

namespace {

using namespace qm::packgen;

const WordList* Words() {
    // Loaded once, at the first call, and kept until the program ends, so the pointer handed out
    // stays good. A failed load is kept too: later calls then give null again without another try.
    static const std::optional<WordList> words = WordList::Load(QM_WORD_LIST);
    return words ? &*words : nullptr;
}

const WordList* LargeWords() {
    static const std::optional<WordList> words = WordList::Load(QM_LARGE_WORD_LIST);
    return words ? &*words : nullptr;
}

// Short, medium and long, as in the first, middle and last packs.
const char* const kQuotes[] = {
    "A quiet river carries more stories than a loud storm.",
    "Every lantern remembers the hand that first lit it, even after the oil is gone, and "
    "the harbour keeps the light.",
    "The garden grows slowly when nobody is watching it, yet every morning the gardener "
    "finds that something new has opened, as if the flowers had waited for the dark to "
    "make their plans without being seen.",
};

// Times the solver on one quotation. The first argument picks it from kQuotes, the second says
// whether e, t, a and o are already shown. The list is fetched ahead of the loop, so its load
// stays out of the figure.
void BM_SolveCryptogram(benchmark::State& state) {
    const WordList* words = Words();
    if (!words) {
        state.SkipWithError("no word list");
        return;
    }
    const std::string quote = kQuotes[state.range(0)];
    const LetterMask shown = LettersOf(state.range(1) == 0 ? "" : "etao");
    // Overwritten by each pass, so the counter reports the nodes of the last solve and not a sum.
    long nodes = 0;
    for (auto _ : state) {
        SolveResult r = SolveCryptogram(quote, shown, *words, {8, 20000});
        nodes = r.nodes;
        benchmark::DoNotOptimize(r.solutions);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
// Three quotations by two settings give six runs; the first set must stay within the indexes of
// kQuotes, 0 to 2.
BENCHMARK(BM_SolveCryptogram)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_GradeLevel(benchmark::State& state) {
    const WordList* words = Words();
    if (!words) {
        state.SkipWithError("no word list");
        return;
    }
    const Quote quote{"Wisdom", "Mara Quillon", kQuotes[state.range(0)], "bench"};
    // Measured once, outside the loop, so the figure is for the grading alone.
    const Measures measures = Measure(quote.content);
    PackOptions options;
    // Second argument 1: with the large list's second opinion.
    const WordList* large = state.range(1) == 1 ? LargeWords() : nullptr;
    for (auto _ : state) {
        Level level = GradeLevel(quote, measures, 4, *words, options, large);
        benchmark::DoNotOptimize(level.shown);
    }
}
BENCHMARK(BM_GradeLevel)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The large list's own reading of a graded level, as the manifest reports it.
void BM_RareReading(benchmark::State& state) {
    const WordList* words = Words();
    const WordList* large = LargeWords();
    if (!words || !large) {
        state.SkipWithError("no word list");
        return;
    }
    const Quote quote{"Wisdom", "Mara Quillon", kQuotes[state.range(0)], "bench"};
    PackOptions options;
    // Graded once, with no large list passed; the loop then times only the reading of this
    // finished level's shown letters.
    const Level level = GradeLevel(quote, Measure(quote.content), 4, *words, options);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RareReading(quote.content, level.shown, *large, options));
    }
}
BENCHMARK(BM_RareReading)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One entry through every corpus check: split, clean, author, themes, words.
void BM_ParseEntry(benchmark::State& state) {
    const WordList* words = Words();
    const WordList* large = LargeWords();
    if (!words || !large) {
        state.SkipWithError("no word list");
        return;
    }
    // Two quotations in one entry, each followed by its own attribution line, so that there is
    // something to split.
    const std::string entry = std::string(kQuotes[2]) + "\n\t\t-- Mara Quillon, \"Harbour Notes\"\n" +
                              kQuotes[0] + "\n\t\t-- Tobin Ashgrove\n";
    const CorpusContext context{words, large, nullptr};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseEntry(entry, context));
    }
}
BENCHMARK(BM_ParseEntry)->Unit(benchmark::kMicrosecond);

void BM_FitOnReference(benchmark::State& state) {
    const std::string quote = kQuotes[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(FitOnReference(quote));
    }
}
BENCHMARK(BM_FitOnReference)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// 0: the solver's list; 1: the large list.
void BM_LoadWordList(benchmark::State& state) {
    const char* file = state.range(0) == 0 ? QM_WORD_LIST : QM_LARGE_WORD_LIST;
    // Load is called directly because Words and LargeWords keep their first result, which would
    // leave nothing to time. The list is a local of the loop, so each pass pays for destroying it
    // as well.
    for (auto _ : state) {
        std::optional<WordList> words = WordList::Load(file);
        benchmark::DoNotOptimize(words);
    }
}
BENCHMARK(BM_LoadWordList)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
