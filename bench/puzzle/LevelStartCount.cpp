// Runs the level start a fixed number of times, for instruction counts under callgrind:
// `puzzle_level_start N` for the model, `puzzle_level_start N reference` for the baseline.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/puzzle/LevelStart.h"
#ifdef QM_HAVE_REFERENCE
#include "tests/puzzle/reference/ReferencePuzzle.h"
#endif

namespace {

template <typename Puzzle>
long long Run(int runs) {
    qm::bench::Fixture<Puzzle> f;
    long long blanks = 0;
    for (int k = 0; k < runs; ++k) {
        blanks += qm::bench::RunLevelStart(f);
    }
    return blanks;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool reference = argc > 2 && std::strcmp(argv[2], "reference") == 0;
    long long blanks = 0;
    if (reference) {
#ifdef QM_HAVE_REFERENCE
        blanks = Run<qm::reference::CGPuzzle>(runs);
#else
        std::fprintf(stderr, "puzzle_level_start: built without the reference\n");
        return 2;
#endif
    } else {
        blanks = Run<qm::CGPuzzle>(runs);
    }
    std::printf("%d level starts%s, %lld blanks\n", runs, reference ? " (reference)" : "", blanks);
    return 0;
}
