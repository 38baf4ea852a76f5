// Common's screen-height helper, which places the board and panels relative to the top bar.
#include "progress/Common.h"

namespace qm {

float Common::GetTopYExtraInGame(float d, float screenHeight) {
    return screenHeight + (screenHeight / -1334.0f) * (TOP_BAR_HEIGHT + d);
}

}  // namespace qm
