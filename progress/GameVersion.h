// The game's version string, shown by --version.
#pragma once

namespace qm {

const char* GameVersion();

}  // namespace qm
