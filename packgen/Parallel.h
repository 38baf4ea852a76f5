// Runs a loop body over an index range on a few threads; each index is done once, in any order,
// so callers write results into their own slot and the output never depends on the threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace qm::packgen {

// `threads` 0: one per core.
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

}  // namespace qm::packgen
