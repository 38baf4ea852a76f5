// The board's row fitting on the reference screen, as the game does it, for choosing quotations
// that fit.
#pragma once

#include <optional>
#include <string>

#include "puzzle/BoardGeometry.h"

namespace qm::packgen {

// The reference portrait screen as the game lays it out: the numbers are the board's own
// (puzzle/BoardGeometry.h); only the reference column and its option bar are chosen here.
struct ReferenceScreen {
    static constexpr float kWidth = BoardGeometry::kReferenceWidth;
    static constexpr float kHeight = BoardGeometry::kReferenceHeight;
    static constexpr float kTileAspect = 1.0f;  // square letter tile
    static constexpr int kFirstWidth = BoardGeometry::kFirstWidth;
    static constexpr int kTries = BoardGeometry::kFitTries;
    static constexpr int kPreferredLastWidth = 18;

    // Bottom limit B: the option bar's place plus its gap, scaled by H / 1334 (390 here).
    static constexpr float BottomLimit() {
        return BoardGeometry::BottomLimit(BoardGeometry::kOptionBarY,
                                          kHeight / BoardGeometry::kReferenceHeight);
    }
    // The first row's line (1212 here).
    static constexpr float TopY() { return BoardGeometry::TopY(0.0f, kHeight); }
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
