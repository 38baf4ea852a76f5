// The alert kinds of the game screen, one row each: what the panel says, whether OK shows, whether
// the opening counts towards the next interstitial, and what OK does. A new alert is one row.
#pragma once

#include <span>

namespace qm {

class Alert;

struct AlertKind {
    int kind;  // Common::PlayerAction
    // Openings of counted kinds add up to the interstitial shown every ALERT_SHOW_COUNT.
    bool countedForAds;
    // Fills the title, the text and OK on a panel just reset; null for the error kinds, whose
    // openers write their own title and text.
    void (*fill)(Alert& panel, int gameId);
    // What OK does; null when the kind has nothing for OK to do.
    void (*act)();
};

std::span<const AlertKind> AlertKinds();
// The row of a kind, or null for a kind without one.
const AlertKind* FindAlertKind(int kind);

}  // namespace qm
