// The appearing motion of modal panels and the wrong-count alert's shake.
#include "screens/PanelMotion.h"

#include "platform/runtime/Runtime.h"

namespace qm {

namespace {

// Animates panels as they appear or shake: the fade covers the whole panel, while growth and shake
// move its "card" child, or the panel itself when it has none.
GameObject& CardOf(GameObject& panel) {
    GameObject* card = panel.Find("card");
    return card ? *card : panel;
}

}  // namespace

void ShowPanel(GameObject& panel) {
    // Read before SetActive, which would erase the difference; a panel already shown must not
    // replay its motion.
    const bool wasShown = panel.ActiveSelf();
    panel.SetActive(true);
    if (wasShown) {
        return;
    }
    Runtime& rt = panel.GetRuntime();
    rt.Animate(panel, AlphaTween(0.0f, 1.0f, kPanelAppearSeconds).Named("appear"));
    rt.Animate(CardOf(panel),
               ScaleTween(0.9f, 1.0f, kPanelAppearSeconds, Ease::OutBack).Named("appear"));
}

void ShakePanel(GameObject& panel) {
    panel.GetRuntime().Animate(CardOf(panel),
                               OffsetTween(Vec2{0, 0}, {22, 0}, 0.4, Ease::Shake).Named("shake"));
}

}  // namespace qm
