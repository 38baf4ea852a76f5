// The board's geometry on the game screen, shared by the board and the pack builder.
#pragma once

namespace qm {

// Lengths are pixels of the game's column, scaled from a 750 x 1334 reference screen. The board
// measures the live column and its option bar; the pack builder asks the same questions of the
// reference screen, so a level the builder accepts is one the board fits.
struct BoardGeometry {
    BoardGeometry() = delete;

    static constexpr float kReferenceWidth = 750.0f;
    static constexpr float kReferenceHeight = 1334.0f;
    static constexpr float kTopBarHeight = 68.0f;  // the frame's top bar
    static constexpr float kRowWidth = 0.96f;      // share of the column the widest row spans
    static constexpr float kFirstRowGap = 54.0f;   // between the top bar and the first row's line
    static constexpr float kOptionBarY = 300.0f;   // the option bar's reference point, from below
    static constexpr float kOptionBarGap = 90.0f;  // the rows keep this far above the option bar
    static constexpr float kRowPitch = 2.0f;       // rows are two tile heights apart
    static constexpr int kFirstWidth = 14;         // letters a row at the first try
    static constexpr int kFitTries = 16;           // widths 14 to 29

    // The top of the board area d pixels below the top bar, on a column `height` tall.
    static constexpr float TopExtra(float d, float height) {
        return height + (height / -kReferenceHeight) * (kTopBarHeight + d);
    }
    // The first row's line on a column starting at columnY.
    static constexpr float TopY(float columnY, float height) {
        return columnY + TopExtra(kFirstRowGap, height);
    }
    // Where the rows must end: the option bar's top plus its gap, scaled by the screen-height
    // factor (column height / 1334).
    static constexpr float BottomLimit(float optionBarY, float heightScale) {
        return optionBarY + heightScale * kOptionBarGap;
    }
    // The pitch of a tile when `columns` letters span the row.
    static constexpr float TileWidth(float columnWidth, int columns) {
        return columnWidth * kRowWidth / static_cast<float>(columns);
    }
    // How far `rows` rows of tiles tileHeight tall run past the room between top and bottom;
    // they fit only when it is negative (an exact fit does not).
    static constexpr float Excess(int rows, float tileHeight, float top, float bottom) {
        return tileHeight * (static_cast<float>(rows) * kRowPitch) - (top - bottom);
    }
};

}  // namespace qm
