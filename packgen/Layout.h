// The board's row fitting on the reference screen, as the game does it, for choosing quotations
// that fit.
#pragma once

#include <optional>
#include <string>

namespace qm::packgen {

// The reference portrait screen and the parts of the game screen that bound the board. These
// are assumptions about the real layout (option bar position, tile art); when the screens are
// final, align them here and nowhere else.
struct ReferenceScreen {
    static constexpr float kWidth = 750.0f;
    static constexpr float kHeight = 1334.0f;
    static constexpr float kTopBarHeight = 68.0f;  // Common.TOP_BAR_HEIGHT
    static constexpr float kFirstRowGap = 54.0f;   // the board asks GetTopYExtraInGame(54)
    static constexpr float kOptionBarY = 300.0f;   // option bar panel's reference point
    static constexpr float kOptionBarGap = 90.0f;  // added above the option bar, in design pixels
    static constexpr float kTileAspect = 1.0f;     // square letter tile
    static constexpr int kFirstWidth = 14;         // MAX_COL at board start
    static constexpr int kTries = 16;              // widths 14..29
    static constexpr int kPreferredLastWidth = 18;

    // Bottom limit B: option bar y plus its gap, scaled by H / 1334 (390 here).
    static constexpr float BottomLimit() {
        return kOptionBarY + (kHeight / 1334.0f) * kOptionBarGap;
    }
    // yTop = GetTopYExtraInGame(54) (1212 here).
    static constexpr float TopY() {
        return kHeight + (kHeight / -1334.0f) * (kTopBarHeight + kFirstRowGap);
    }
};

// Whether `rows` rows of tiles at row width `width` leave room, by the board's own test
// (an exact fit counts as not fitting).
bool RowsFitReference(int rows, int width);

struct Fit {
    int width = 0;  // the first width the board's loop accepts
    int rows = 0;
};

// The board's loop: widths 14, 15, ... for 16 tries, rows from the game's own line breaking.
// nullopt when it would log "Break. Abnormal at counting row !".
std::optional<Fit> FitOnReference(const std::string& content);

}  // namespace qm::packgen
