// An RGBA colour with four 8-bit channels, shared by game code and the runtime.
#pragma once

#include <cstdint>

namespace qm {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace qm
