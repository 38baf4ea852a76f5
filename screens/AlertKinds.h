// The alert kinds of the game screen, one row each: what the panel says, whether OK shows, whether
// the opening counts towards the next interstitial, whether the panel shakes, and what OK does.
// A new alert is one row (and its value in Common::PlayerAction); the frame opens every kind
// through one opener, and the soak reads the same rows to know what an alert may say.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace qm {

// What decides an alert's words.
struct AlertAsk {
    int gameId = 0;
    bool enoughCoin = false;  // the balance buys a hint
    // The error kinds: the title and the text their opener gives.
    std::string title;
    std::string text;
};

// What the panel says: a title, one text on the short or the long label, and whether OK shows.
struct AlertSays {
    std::string title;
    std::string text;
    bool full = false;  // the long label (txtContentFull) instead of the short one (txtContent)
    bool ok = false;
};

struct AlertKind {
    int kind;  // Common::PlayerAction
    // Openings of counted kinds add up to the interstitial shown every ALERT_SHOW_COUNT.
    bool countedForAds;
    bool shake;  // the panel shakes as it shows (some letters are wrong)
    // The opener gives the title and the text; filling such a kind leaves byAct as it was.
    bool openerSays;
    AlertSays (*says)(const AlertAsk& ask);
    // What OK does; null when the kind has nothing for OK to do.
    void (*act)();
};

std::span<const AlertKind> AlertKinds();
// The row of a kind, or null for a kind without one.
const AlertKind* FindAlertKind(int kind);

// The alert a full board with `wrong` wrong letters shows (an error kind with its own words).
AlertSays FilledWrongAlert(int wrong);

// Which row, and which case of it, put these words on the panel; none when no row says them.
// `wrong` is the board's count of wrong letters, which the wrong-letters text must name.
struct AlertMatch {
    const AlertKind* row;
    AlertAsk ask;
};
std::optional<AlertMatch> MatchAlert(const std::string& title, const std::string& text, int wrong);

}  // namespace qm
