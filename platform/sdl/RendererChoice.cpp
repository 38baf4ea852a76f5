// The checks behind the desktop renderer's choice: the GL driver's name, the device folder.
#include "platform/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace qm::sdl {

// Tells, without calling GL, whether GL drawing would fall to the CPU: one check looks for known
// rasteriser names in a driver's text whatever its case, the other looks for graphics device
// nodes.
bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> kCpu = {"llvmpipe", "softpipe", "swrast",
                                                             "software rasterizer"};
    return std::any_of(kCpu.begin(), kCpu.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

bool HasNoGraphicsDevice(const std::filesystem::path& dev) {
#if defined(__linux__)
    std::error_code ec;
    if (std::filesystem::exists(dev / "nvidia0", ec) || std::filesystem::exists(dev / "dxg", ec)) {
        return false;
    }
    // With an error code, a dri folder that is missing or cannot be opened gives an end iterator
    // instead of an exception, which counts as no device. The prefix test accepts renderD128 but
    // not card0.
    for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return false;
        }
    }
    return true;
#else
    (void)dev;
    return false;
#endif
}

}  // namespace qm::sdl
