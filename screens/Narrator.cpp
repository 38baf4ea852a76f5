// Watching the game screen for what a player would be told.
#include "screens/Narrator.h"

#include <array>
#include <cctype>
#include <utility>

#include "board/GameSceneCG.h"
#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"
#include "progress/Coins.h"
#include "screens/GameFace.h"

namespace qm {

namespace {

// Turns changes on the game screen into spoken phrases. Update reads the board, three panels and
// the input capturer every frame, compares them with what the last reading left in the component's
// fields, and passes only the differences to Say. BoardChange words the cell differences by
// letter, PanelWords gathers the texts of a panel that has just come up, and coin changes arrive
// through the watcher that Start registers rather than by polling. The stored readings must be
// updated after the comparison, or a change would be said again on the next frame.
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

std::string Join(std::string a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return a + b;
    }
    return a + " " + b;
}

// The words a panel shows, in tree order: its texts (with their lead-ins), not its buttons.
void PanelWords(const GameObject& o, std::string& out) {
    const auto* a = o.GetComponent<Accessible>();
    // Returning here cuts off the whole subtree, so a button's caption is not read out as part of
    // the panel.
    if (!o.ActiveInHierarchy() || o.GetComponent<Button>() || (a && a->hidden)) {
        return;
    }
    if (const auto* t = o.GetComponent<Text>(); t && !t->text.empty()) {
        // The accessible name serves as a lead-in: a name "Reward" with the text "20" gives
        // "Reward 20".
        out = Join(out, a && !a->name.empty() ? a->name + " " + t->text : t->text);
    }
    for (std::size_t k = 0; k < o.ChildCount(); ++k) {
        PanelWords(*o.Child(k), out);
    }
}

}  // namespace

std::vector<std::string> Narrator::BoardChange(const std::vector<Cell>& before,
                                               const std::vector<Cell>& after) {
    std::vector<std::string> out;
    // A new level (or none yet) is a new board, not a change of it.
    if (before.size() != after.size()) {
        return out;
    }
    // Counts are indexed by the letter as an unsigned char, so 256 entries cover every possible
    // value.
    std::array<std::size_t, 256> filled{}, revealed{};
    std::size_t cleared = 0;
    for (std::size_t k = 0; k < after.size(); ++k) {
        const Cell& a = before[k];
        const Cell& b = after[k];
        if (a == b) {
            continue;
        }
        // Replacing one player letter with another lands here too, so it counts as a fill and not
        // as a clear. Three cells that become 'e' give "E in 3 blanks".
        if (b.state == FilledByPlayer && b.filling) {
            ++filled[static_cast<unsigned char>(Upper(b.filling))];
        } else if (b.state == RevealedByHint && a.state != RevealedByHint) {
            ++revealed[static_cast<unsigned char>(Upper(b.letter))];
        } else if (b.state == Hide && a.state == FilledByPlayer) {
            ++cleared;
        }
    }
    const auto each = [&out](const std::array<std::size_t, 256>& counts, const char* lead,
                             const char* mid) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
            if (counts[c] > 0) {
                out.push_back(lead + std::string(1, static_cast<char>(c)) + mid +
                              Blanks(counts[c]));
            }
        }
    };
    each(filled, "", " in ");
    if (cleared > 0) {
        out.push_back(Blanks(cleared) + " cleared");
    }
    each(revealed, "hint: ", " revealed in ");
    return out;
}

std::string Narrator::CoinChange(int before, int after) {
    // A negative balance before means none has been read yet. Otherwise 130 to 100 gives "30 coins
    // spent, 100 left".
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
    // Read before watching, so the first report is compared with a real balance and not with the
    // initial -1.
    coins_ = Coins::Balance();
    Coins::Watch(*this, [this](int balance) {
        Say(CoinChange(coins_, balance));
        coins_ = balance;
    });
}

void Narrator::Update() {
    Runtime& rt = GetRuntime();
    if (const GameSceneCG* board = GameSceneCG::Inst.Get()) {
        std::vector<Cell>& now = now_;
        now.clear();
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
            // Equal sizes rule out the first reading of a board, so a level that opens already
            // solved is not announced; solved_ keeps the phrase from repeating.
            if (solved && !solved_ && now.size() == cells_.size()) {
                Say(Join("Solved !", board->qouteContentStr));
            }
            solved_ = solved;
            // Swapping hands the old buffer to now_, whose capacity the next frame reuses.
            std::swap(cells_, now);
        }
    }
    // A panel coming up says its words (an alert's "Sorry !", the quotation, the reward).
    if (const GameFace* face = GameFace::Inst.Get()) {
        const Ref<GameObject>* panels[] = {&face->canvasAlert, &face->canvasCG, &face->canvasSS};
        for (std::size_t k = 0; k < shown_.size(); ++k) {
            const bool shown = Shown(*panels[k]);
            if (shown && !shown_[k]) {
                std::string words;
                PanelWords(**panels[k], words);
                Say(std::move(words));
            }
            shown_[k] = shown;
        }
    }
    GameObject* cap = rt.InputCapturer();
    const std::uint64_t capture = cap ? cap->Id() : 0;
    // Ids are compared, so one capturer directly following another is said as an end and then a
    // start.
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
