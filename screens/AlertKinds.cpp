// The rows of the alert table: more coins, hint, guide and the two error kinds, with every text
// an alert shows.
#include "screens/AlertKinds.h"

#include <array>

#include "ads/CommonAds.h"
#include "progress/Common.h"
#include "screens/GameScene.h"

namespace qm {

namespace {

// Builds the words of each alert and ties them, in one constant table, to the kind's flags and OK
// action. FindAlertKind goes from a kind to its row; MatchAlert goes the other way, calling the
// same wording functions until one reproduces the given title and text.
AlertSays SaysMoreCoin(const AlertAsk&) {
    return {"NEED MORE COIN ?",
            "LET WATCH A QUICK VIDEO TO HAVE +" + std::to_string(Common::COIN_REWARD) +
                " COINS IN REWARD.",
            false, true};
}

AlertSays SaysHint(const AlertAsk& ask) {
    if (!ask.enoughCoin) {
        return {"SORRY !", "THERE IS NOT ENOUGH COIN.", false, false};
    }
    // Reached only when the balance covers a hint, so OK shows only here and not with the refusal
    // above.
    return {"NEED HELP ?",
            "COST +" + std::to_string(Common::COIN_PER_HINT) +
                (ask.gameId == 0 ? " COINS TO REVEAL ONE CIPHER." : " COINS TO REVEAL ONE LETTER."),
            false, true};
}

AlertSays SaysGuide(const AlertAsk& ask) {
    return {"HOW TO PLAY ?",
            ask.gameId == 0
                ? "FILL LETTERS INTO BLANK RECTANGLES TO COMPLETE THE QUOTE. TOUCH ON A "
                  "RECTANGLE TO HIGHLIGHT ALL THE POSSIBILITIES. TO CLEAR THE FILLED "
                  "LETTER, TOUCHING ON IT THEN PRESS THE CLEAR BUTTON."
                : "",
            true, false};
}

AlertSays SaysFault(const AlertAsk& ask) {
    return {"FAULT !", ask.text, true, false};
}

AlertSays SaysGiven(const AlertAsk& ask) {
    return {ask.title, ask.text, true, false};
}

void ActHint() {
    if (GameScene::Inst) {
        GameScene::Inst->ShowHint();
    }
}

void ActMoreCoin() {
    CommonAds::CallReward();
}

// The null acts belong to the rows whose words leave OK hidden.
constexpr std::array<AlertKind, 5> kKinds{{
    {Common::MoreCoin, false, false, false, SaysMoreCoin, ActMoreCoin},
    {Common::Hint, true, false, false, SaysHint, ActHint},
    {Common::Guide, false, false, false, SaysGuide, nullptr},
    {Common::CWAlert, true, false, true, SaysFault, nullptr},
    {Common::CGAlert, true, true, true, SaysGiven, nullptr},
}};

}  // namespace

std::span<const AlertKind> AlertKinds() {
    return kKinds;
}

// The pointer refers into the constant table, so it stays valid and must not be freed.
const AlertKind* FindAlertKind(int kind) {
    for (const AlertKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

// Goes through SaysGiven to get the same label and OK flags as the CGAlert row. A count of 1 takes
// the singular; 3 gives "There are 3 letters filled wrong !".
AlertSays FilledWrongAlert(int wrong) {
    return SaysGiven({0, false, "Sorry !",
                      wrong == 1
                          ? std::string("There is 1 letter filled wrong !")
                          : "There are " + std::to_string(wrong) + " letters filled wrong !"});
}

std::optional<AlertMatch> MatchAlert(const std::string& title, const std::string& text, int wrong) {
    for (const AlertKind& row : kKinds) {
        // This row's function echoes whatever it is given and would match any words, so they are
        // compared with the text for this exact count instead.
        if (row.kind == Common::CGAlert) {
            // The game's one caller-titled alert is the board's.
            const AlertSays s = FilledWrongAlert(wrong);
            if (s.title == title && s.text == text) {
                return AlertMatch{&row, {0, false, title, text}};
            }
            continue;
        }
        // Only the hint's words depend on the balance. Other rows match on the first pass, so
        // their returned ask has enoughCoin false whatever the real balance.
        for (bool enough : {false, true}) {
            const AlertAsk ask{0, enough, title, text};
            const AlertSays s = row.says(ask);
            if (s.title == title && s.text == text) {
                return AlertMatch{&row, ask};
            }
        }
    }
    return std::nullopt;
}

}  // namespace qm
