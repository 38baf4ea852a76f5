// Writing a level file: five lines, word codes with each character's start state; checksums.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packgen/Solver.h"

namespace qm::packgen {

// "topic\nauthor\ncontent\n\ncodes\n": letters of `shown` carry 1, other letters 0, every other
// character 1. The content holds no `_` or `/`.
std::string MakeLevelText(const std::string& topic, const std::string& author,
                          const std::string& content, LetterMask shown);

inline constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;

// FNV-1a, 64 bits: small, stable everywhere, enough to notice a changed file.
std::uint64_t Fnv1a64(std::string_view data, std::uint64_t hash = kFnvOffset);

std::string Hex64(std::uint64_t value);

}  // namespace qm::packgen
