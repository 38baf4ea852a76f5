// A small PNG encoder of our own: 8-bit RGBA, stored (uncompressed) deflate blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// rgba holds width * height * 4 bytes, rows top to bottom. Returns the PNG file's bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
// Writes EncodePng's bytes to path; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace qm
