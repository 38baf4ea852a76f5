// The game's version string, shown by --version.
#include "progress/GameVersion.h"

namespace qm {

const char* GameVersion() { return QM_GAME_VERSION; }

}  // namespace qm
