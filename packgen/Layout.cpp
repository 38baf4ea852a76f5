// Row fitting on the reference screen through the game's line breaking.
#include "packgen/Layout.h"

#include <algorithm>

#include "puzzle/CGPuzzle.h"
#include "puzzle/LevelInfo.h"

namespace qm::packgen {

bool RowsFitReference(int rows, int width) {
    // Single precision, as the board computes it.
    const float gDW = BoardGeometry::TileWidth(ReferenceScreen::kWidth, width);
    const float gDH = gDW * ReferenceScreen::kTileAspect;
    return BoardGeometry::Excess(rows, gDH, ReferenceScreen::TopY(),
                                 ReferenceScreen::BottomLimit()) < 0.0f;
}

std::optional<Fit> FitOnReference(const std::string& content) {
    CGPuzzle puzzle;
    int longest = 0;
    for (const std::string& word : BreakStr(content, ' ')) {
        longest = std::max(longest, Utf16Length(word));
    }
    for (int t = 0; t < ReferenceScreen::kTries; ++t) {
        const int width = ReferenceScreen::kFirstWidth + t;
        if (longest > width) {
            continue;  // the game's breaking makes about a thousand empty rows: no fit
        }
        const int rows = static_cast<int>(puzzle.DeliverStrs(content, width).size());
        if (RowsFitReference(rows, width)) {
            return Fit{width, rows};
        }
    }
    return std::nullopt;
}

}  // namespace qm::packgen
