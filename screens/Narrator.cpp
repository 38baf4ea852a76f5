// Watching the game screen for what a player would be told.
#include "screens/Narrator.h"

#include <cctype>
#include <map>

#include "board/GameSceneCG.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"
#include "progress/Coins.h"
#include "screens/Alert.h"
#include "screens/CGInfo.h"
#include "screens/GameFace.h"
#include "screens/Success.h"

namespace qm {

namespace {

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char First(const CellText& t) {
    return t.empty() ? '\0' : t.view()[0];
}

std::string Blanks(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " blank" : " blanks");
}

bool Shown(const Ref<GameObject>& o) {
    return o && o->ActiveInHierarchy();
}

std::string Words(const Ref<Text>& t) {
    return t && t->GetGameObject().ActiveInHierarchy() ? t->text : std::string();
}

std::string Join(std::string a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return a + b;
    }
    return a + " " + b;
}

}  // namespace

std::vector<std::string> Narrator::BoardChange(const std::vector<Cell>& before,
                                               const std::vector<Cell>& after) {
    std::vector<std::string> out;
    // A new level (or none yet) is a new board, not a change of it.
    if (before.size() != after.size()) {
        return out;
    }
    std::map<char, std::size_t> filled, revealed;
    std::size_t cleared = 0;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const Cell& a = before[k];
        const Cell& b = after[k];
        if (a == b) {
            continue;
        }
        if (b.state == FilledByPlayer && b.filling) {
            ++filled[Upper(b.filling)];
        } else if (b.state == RevealedByHint && a.state != RevealedByHint) {
            ++revealed[Upper(b.letter)];
        } else if (b.state == Hide && a.state == FilledByPlayer) {
            ++cleared;
        }
    }
    for (const auto& [letter, n] : filled) {
        out.push_back(std::string(1, letter) + " in " + Blanks(n));
    }
    if (cleared > 0) {
        out.push_back(Blanks(cleared) + " cleared");
    }
    for (const auto& [letter, n] : revealed) {
        out.push_back("hint: " + std::string(1, letter) + " revealed in " + Blanks(n));
    }
    return out;
}

std::string Narrator::CoinChange(int before, int after) {
    if (before < 0 || before == after) {
        return {};
    }
    const int d = after - before;
    const auto coins = [](int n) { return std::to_string(n) + (n == 1 ? " coin" : " coins"); };
    return d > 0 ? coins(d) + " gained, " + std::to_string(after) + " in all"
                 : coins(-d) + " spent, " + std::to_string(after) + " left";
}

void Narrator::Say(std::string text) {
    GetRuntime().GetAnnouncer().Say(std::move(text));
}

void Narrator::Start() {
    coins_ = Coins::Balance();
    Coins::Watch(*this, [this](int balance) {
        Say(CoinChange(coins_, balance));
        coins_ = balance;
    });
}

void Narrator::Update() {
    Runtime& rt = GetRuntime();
    if (const GameSceneCG* board = GameSceneCG::Inst.Get()) {
        std::vector<Cell> now;
        for (const auto& row : board->letterInfoLst) {
            for (const LetterInfo& c : row) {
                now.push_back({c.bitInfo, First(c.fillingLetter), First(c.letter)});
            }
        }
        if (now != cells_) {
            for (std::string& s : BoardChange(cells_, now)) {
                Say(std::move(s));
            }
            const bool solved = !now.empty() && board->CountUnFilled() == 0 && board->IsAllRight();
            if (solved && !solved_ && now.size() == cells_.size()) {
                Say(Join("Solved !", board->qouteContentStr));
            }
            solved_ = solved;
            cells_ = std::move(now);
        }
    }
    if (const GameFace* face = GameFace::Inst.Get()) {
        const bool alert = Shown(face->canvasAlert);
        if (alert && !alertShown_) {
            if (const auto* a = face->canvasAlert->GetComponent<Alert>()) {
                Say(Join(Words(a->txtTitle), Join(Words(a->txtContent), Words(a->txtContentFull))));
            }
        }
        alertShown_ = alert;
        const bool quote = Shown(face->canvasCG);
        if (quote && !quoteShown_) {
            if (const auto* q = face->canvasCG->GetComponent<CGInfo>()) {
                Say(Join(Words(q->txtContent), Words(q->txtAuthor)));
            }
        }
        quoteShown_ = quote;
        const bool success = Shown(face->canvasSS);
        if (success && !successShown_) {
            if (const auto* w = face->canvasSS->GetComponent<Success>()) {
                Say(Join(Join("WELL DONE !", Words(w->txtContent)),
                         Words(w->txtCoinNum) + " coins"));
            }
        }
        successShown_ = success;
    }
    GameObject* cap = rt.InputCapturer();
    const std::uint64_t capture = cap ? cap->Id() : 0;
    if (capture != capture_) {
        if (capture_ != 0) {
            Say("advert ended");
        }
        if (capture != 0) {
            const Text* title = cap->GetComponentInChildren<Text>();
            Say(Join("advert started:", title ? title->text : std::string()));
        }
        capture_ = capture;
    }
}

}  // namespace qm
