// The letter counts strip, filled from the board's counts.
#include "screens/LetterCounts.h"

#include <string>

#include "board/GameSceneCG.h"
#include "progress/Common.h"
#include "screens/PanelMotion.h"

namespace qm {

namespace {

// Writes only a change, so a still strip costs no redraw.
void SetText(Text* t, const std::string& s) {
    if (t && t->text != s) {
        t->text = s;
    }
}

}  // namespace

void LetterCounts::Toggle() {
    GameObject& panel = GetGameObject();
    if (panel.ActiveSelf()) {
        panel.SetActive(false);
        return;
    }
    // Update keeps the strip current once it is shown; filling it before ShowPanel keeps old
    // counts from appearing first.
    Refresh();
    ShowPanel(panel);
}

void LetterCounts::Update() {
    Refresh();
}

void LetterCounts::Refresh() {
    const GameSceneCG* board = GameSceneCG::Inst.Get();
    // Without a board the list is empty: every cell is hidden and the strip shrinks to one row.
    const std::vector<LetterCount> counts = board ? board->Counts() : std::vector<LetterCount>{};
    if (auto* w = GetGameObject().GetComponent<Widget>()) {
        const float h = HeightFor(static_cast<int>(counts.size()));
        if (w->size.y != h) {
            w->size.y = h;
            // The position is the strip's centre, so it moves with the height to hold the top edge
            // at kTop. Ten letters need two rows: 40 + 144 + 8 = 192 high, centred 96 below kTop.
            w->position.y = kTop - h * 0.5f;
        }
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
        Cell& c = cells[k];
        const bool used = k < counts.size();
        // Cells are matched to letters by index, and those past the last letter are switched off.
        if (c.root && c.root->ActiveSelf() != used) {
            c.root->SetActive(used);
        }
        if (!used) {
            continue;
        }
        const LetterCount& n = counts[k];
        SetText(c.letter.Get(), std::string(1, n.cipher));
        SetText(c.blanks.Get(), "\u00d7" + std::to_string(n.blanks));
        SetText(c.empty.Get(),
                n.empty == 0 ? std::string("done") : std::to_string(n.empty) + " left");
    }
}

}  // namespace qm
