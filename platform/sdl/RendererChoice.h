// Which SDL renderer the desktop window draws with: GL where the machine has a graphics device
// that draws, SDL's own software renderer where GL itself would only draw on the CPU.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::sdl {

// True for the GL_RENDERER text of a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Where nothing under dev (the device folder) can draw for GL, the GL driver could only be a
// software rasteriser: loading it just to hear so costs tens of MiB and a tenth of a second.
// Linux only (a render node, an NVIDIA device or the WSL graphics device); elsewhere false.
bool HasNoGraphicsDevice(const std::filesystem::path& dev = "/dev");

}  // namespace qm::sdl
