// The rows of the alert table: more coins, hint, guide and the two error kinds.
#include "screens/AlertKinds.h"

#include <array>
#include <string>

#include "progress/Coins.h"
#include "progress/Common.h"
#include "screens/Alert.h"
#include "screens/GameScene.h"

namespace qm {

namespace {

void SetTitle(Alert& a, const std::string& s) {
    if (a.txtTitle) {
        a.txtTitle->text = s;
    }
}

void ShowText(Text* t, const std::string& s) {
    if (t) {
        t->text = s;
        t->GetGameObject().SetActive(true);
    }
}

void ShowOk(Alert& a) {
    if (a.btnOk) {
        a.btnOk->GetGameObject().SetActive(true);
    }
}

void FillMoreCoin(Alert& a, int) {
    SetTitle(a, "NEED MORE COIN ?");
    ShowText(a.txtContent.Get(), "LET WATCH A QUICK VIDEO TO HAVE +" +
                                     std::to_string(Common::COIN_REWARD) + " COINS IN REWARD.");
    ShowOk(a);
}

void FillHint(Alert& a, int gameId) {
    if (Coins::Balance() >= Common::COIN_PER_HINT) {
        SetTitle(a, "NEED HELP ?");
        ShowText(a.txtContent.Get(), "COST +" + std::to_string(Common::COIN_PER_HINT) +
                                         (gameId == 0 ? " COINS TO REVEAL ONE CIPHER."
                                                      : " COINS TO REVEAL ONE LETTER."));
        ShowOk(a);
    } else {
        SetTitle(a, "SORRY !");
        ShowText(a.txtContent.Get(), "THERE IS NOT ENOUGH COIN.");
    }
}

void FillGuide(Alert& a, int gameId) {
    SetTitle(a, "HOW TO PLAY ?");
    ShowText(a.txtContentFull.Get(),
             gameId == 0 ? "FILL LETTERS INTO BLANK RECTANGLES TO COMPLETE THE QUOTE. TOUCH ON A "
                           "RECTANGLE TO HIGHLIGHT ALL THE POSSIBILITIES. TO CLEAR THE FILLED "
                           "LETTER, TOUCHING ON IT THEN PRESS THE CLEAR BUTTON."
                         : "");
}

void ActHint() {
    if (GameScene::Inst) {
        GameScene::Inst->ShowHint();
    }
}

void ActMoreCoin() {
    Common::CallReward();
}

constexpr std::array<AlertKind, 5> kKinds{{
    {Common::MoreCoin, false, FillMoreCoin, ActMoreCoin},
    {Common::Hint, true, FillHint, ActHint},
    {Common::Guide, false, FillGuide, nullptr},
    {Common::CWAlert, true, nullptr, nullptr},
    {Common::CGAlert, true, nullptr, nullptr},
}};

}  // namespace

std::span<const AlertKind> AlertKinds() {
    return kKinds;
}

const AlertKind* FindAlertKind(int kind) {
    for (const AlertKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

}  // namespace qm
