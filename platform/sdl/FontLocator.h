// Finds a font file by family name through fontconfig.
#pragma once

#include <string>

namespace qm::sdl {

// The file of the best match for family (regular style); empty when fontconfig has none.
std::string FindFontFile(const std::string& family);

}  // namespace qm::sdl
