// The soak player: plays every level of every pack through the real game on the headless
// runtime like a careless person, and checks the game against its own ledger after every step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "progress/PackList.h"

namespace qm {

struct SoakOptions {
    long levels = -1;  // -1: every level left
    std::uint64_t seed = 1;
    std::optional<std::string> prefs;  // a file store, reopened after every level
    int killEvery = 0;                 // restart the process from its file every K levels
    std::string data;                  // empty: the build's data root
    bool memory = false;               // peak memory every 100 levels, on stderr
    bool trace = false;                // every step on stderr
};

// What the soak expects of the store, and its totals. Everything it checks is here, so a child
// process can hand it on in one line.
struct Ledger {
    long long coins = 0;
    std::array<int, kPacks.size()> level{};
    std::array<int, kPacks.size()> done{};
    long levels = 0, steps = 0, earned = 0, hints = 0, rewards = 0, faults = 0;
    long restarts = 0;  // processes killed and started again

    std::string Line() const;
    static std::optional<Ledger> Parse(const std::string& line);
    // The pack and level to play next, or none when every pack is done.
    std::optional<std::pair<int, int>> Next() const;
};

// The soak's one line: "soak: L levels, S steps, C coins earned, H hints, R rewards, F faults".
std::string SoakSummary(const Ledger& ledger);

// Called after every step with the ledger as it stands; a supervisor may end the process there.
using StepReport = std::function<void(const Ledger&)>;

// Plays levels until opts.levels are played (counted in ledger.levels) or every pack is done.
// Faults go to stderr and into ledger.faults.
void RunSoak(const SoakOptions& opts, Ledger& ledger, std::uint64_t generation,
             const StepReport& report);

// The ledger a store file starts from (coins, levels and done flags; totals zero).
Ledger LedgerFromStore(const std::optional<std::string>& prefsFile);

// Compares what a store file holds with the ledger; the differences, one per line, or empty.
std::string CompareStore(const std::string& prefsFile, const Ledger& ledger);

}  // namespace qm
