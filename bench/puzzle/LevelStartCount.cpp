// Runs the level start a fixed number of times, for instruction counts under callgrind.
#include <cstdio>
#include <cstdlib>

#include "bench/puzzle/LevelStart.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    qm::bench::Fixture f;
    long long blanks = 0;
    for (int k = 0; k < runs; ++k) {
        blanks += qm::bench::RunLevelStart(f);
    }
    std::printf("%d level starts, %lld blanks\n", runs, blanks);
    return 0;
}
