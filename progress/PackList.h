// The level packs, easiest first, and their sizes: the one list behind the game's tables, the
// pack builder and the web site's bundles. A new pack is one line here.
#pragma once

#include <array>
#include <string_view>

namespace qm {

struct PackInfo {
    std::string_view name;  // also the pack's folder under Data/CG/
    int levels;
};

inline constexpr std::array<PackInfo, 5> kPacks{{
    {"MAVREN", 324},
    {"EASY", 324},
    {"MEDIUM", 324},
    {"HARD", 324},
    {"EXPERT", 324},
}};

}  // namespace qm
