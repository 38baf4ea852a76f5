// The soak player's moves on the real game (presses, taps and waits only) and the checks it
// makes after each of them against its own ledger.
#include "Soak.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameRegistry.h"
#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "progress/Common.h"
#include "puzzle/LetterInfo.h"
#include "puzzle/LevelInfo.h"
#include "puzzle/RandomSource.h"
#include "screens/AlertKinds.h"

#ifndef QM_SOAK_DATA_ROOT
// Plays levels on a headless game by tapping as a player would and compares the game's store with
// a separate ledger. RunSoak builds a Player, whose Run takes the next unfinished level from the
// ledger, makes some random moves in PlayLevel and finishes the board in Solve. A move that should
// change coins or progress books it in the ledger before it calls Step, whose Check then compares
// the two, so a missing booking shows as a fault. LedgerFromStore and CompareStore do the
// comparison on the preferences file without a game.
#define QM_SOAK_DATA_ROOT "data"
#endif

namespace qm {

namespace {

using Kind = DemoAdNetwork::ShowKind;
using json = nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxPrinted = 50;  // faults printed in full; the rest are only counted

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, and
    // bytes above 127 are negative where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Binary mode keeps the line endings as stored. A file that does not open gives an empty string
// here, so ReadLevel probes the path itself first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level file's quotation and its hidden characters in reading order.
struct LevelText {
    std::string content;
    std::vector<std::string> hidden;
};

std::optional<LevelText> ReadLevel(const std::string& path) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        return std::nullopt;
    }
    std::string fault;
    auto info = ParseCheckedLevelText(ReadFile(path), &fault);
    if (!info) {
        return std::nullopt;
    }
    LevelText out{info->content, {}};
    // The walk stops at the shorter of the two lists, so codeStrLst is not indexed past its end.
    for (std::size_t w = 0; w < info->indiLst.size() && w < info->codeStrLst.size(); ++w) {
        ForEachCodePair(info->codeStrLst[w],
                        [&](std::string_view letter, std::string_view state, bool hasState) {
                            // Only a letter with a state piece of 0 counts as hidden; a letter
                            // without a state is passed over. Open depends on the order of this
                            // list when it pairs letters with blank tiles.
                            if (hasState && ParseStatePiece(state) == 0) {
                                out.hidden.emplace_back(letter);
                            }
                            return true;
                        });
    }
    return out;
}

// Reads the peak resident size that Linux reports for the process, in kB. The offset 6 skips the
// label: from "VmHWM:   5120 kB" atol passes over the blanks and stops after the digits, giving
// 5120. The result is -1 where there is no such file or line.
long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux start the peak resident size again from the current one, so
// each printed window shows its own peak and not the highest since the start. Where the file
// cannot be opened, nothing happens.
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One run of the game process's state: a headless game with the demo advert network.
class Session {
  public:
    // Boot runs in the constructor's body, after demo_ has had its null initialiser, so the
    // pointer stored by the lambda is not overwritten. Demo() may be used only once the
    // constructor has finished.
    Session(const SoakOptions& o, std::uint64_t seed) : game_(Options(o, seed)) {
        game_.Boot([this](Runtime& rt, Services& services) {
            RegisterGame(rt);
            demo_ = &InstallDemoAdNetwork(rt, services);
        });
    }
    HeadlessGame& Game() { return game_; }
    DemoAdNetwork& Demo() { return *demo_; }

  private:
    static HeadlessOptions Options(const SoakOptions& o, std::uint64_t seed) {
        HeadlessOptions h;
        h.dataRoot = o.data;
        h.prefsFile = o.prefs;
        h.seed = seed;
        return h;
    }
    HeadlessGame game_;
    // Not owned: it is the network installed for this game's runtime, so it must not be used after
    // the Session is gone.
    DemoAdNetwork* demo_ = nullptr;
};

// A blank tile as the board shows it.
struct Tile {
    // Both the path that Tap looks for and the key in letters_. Select expects the form
    // letter_row_column, such as letter_2_5.
    std::string name;
    // Compared with Hide, FilledByPlayer and RevealedByHint; fill has a meaning for the checks
    // only in the FilledByPlayer state.
    int state = 0;
    std::string fill;
    std::string right;  // from the level file
};

// Keeps the options, the ledger and the report callback by reference, so all three must outlive
// it. The ledger is changed in place, and the caller sees each step's result there.
class Player {
  public:
    // The seed and the generation set up the player's own random source, separate from the one the
    // game is given in Boot, so the number of draws the game makes does not shift the player's
    // sequence.
    Player(const SoakOptions& opts, Ledger& ledger, std::uint64_t generation,
           const StepReport& report)
        : opts_(opts),
          ledger_(ledger),
          report_(report),
          rng_(opts.seed, 0x5eed0000ULL + generation),
          generation_(generation) {}

    void Run() {
        // A negative level count means no practical limit: 1L << 30 is 1,073,741,824. The target
        // is compared with ledger_.levels, so levels the ledger already had at the start count
        // towards it.
        long target = opts_.levels < 0 ? 1L << 30 : opts_.levels;
        long window = ledger_.levels;
        Boot();
        // A total of 1000 faults ends the run as well, including those the ledger already had when
        // it was handed over.
        while (ledger_.levels < target && ledger_.faults < 1000) {
            auto next = ledger_.Next();
            if (!next) {
                break;
            }
            if (!PlayLevel(next->first, next->second)) {
                Fault("the level could not be played to its end; the soak stops");
                break;
            }
            // With --like windows of 100 completed levels, a window starting at 200 is printed as
            // levels 201-300 when the count reaches 300; then the peak and the window both start
            // again.
            if (opts_.memory && ledger_.levels % 100 == 0) {
                std::fprintf(stderr, "soak: levels %ld-%ld: peak RSS %ld kB\n", window + 1,
                             ledger_.levels, PeakRssKb());
                ResetPeakRss();
                window = ledger_.levels;
            }
            // Done only with a preferences file, so the ledger is also checked against what a new
            // game reads back from it. No new game is started after the last level.
            if (opts_.prefs && ledger_.levels < target) {
                Boot();  // the store is reopened: a new game on the same file
            }
        }
        if (opts_.trace && session_) {
            std::fprintf(stderr, "soak: %llu frames in the last game\n",
                         static_cast<unsigned long long>(Rt().FrameCount()));
        }
        // Prints the rest of a window that did not reach a multiple of 100. When the last window
        // ended exactly there, nothing is left to print.
        if (opts_.memory && ledger_.levels > window) {
            std::fprintf(stderr, "soak: levels %ld-%ld: peak RSS %ld kB\n", window + 1,
                         ledger_.levels, PeakRssKb());
        }
    }

  private:
    // ---- the game ----

    HeadlessGame& Game() { return session_->Game(); }
    Runtime& Rt() { return Game().GetRuntime(); }
    Preferences& Prefs() { return Game().Prefs(); }

    void Boot() {
        // The old session is destroyed before the new one is built, so the two never hold the same
        // preferences file at once.
        session_.reset();
        // The level count is part of the game's seed, so each new game after a level gets another
        // one: seed 1, generation 0 and 5 levels give 7919 + 0 + 5 = 7924.
        session_ = std::make_unique<Session>(opts_, opts_.seed * 7919 + generation_ * 104729 +
                                                        static_cast<std::uint64_t>(ledger_.levels));
        where_ = "boot";
        Wait(3.5);  // the splash
        Frame();
        ExpectScene("LevelPackScene");
        Step("boot");
    }

    void Frame() { Game().Frame(); }
    void Wait(double s) { Game().Wait(s); }

    // Several objects can share a path, so the first one active in the hierarchy is taken, and
    // null means that none is. Shown, Tap and TextAt all go through here, so to them a hidden
    // object is the same as a missing one.
    GameObject* Live(std::string_view path) {
        for (GameObject* o : Rt().FindAll(path)) {
            if (o->ActiveInHierarchy()) {
                return o;
            }
        }
        return nullptr;
    }
    bool Shown(std::string_view path) { return Live(path) != nullptr; }

    // A widget gives its screen position itself. Anything else is placed in the world and goes
    // through the camera, so its tap point moves with the zoom and position of the view.
    Vec2 AimPoint(GameObject& o) {
        if (auto* w = o.GetComponent<Widget>()) {
            return w->ScreenPosition();
        }
        return Rt().MainCamera().WorldToScreen(o.WorldPosition());
    }

    // A tap at the centre of the object, as a player's finger; false (a fault) when there is
    // no such object or the tap would land on something else. A button's click comes with the
    // release: when an advert comes up under the finger, the player taps again once it is gone.
    bool Tap(std::string_view path, bool advert = false, int tries = 2) {
        // The advert flag marks a tap on an advert's own controls. Without this test
        // HandleAdverts, which taps AdClose through this method, would call itself without end.
        if (!advert) {
            HandleAdverts();
        }
        GameObject* target = Live(path);
        if (!target) {
            Fault("nothing to press at " + std::string(path));
            return false;
        }
        Vec2 p = AimPoint(*target);
        GameObject* reached = Rt().PressTargetAt(p);
        bool onTarget = false;
        // Accepts a hit on the target itself or on something inside it; the second loop also
        // accepts one of its ancestors. An object outside that line which covers the target makes
        // the tap a fault, and nothing is pressed.
        for (GameObject* r = reached; r && !onTarget; r = r->Parent()) {
            onTarget = r == target;
        }
        for (GameObject* t = target; t && !onTarget; t = t->Parent()) {
            onTarget = t == reached;
        }
        if (!onTarget) {
            Fault("a tap on " + std::string(path) + " lands on " +
                  (reached ? reached->Path() : std::string("nothing")));
            return false;
        }
        // Press and release get a frame each, so the game handles the press before the release is
        // sent.
        Rt().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
        Frame();
        // Read between press and release, while an advert that came between them is still up. With
        // the default of 2 tries a button gets at most two taps, and the second returns true even
        // if it was interrupted too.
        bool swallowed = !advert && session_->Demo().Showing() != Kind::None &&
                         target->GetComponent<Widget>() != nullptr;
        Rt().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
        Frame();
        if (swallowed && tries > 1) {
            return Tap(path, advert, tries - 1);
        }
        return true;
    }

    int Below(int n) {
        // Gives 0 to n - 1. For an n of 0 or 1 it gives 0 without drawing, so a caller that
        // indexes a list with the result must first make sure the list is not empty.
        return n <= 1 ? 0 : static_cast<int>(rng_.Below(static_cast<std::uint32_t>(n)));
    }
    // Chance(30) is true for the draws 0 to 29 out of 0 to 99, so 0 never happens and 100 always
    // does.
    bool Chance(int percent) { return Below(100) < percent; }

    json Sections() { return Rt().GetStateHooks().Sections(); }
    // Seconds until the waiting timed action with this label runs, or -1 when none waits.
    double SecondsToAction(std::string_view label) {
        for (const PendingAction& a : Rt().PendingActions()) {
            if (a.label == label) {
                return a.dueTime - Rt().Time();
            }
        }
        return -1;
    }
    bool TouchAllowed() {
        json s = Sections();
        // A state without a touchAllowed section counts as locked.
        return s.contains("touchAllowed") && s["touchAllowed"].get<bool>();
    }
    std::string TextAt(std::string_view path) {
        GameObject* o = Live(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
    // The words on the alert panel, read as the table's rows say them.
    std::optional<AlertMatch> ShownAlert() {
        if (!Shown("canvasAlert/txtTitle")) {
            return std::nullopt;
        }
        // The content is in one of two text objects; txtContentFull is read whenever txtContent is
        // hidden. Check reads the words in the same way for its fault lines.
        return MatchAlert(TextAt("canvasAlert/txtTitle"),
                          Shown("canvasAlert/txtContent") ? TextAt("canvasAlert/txtContent")
                                                          : TextAt("canvasAlert/txtContentFull"),
                          WrongCells());
    }
    // Whether the panel shows this kind (for the hint, its offer or its refusal).
    bool IsAlert(int kind, bool enoughCoin) {
        const std::optional<AlertMatch> m = ShownAlert();
        // The coin condition is looked at only for the hint, whose one kind covers both answers.
        // For any other kind, such as MoreCoin, it makes no difference which value the caller
        // passes.
        return m && m->row->kind == kind &&
               (kind != Common::Hint || m->ask.enoughCoin == enoughCoin);
    }

    void ExpectScene(const std::string& name) {
        // A wrong scene is only recorded. The caller goes on, and must test the scene itself if it
        // cannot continue, as Open does.
        if (Rt().CurrentSceneName() != name) {
            Fault("on scene " + Rt().CurrentSceneName() + ", expected " + name);
        }
    }

    void Fault(const std::string& what) {
        // Every fault is counted, also when it is no longer printed. pack_ is -1 until the first
        // level and prints as "-"; level_ counts from 0, so 4 prints as level 5.
        ++ledger_.faults;
        if (ledger_.faults <= kMaxPrinted) {
            std::fprintf(stderr, "soak fault: %s level %d, step %ld (%s): %s\n",
                         pack_ >= 0
                             ? std::string(kPacks[static_cast<std::size_t>(pack_)].name).c_str()
                             : "-",
                         level_ + 1, ledger_.steps, where_.c_str(), what.c_str());
        }
    }

    // ---- checks ----

    void Step(const char* what) {
        // Set before the checks, so a fault they find names this step.
        where_ = what;
        ++ledger_.steps;
        if (opts_.trace) {
            std::fprintf(stderr,
                         "soak step %ld: %s level %d: %s (%s, touch %s, %lld coins, %d blank, %d "
                         "wrong%s)\n",
                         ledger_.steps,
                         pack_ >= 0
                             ? std::string(kPacks[static_cast<std::size_t>(pack_)].name).c_str()
                             : "-",
                         level_ + 1, what, Rt().CurrentSceneName().c_str(),
                         TouchAllowed() ? "allowed" : "locked", ledger_.coins, Count(Hide),
                         WrongCells(), Shown("canvasAlert") ? ", alert" : "");
        }
        Check();
        // Comes last, so the callback receives the ledger with this step and its faults already
        // counted.
        if (report_) {
            report_(ledger_);
        }
    }

    void Check() {
        long long coins = Prefs().GetInt(Common::KEY_TOTAL_COIN);
        if (coins != ledger_.coins) {
            Fault("the store holds " + std::to_string(coins) + " coins, the ledger " +
                  std::to_string(ledger_.coins));
            ledger_.coins = coins;  // one fault for one difference
        }
        if (coins < 0) {
            Fault("negative balance " + std::to_string(coins));
        }
        for (std::size_t p = 0; p < kPacks.size(); ++p) {
            int g = 0, pi = static_cast<int>(p);
            int level = Prefs().GetInt(Common::GetKeyCurrLevel(g, pi));
            // A stored value other than 1 counts as not done. LedgerFromStore reads the mark in
            // the same way, and the two must stay alike.
            int done = Prefs().GetInt(Common::GetKeyPackDoneAll(g, pi)) == 1 ? 1 : 0;
            if (level != ledger_.level[p] || done != ledger_.done[p]) {
                Fault(std::string(kPacks[p].name) + " stored at level " + std::to_string(level) +
                      (done ? " (done)" : "") + ", the ledger has " +
                      std::to_string(ledger_.level[p]) + (ledger_.done[p] ? " (done)" : ""));
                // After a mismatch the ledger takes over the store's values, so Next goes on from
                // the level the game itself has stored.
                ledger_.level[p] = level;
                ledger_.done[p] = done;
            }
        }
        // Below the error level, lines are recognised by their wording alone: one phrase anywhere
        // in the line, and two that must stand at its start, which is what rfind with position 0
        // tests. If the game's messages are reworded, these texts must follow, or the faults go
        // unnoticed.
        for (const LogLine& line : Game().Logs().TakeNew()) {
            if (line.level == LogLevel::Error) {
                Fault("error line: " + line.text);
            } else if (line.text.find("cannot be played") != std::string::npos ||
                       line.text.rfind("Level file", 0) == 0 ||
                       line.text.rfind("Break. Abnormal", 0) == 0) {
                Fault("level fault line: " + line.text);
            }
        }
        if (Shown("canvasAlert/txtTitle")) {
            const std::string title = TextAt("canvasAlert/txtTitle");
            const std::string content = Shown("canvasAlert/txtContent")
                                            ? TextAt("canvasAlert/txtContent")
                                            : TextAt("canvasAlert/txtContentFull");
            const std::optional<AlertMatch> m = ShownAlert();
            // Judged by the ledger's coins, which were brought in line with the store at the top
            // of this method. A balance equal to the price is enough.
            const bool affordable = ledger_.coins >= Common::COIN_PER_HINT;
            if (!m) {
                Fault("an alert no row of the table says: \"" + title + "\" / \"" + content + "\"");
            } else if (m->row->kind == Common::Hint && m->ask.enoughCoin != affordable) {
                Fault(std::string("a hint ") + (affordable ? "refused" : "offered") + " with " +
                      std::to_string(ledger_.coins) + " coins");
            } else if (Shown("canvasAlert/btnOk") != m->row->says(m->ask).ok) {
                Fault("alert \"" + title + "\" with OK " +
                      (Shown("canvasAlert/btnOk") ? "shown" : "hidden"));
            }
        }
        // The buttons are read only while the pack list is visible, which one of them stands for.
        // For a pack of 20 levels, a stored level of 3 must read 3/20, and a finished pack 20/20.
        if (Rt().CurrentSceneName() == "LevelPackScene" && Shown("btnPack_MAVREN")) {
            for (std::size_t p = 0; p < kPacks.size(); ++p) {
                std::string name(kPacks[p].name);
                int n = kPacks[p].levels;
                std::string expected =
                    ledger_.done[p] ? std::to_string(n) + "/" + std::to_string(n)
                                    : std::to_string(ledger_.level[p]) + "/" + std::to_string(n);
                std::string shown = TextAt("btnPack_" + name + "/txtDone");
                if (shown != expected) {
                    Fault("the " + name + " button reads " + shown + ", not " + expected);
                }
            }
        }
    }

    // ---- the board ----

    std::vector<Tile> Tiles() {
        std::vector<Tile> out;
        json s = Sections();
        // Without a board section the list is empty, and then WrongCells and Count give 0 as well.
        // Two zero counts alone therefore do not prove a solved board, and Solve also tests that
        // there are tiles.
        if (!s.contains("board")) {
            return out;
        }
        for (const auto& c : s["board"]["cells"]) {
            if (!c.contains("tile")) {
                continue;
            }
            std::string name = c["tile"];
            auto it = letters_.find(name);
            // letters_ holds only the tiles that were blank when Open read the board, so the
            // letters that were printed from the start are left out.
            if (it == letters_.end()) {
                continue;
            }
            out.push_back(
                {name, c["bitInfo"].get<int>(), c["fillingLetter"].get<std::string>(), it->second});
        }
        return out;
    }
    static bool Right(const Tile& t) {
        // A letter shown by a hint counts as right without a comparison. The player's letter is
        // compared without regard to case, and a tile still hidden is not right.
        return t.state == RevealedByHint ||
               (t.state == FilledByPlayer && Lower(t.fill) == Lower(t.right));
    }
    int WrongCells() {
        int n = 0;
        for (const Tile& t : Tiles()) {
            // Blank tiles are not wrong, so a full and correct board needs both this count and
            // Count(Hide) to be 0.
            n += t.state == FilledByPlayer && Lower(t.fill) != Lower(t.right) ? 1 : 0;
        }
        return n;
    }
    int Count(int state) {
        int n = 0;
        for (const Tile& t : Tiles()) {
            n += t.state == state ? 1 : 0;
        }
        return n;
    }

    // The offered options' letters (as named), after a tile was selected.
    std::vector<std::string> Options() {
        std::vector<std::string> out;
        GameObject* bar = Live("optFrame");
        for (std::size_t k = 0; bar && k < bar->ChildCount(); ++k) {
            GameObject* b = bar->Child(k);
            const std::string& n = b->Name();
            // An option's name, such as letter_A, has 8 characters: the 7 of the prefix and one
            // for the letter, which substr(7) takes out. Other children of the bar are passed
            // over.
            if (b->ActiveInHierarchy() && n.rfind("letter_", 0) == 0 && n.size() == 8) {
                out.push_back(n.substr(7));
            }
        }
        return out;
    }

    // The selected cell as "row_column", or empty.
    std::string Selected() {
        json s = Sections();
        if (!s.contains("board")) {
            return {};
        }
        const auto& sel = s["board"]["selected"];
        int i = sel[0].get<int>(), j = sel[1].get<int>();
        // A negative row or column means that nothing is selected. Row 2 and column 5 give "2_5",
        // which Select turns into a tile name by putting "letter_" in front.
        return i < 0 || j < 0 ? std::string() : std::to_string(i) + "_" + std::to_string(j);
    }

    // Taps the tile until it is the selected one (a tap on the selected tile drops it).
    bool Select(const Tile& t) {
        // Two tries are enough: if the tile was already selected, the first tap drops it and the
        // second selects it again.
        for (int tries = 0; tries < 2; ++tries) {
            if (!Tap(t.name)) {
                return false;
            }
            if ("letter_" + Selected() == t.name) {
                return true;
            }
        }
        Fault("a tap on " + t.name + " does not select it (touch " +
              (TouchAllowed() ? "allowed" : "locked") + ", selected " + Selected() + ")");
        return false;
    }

    // Selects the tile and picks an option: the right one, or a wrong one.
    bool Fill(const Tile& t, bool right) {
        if (!Select(t)) {
            return false;
        }
        std::vector<std::string> offered = Options();
        std::vector<std::string> wrong;
        std::string match;
        for (const auto& o : offered) {
            if (Lower(o) == Lower(t.right)) {
                match = o;
            } else {
                wrong.push_back(o);
            }
        }
        // The game must offer exactly 16 options with the right letter among them, whichever
        // letter is going to be picked. Otherwise nothing is picked and the caller gets false.
        if (offered.size() != 16 || match.empty()) {
            Fault("the options for " + t.name + " (" + t.right + ") are " +
                  std::to_string(offered.size()) +
                  (match.empty() ? ", without the right one" : ""));
            return false;
        }
        // The test for an empty list is needed because Below(0) gives 0, which would index a list
        // without elements.
        const std::string& pick =
            right || wrong.empty()
                ? match
                : wrong[static_cast<std::size_t>(Below(static_cast<int>(wrong.size())))];
        if (!Tap("optFrame/letter_" + pick)) {
            return false;
        }
        Frame();
        if (Count(Hide) == 0) {
            Wait(Common::TIME_SWITCH);  // a full board with a wrong letter says so after this
            Frame();
        }
        return true;
    }

    bool Open(int pack, int level) {
        std::string name(kPacks[static_cast<std::size_t>(pack)].name);
        if (!Tap("btnPack_" + name)) {
            return false;
        }
        Wait(Common::TIME_SCENE_TRANSITION);
        Frame();
        ExpectScene("GameScene");
        if (Rt().CurrentSceneName() != "GameScene") {
            return false;
        }
        // The guide does not come up at every opening, so it is closed only when shown, through
        // either of its two buttons. It has to be gone before the first tile is tapped.
        if (Shown("canvasCG_GuideHandGuesture/btnIknow")) {
            Tap(Chance(50) ? "canvasCG_GuideHandGuesture/btnIknow"
                           : "canvasCG_GuideHandGuesture/btnClose");
            Wait(Common::TIME_SWITCH);
            Frame();
        }
        Step("open");  // the game's own word on the level first (a refused file says so)
        std::string file =
            opts_.data + "/Data/CG/" + name + "/lst_" + std::to_string(level) + ".txt";
        auto text = ReadLevel(file);
        if (!text) {
            Fault("cannot read the level file " + file);
            return false;
        }
        content_ = text->content;
        // The k-th blank tile in reading order hides the k-th hidden character of the file.
        letters_.clear();
        json s = Sections();
        std::size_t k = 0;
        bool bad = false;
        for (const auto& c : s["board"]["cells"]) {
            if (!c.contains("tile") || c["bitInfo"].get<int>() != Hide) {
                continue;
            }
            // Stops at the first blank that the file has no letter for or has another letter for.
            if (k >= text->hidden.size() || c["letter"].get<std::string>() != text->hidden[k]) {
                bad = true;
                break;
            }
            letters_[c["tile"].get<std::string>()] = text->hidden[k++];
        }
        // The count catches the opposite case from the loop, a hidden letter in the file with no
        // blank left for it. A board without any blank is refused too, since there would be
        // nothing to solve.
        if (bad || k != text->hidden.size() || k == 0) {
            Fault("the board's blanks are not the file's hidden letters (" + std::to_string(k) +
                  " of " + std::to_string(text->hidden.size()) + ")");
            return false;
        }
        std::string title = TextAt("txtLevel");
        // Levels are stored from 0 and shown from 1, so level 4 must read "LEVEL 5". A wrong
        // heading is recorded as a fault, but the level is still played.
        if (title != "LEVEL " + std::to_string(level + 1) || TextAt("txtDetail") != name) {
            Fault("the game screen reads " + title + " / " + TextAt("txtDetail"));
        }
        return true;
    }

    // ---- interruptions ----

    // Waits out what the advert on screen counts down (its close control, or its video).
    void WaitForAdvert() {
        json s = Sections();
        // Half a second is used when the section or its value is missing. The clamp keeps one wait
        // between 0 and 10 seconds, whatever the advert reports, so loops that call this a limited
        // number of times come to an end.
        double left = s.contains("adsDemo") ? s["adsDemo"].value("secondsLeft", 0.5) : 0.5;
        Wait(std::clamp(left, 0.0, 10.0));
        Frame();
    }

    void HandleAdverts() {
        // Each round closes an advert or waits for it. The limit of 40 rounds turns an advert that
        // never goes away into the fault below instead of a soak that hangs.
        for (int guard = 0; guard < 40 && session_->Demo().Showing() != Kind::None; ++guard) {
            // WatchVideo handles the video it asked for itself, so a video found here was not
            // requested. AdSkip is preferred while it is shown, since the ledger has no booking
            // for a reward from such a video.
            if (session_->Demo().Showing() != Kind::Interstitial) {
                Fault("a video shows that nobody asked for");
                if (Shown("AdSkip")) {
                    Tap("AdSkip", true);
                } else {
                    Tap("AdClose", true);
                }
                Wait(Common::TIME_SWITCH);
                continue;
            }
            GameObject* close = Live("AdClose");
            // The close control can be on screen before it may be pressed. Until it is
            // interactable, the countdown is waited out instead of tapping in vain.
            if (close && close->GetComponent<Button>()->interactable) {
                Tap("AdClose", true);
                Frame();
            } else {
                WaitForAdvert();
            }
        }
        if (session_->Demo().Showing() != Kind::None) {
            Fault("an advert that does not close");
        }
    }

    // An alert that came by itself (a full board with wrong letters): read and closed.
    void HandleAlert() {
        // Adverts are closed first, as they may lie over the alert. With no alert shown the rest
        // does nothing, so this can be called before any move.
        HandleAdverts();
        if (Shown("canvasAlert/btnClose")) {
            if (opts_.trace) {
                std::fprintf(stderr, "soak: closing the alert \"%s\"\n",
                             TextAt("canvasAlert/txtTitle").c_str());
            }
            Tap("canvasAlert/btnClose");
            Wait(Common::TIME_SWITCH);
            Frame();
            Step("alert closed");
        }
    }

    // ---- careless moves on the game screen ----

    bool OpenControl() {
        if (!Tap("botFrame/btnControl")) {
            return false;
        }
        Wait(0.1);
        Frame();
        if (!Shown("canvasControl/btnClose")) {
            Fault("the control panel did not open");
            return false;
        }
        return true;
    }

    void WrongFill() {
        auto tiles = Tiles();
        std::vector<Tile> open;
        for (const auto& t : tiles) {
            // Tiles shown by a hint are left out. A tile that the player already filled correctly
            // can be picked, so this move may also undo progress.
            if (t.state == Hide || t.state == FilledByPlayer) {
                open.push_back(t);
            }
        }
        if (!open.empty() &&
            Fill(open[static_cast<std::size_t>(Below(static_cast<int>(open.size())))], false)) {
            Step("wrong fill");
        }
    }

    void RightFill() {
        std::vector<Tile> open;
        for (const auto& t : Tiles()) {
            if (!Right(t)) {
                open.push_back(t);
            }
        }
        // Never the last group: the careless part leaves the solving to the end.
        std::map<std::string, int> groups;
        // The unfinished tiles are grouped by letter, ignoring case. With A, A and B open there
        // are two groups and the move goes ahead; with only A left it does nothing.
        for (const auto& t : open) {
            groups[Lower(t.right)]++;
        }
        if (groups.size() > 1 &&
            Fill(open[static_cast<std::size_t>(Below(static_cast<int>(open.size())))], true)) {
            Step("right fill");
        }
    }

    void Overwrite() {
        std::vector<Tile> filled;
        for (const auto& t : Tiles()) {
            if (t.state == FilledByPlayer) {
                filled.push_back(t);
            }
        }
        // The new letter is the right one in about 30 of 100 cases and a wrong one otherwise, so
        // correct tiles get spoiled and wrong ones mended.
        if (!filled.empty() &&
            Fill(filled[static_cast<std::size_t>(Below(static_cast<int>(filled.size())))],
                 Chance(30))) {
            Step("overwrite");
        }
    }

    void Deselect() {
        auto tiles = Tiles();
        for (const auto& t : tiles) {
            if (t.state == Hide || t.state == FilledByPlayer) {
                // Select leaves the tile selected, so one more tap must drop it. Only the first
                // tile that can be selected is tried.
                if (Select(t) && Tap(t.name)) {
                    if (!Selected().empty()) {
                        Fault("a second tap on " + t.name + " keeps it selected");
                    }
                    Step("select and drop");
                }
                return;
            }
        }
    }

    void ClearGroup() {
        std::vector<Tile> filled;
        for (const auto& t : Tiles()) {
            if (t.state == FilledByPlayer) {
                filled.push_back(t);
            }
        }
        if (filled.empty()) {
            return;
        }
        const Tile t = filled[static_cast<std::size_t>(Below(static_cast<int>(filled.size())))];
        if (!Select(t)) {
            return;
        }
        bool viaPanel = Chance(30);
        if (viaPanel) {
            // The control panel keeps the selection: its clear clears the selected letter.
            if (!OpenControl() || !Tap("canvasControl/btnClear")) {
                return;
            }
            Wait(0.1);
        } else if (!Tap("botFrame/btnClear")) {
            return;
        }
        Wait(Common::TIME_SWITCH);
        Frame();
        // A clear must empty every tile the player filled that hides the same letter, not just the
        // selected one. Letters shown by a hint are not looked at.
        for (const auto& after : Tiles()) {
            if (Lower(after.right) == Lower(t.right) && after.state == FilledByPlayer) {
                Fault("clearing " + t.name + " left " + after.name + " filled");
                break;
            }
        }
        Step(viaPanel ? "clear from the panel" : "clear");
    }

    // Opens the hint alert from the frame's button or the control panel.
    bool OpenHintAlert() {
        if (Chance(50)) {
            if (!Tap("botFrame/btnHint")) {
                return false;
            }
        } else if (!OpenControl() || !Tap("canvasControl/btnHint")) {
            return false;
        } else {
            Wait(0.1);
        }
        Wait(Common::TIME_SWITCH);
        Frame();
        HandleAdverts();
        if (!Shown("canvasAlert/txtTitle")) {
            Fault("no hint alert");
            return false;
        }
        return true;
    }

    // Buys a hint (with a tile selected or not); sometimes leaves the screen during its wait.
    // Returns false when the player left the game screen.
    bool BuyHint() {
        auto tiles = Tiles();
        if (Chance(40)) {
            for (const auto& t : tiles) {
                if (t.state == Hide || t.state == FilledByPlayer) {
                    Select(t);
                    break;
                }
            }
        }
        // Both counts are taken before the alert opens, because the reveal changes them. They
        // decide later whether the hint had to be paid and whether it showed anything.
        int unfilledBefore = Count(Hide);
        int revealedBefore = Count(RevealedByHint);
        if (!OpenHintAlert()) {
            return true;
        }
        if (!IsAlert(Common::Hint, true) || !Tap("canvasAlert/btnOk")) {
            Fault("the hint could not be bought with " + std::to_string(ledger_.coins) + " coins");
            return true;
        }
        // About 10 of 100 bought hints take this branch. The branch that leaves the screen gets 8
        // of 100 of the remaining 90, so about 7, and the others simply wait for the reveal.
        if (Chance(10)) {
            // A second hint alert within the wait: the balance it reads is without the first
            // hint's price, which the store pays only at the reveal. Closed again without a step,
            // since the ledger settles after the reveal.
            Wait(Common::TIME_SWITCH + 2 * kFrame);
            HandleAdverts();
            // More than half a second must be left, so the reveal does not come while the second
            // alert is being opened. SecondsToAction gives -1 when no reveal is waiting, which
            // fails the test as well.
            if (SecondsToAction("ShowHint") > 0.5 && OpenHintAlert()) {
                // The ledger still contains the first hint's price, so two prices are needed. If a
                // hint cost 50, 99 coins would have to be refused and 100 offered.
                const bool affordable =
                    ledger_.coins - Common::COIN_PER_HINT >= Common::COIN_PER_HINT;
                if (!IsAlert(Common::Hint, affordable)) {
                    Fault(std::string("a second hint within the wait ") +
                          (affordable ? "refused" : "offered") + " with " +
                          std::to_string(ledger_.coins) + " coins, " +
                          std::to_string(Common::COIN_PER_HINT) + " of them held");
                }
                if (Shown("canvasAlert/btnClose")) {
                    Tap("canvasAlert/btnClose");
                    Wait(Common::TIME_SWITCH);
                }
            }
        } else if (Chance(8)) {
            // Gone before the letter shows: nothing shown, nothing paid. Only when the screen
            // goes before the reveal is due (an advert may have taken the time meanwhile).
            Wait(Common::TIME_SWITCH + 2 * kFrame);
            HandleAdverts();
            // The reveal must be further away than the scene change plus 0.1 seconds. Otherwise
            // the hint could be paid on the way out, while this path books nothing, and Check
            // would find a difference.
            if (SecondsToAction("ShowHint") > Common::TIME_SCENE_TRANSITION + 0.1 &&
                Tap("topFrame/btnBack")) {
                Wait(Common::TIME_SCENE_TRANSITION);
                Frame();
                ExpectScene("LevelPackScene");
                Step("hint left behind");
                return false;
            }
        }
        Wait(Common::TIME_SWITCH + 1.0);
        Frame();
        HandleAdverts();
        int revealed = Count(RevealedByHint) - revealedBefore;
        // A hint costs coins only when blanks were left before it. A board filled up with wrong
        // letters has none, so there the hint must show nothing and cost nothing.
        bool paid = unfilledBefore > 0;
        if (paid) {
            ledger_.coins -= Common::COIN_PER_HINT;
            ++ledger_.hints;
        }
        // The ledger was booked by the rule and not by what the board did, so this comparison
        // finds both a charge that showed nothing and a letter that was shown for free.
        if (paid != (revealed > 0)) {
            Fault(std::string("a hint ") + (paid ? "revealed nothing" : "revealed a letter") +
                  " with " + std::to_string(unfilledBefore) + " blanks unfilled");
        }
        Step(paid ? "hint" : "hint with nothing to reveal");
        return true;
    }

    void RefusedHint() {
        if (!OpenHintAlert()) {
            return;
        }
        // PlayLevel comes here only when the ledger's coins are below the price, so an offer is a
        // fault.
        if (!IsAlert(Common::Hint, false)) {
            Fault("a hint offered with " + std::to_string(ledger_.coins) + " coins");
        }
        Step("hint refused");
        HandleAlert();
    }

    // More coins: the alert, OK, then the video watched to the end or skipped.
    void WatchVideo() {
        if (Chance(50)) {
            if (!Tap("topFrame/btnMoreCoin")) {
                return;
            }
        } else {
            if (!OpenControl() || !Tap("canvasControl/btnMoreCoin")) {
                return;
            }
            Wait(0.1);
        }
        Wait(Common::TIME_SWITCH);
        Frame();
        HandleAdverts();
        if (!IsAlert(Common::MoreCoin, false) || !Tap("canvasAlert/btnOk")) {
            Fault("no more-coin alert to accept");
            HandleAlert();
            return;
        }
        Wait(Common::TIME_SWITCH);
        Frame();
        // What is on screen now decides the outcome: nothing, an interstitial in front, or the
        // video itself. Only a video watched until its close control is tapped adds coins to the
        // ledger.
        Kind kind = session_->Demo().Showing();
        if (kind == Kind::None) {
            // Nothing loaded: the alert stays and says so in the log.
            Step("no video to watch");
            HandleAlert();
            return;
        }
        if (kind == Kind::Interstitial) {
            // The opening's interstitial came first: the video cannot show over it.
            HandleAdverts();
            Step("video lost to an interstitial");
            HandleAlert();
            return;
        }
        if (Chance(15)) {
            // Lets 0 to 59 frames pass, so the skip comes within the first second. Nothing is
            // booked for it, and the next Step finds a fault if the store was paid all the same.
            Wait(Below(60) * kFrame);
            Tap("AdSkip", true);
            Wait(Common::TIME_SWITCH);
            Frame();
            Step("video skipped");
            HandleAlert();
            return;
        }
        // AdClose marks the end of the video. If it has not appeared after 40 waits, the tap below
        // records the fault and nothing is booked.
        for (int guard = 0; guard < 40 && !Shown("AdClose"); ++guard) {
            WaitForAdvert();
        }
        if (!Tap("AdClose", true)) {
            return;
        }
        Wait(Common::TIME_SWITCH);
        Frame();
        ledger_.coins += Common::COIN_REWARD;
        ledger_.earned += Common::COIN_REWARD;
        ++ledger_.rewards;
        if (Shown("canvasAlert/btnClose")) {
            Fault("the more-coin alert stays after the reward");
        }
        Step("video watched");
    }

    void LeaveAndReturn(int pack, int level) {
        if (Chance(50)) {
            if (!Tap("topFrame/btnBack")) {
                return;
            }
            Wait(Common::TIME_SCENE_TRANSITION);
        } else {
            if (!OpenControl() || !Tap("canvasControl/btnHome")) {
                return;
            }
            Wait(0.1);
        }
        Frame();
        ExpectScene("LevelPackScene");
        Step("left the level");
        // Open also fills letters_ again from the file and the newly built board. PlayLevel tests
        // the scene after this move before it goes on.
        Open(pack, level);
    }

    void Restart() {
        if (!OpenControl() || !Tap("canvasControl/btnReset")) {
            return;
        }
        Wait(0.1);
        Frame();
        Frame();
        ExpectScene("GameScene");
        // letters_ is kept over the restart, so these counts and the moves after them depend on
        // the new board using the same tile names as before.
        if (Count(FilledByPlayer) != 0 || Count(RevealedByHint) != 0) {
            Fault("a restarted level keeps its fills");
        }
        Step("restart");
    }

    void Gestures() {
        const Vec2 c{static_cast<float>(Rt().ScreenWidth()) / 2,
                     static_cast<float>(Rt().ScreenHeight()) / 2};
        // Puts the names, states and letters of the tiles into one string, so the board before and
        // after the gesture can be compared in one go.
        auto cells = [this] {
            std::string out;
            for (const Tile& t : Tiles()) {
                out += t.name + ":" + std::to_string(t.state) + t.fill + " ";
            }
            return out;
        };
        std::string before = cells();
        HandleAdverts();
        switch (Below(3)) {
            case 0:
                Game().Pinch(c, 100, 260, 0.2);
                break;
            case 1:
                Rt().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, c));
                Rt().PushEvent(InputEvent::WheelAt(c, {0, 2}, kModCtrl));
                Frame();
                break;
            default:
                Game().Pinch(c, 300, 120, 0.2);
                break;
        }
        // Back to the whole board before anything is tapped: the view size the game starts with.
        // An advert that comes up meanwhile takes the rest of the gesture: then once more.
        Camera& cam = Rt().MainCamera();
        auto zoomed = [&] {
            // The starting view size is taken as the screen height divided by 200, so 1920 pixels
            // give 9.6. The tolerance of 0.001 allows for float rounding.
            return std::abs(cam.orthographicSize -
                            static_cast<float>(Rt().ScreenHeight()) / 200.0f) > 1e-3f;
        };
        for (int tries = 0; tries < 3 && zoomed(); ++tries) {
            HandleAdverts();
            Game().Pinch(c, 600, 100, 0.5);
        }
        // The position is compared without a tolerance, so coming back to the whole board has to
        // set it to exactly 0, not just close to it.
        if (zoomed() || cam.position.x != 0 || cam.position.y != 0) {
            Fault("the board view did not come back to the whole board: size " +
                  std::to_string(cam.orthographicSize) + " at " + std::to_string(cam.position.x) +
                  ", " + std::to_string(cam.position.y));
        }
        if (cells() != before) {
            Fault("a pinch changed the board");
        }
        Wait(0.35);  // no double tap with what follows
        Step("pinch");
    }

    void HowToPlay() {
        if (!OpenControl() || !Tap("canvasControl/btnHowToPlay")) {
            return;
        }
        Wait(0.1);
        Frame();
        if (!Shown("canvasCG_GuideHandGuesture/btnClose")) {
            Fault("no guide");
            return;
        }
        Tap("canvasCG_GuideHandGuesture/btnClose");
        Wait(Common::TIME_SWITCH);
        Frame();
        Step("guide");
    }

    // ---- one level ----

    bool PlayLevel(int pack, int level) {
        // Set before anything else, because Step and Fault print them and the board has to be
        // named correctly from the first tap.
        pack_ = pack;
        level_ = level;
        ExpectScene("LevelPackScene");
        if (Chance(3)) {
            // A pack already done does not open.
            for (std::size_t p = 0; p < kPacks.size(); ++p) {
                // Only the first finished pack is pressed, and while none is finished nothing
                // happens. The press must leave the player on the pack list.
                if (ledger_.done[p]) {
                    Tap("btnPack_" + std::string(kPacks[p].name));
                    Wait(Common::TIME_SCENE_TRANSITION);
                    Frame();
                    ExpectScene("LevelPackScene");
                    Step("done pack pressed");
                    break;
                }
            }
        }
        if (!Open(pack, level)) {
            return false;
        }
        // Makes 0 to 6 careless moves before the solving. A move that finds nothing to work on
        // still uses up one of them.
        int moves = Below(7);
        for (int m = 0; m < moves; ++m) {
            HandleAlert();
            if (Rt().CurrentSceneName() != "GameScene") {
                return false;
            }
            if (Count(Hide) == 0 && WrongCells() == 0) {
                break;  // a hint showed the last letter
            }
            // The limits share out 100 draws: 22 wrong fills, 15 right fills, 10 overwrites, 5
            // deselections, 8 clears, 12 hints, 10 videos, 5 returns, 4 restarts, 6 gestures and 3
            // guides. They must keep rising when a move is added, or a later branch is never
            // reached.
            int roll = Below(100);
            if (roll < 22) {
                WrongFill();
            } else if (roll < 37) {
                RightFill();
            } else if (roll < 47) {
                Overwrite();
            } else if (roll < 52) {
                Deselect();
            } else if (roll < 60) {
                ClearGroup();
            } else if (roll < 72) {
                if (ledger_.coins >= Common::COIN_PER_HINT) {
                    // BuyHint gives false after leaving the screen, so the level has to be opened
                    // again before the next move.
                    if (!BuyHint() && !Open(pack, level)) {
                        return false;
                    }
                } else if (Chance(25)) {
                    RefusedHint();
                }
            } else if (roll < 82) {
                WatchVideo();
            } else if (roll < 87) {
                LeaveAndReturn(pack, level);
            } else if (roll < 91) {
                Restart();
            } else if (roll < 97) {
                Gestures();
            } else {
                HowToPlay();
            }
            // Tested after the move as well, because Solve needs the board and can follow straight
            // after the last move.
            if (Rt().CurrentSceneName() != "GameScene") {
                return false;
            }
        }
        return Solve(pack, level);
    }

    bool Solve(int pack, int level) {
        bool wrongLast = Chance(10);
        // The open tiles are read again from the board in each round. The limit of 200 ends a
        // board on which the fills have no lasting effect, and the test after the loop then
        // reports it.
        for (int guard = 0; guard < 200; ++guard) {
            HandleAlert();
            std::vector<Tile> open;
            for (const auto& t : Tiles()) {
                if (!Right(t)) {
                    open.push_back(t);
                }
            }
            if (open.empty()) {
                break;
            }
            std::map<std::string, int> groups;
            for (const auto& t : open) {
                groups[Lower(t.right)]++;
            }
            // Sometimes the last letter goes in wrong first: the board is full and says so.
            bool right = !(wrongLast && groups.size() == 1 && Count(Hide) > 0);
            if (!right) {
                // Cleared after one use, so the wrong last letter is tried at most once in a level
                // and the following rounds fill it correctly.
                wrongLast = false;
            }
            if (!Fill(open.front(), right)) {
                return false;
            }
            if (!right) {
                Wait(Common::TIME_SWITCH);
                Frame();
                // The alert is required only when the wrong letter really filled the board; while
                // a blank is left none is expected.
                if (Count(Hide) == 0 && !Shown("canvasAlert/btnClose")) {
                    Fault("a full board with a wrong letter shows no alert");
                }
                Step("full board, one letter wrong");
            }
        }
        if (!Tiles().empty() && Count(Hide) == 0 && WrongCells() == 0) {
            Step("board solved");
        } else {
            Fault("the board could not be solved");
            return false;
        }
        Wait(3.0);
        Frame();
        HandleAdverts();
        if (!Shown("canvasCG/btnOK")) {
            Fault("no quotation panel after solving");
            return false;
        }
        // The quotation comes from the level file, so this finds text changed on its way to the
        // panel. The fault does not stop the level.
        if (TextAt("canvasCG/txtContent") != content_) {
            Fault("the quotation panel reads \"" + TextAt("canvasCG/txtContent") + "\"");
        }
        if (!Tap("canvasCG/btnOK")) {
            return false;
        }
        Frame();
        auto p = static_cast<std::size_t>(pack);
        // The last level, with index levels - 1, marks the pack as done and adds no bonus. Any
        // earlier one moves the pack on and adds COIN_BONUS: in a pack of 20, finishing index 18
        // stores 19, and finishing index 19 stores done.
        if (level < kPacks[p].levels - 1) {
            ledger_.level[p] = level + 1;
            ledger_.coins += Common::COIN_BONUS;
            ledger_.earned += Common::COIN_BONUS;
        } else {
            ledger_.done[p] = 1;
        }
        // Booked after the OK tap and before the next Step; a Step between the tap and these
        // changes would compare the store with an outdated ledger.
        ++ledger_.levels;
        std::string expected = "You've completed level " + std::to_string(level + 1) + " of the " +
                               std::string(kPacks[p].name);
        if (!Shown("canvasSS/btnHome") || TextAt("canvasSS/txtContent") != expected) {
            Fault("the success panel reads \"" + TextAt("canvasSS/txtContent") + "\"");
        }
        Step("level completed");
        Wait(0.25);  // the interstitial offered after a completion
        Frame();
        HandleAdverts();
        if (!Tap("canvasSS/btnHome")) {
            return false;
        }
        Wait(Common::TIME_SCENE_TRANSITION);
        Frame();
        ExpectScene("LevelPackScene");
        Step("back to the packs");
        return Rt().CurrentSceneName() == "LevelPackScene";
    }

    const SoakOptions& opts_;
    Ledger& ledger_;
    const StepReport& report_;
    Pcg32 rng_;
    std::uint64_t generation_;
    std::unique_ptr<Session> session_;
    std::map<std::string, std::string> letters_;  // blank tile -> its letter, from the file
    // The open level's quotation from its file, set by Open and compared with the quotation panel
    // in Solve.
    std::string content_;
    // Index into kPacks, or -1 until the first PlayLevel.
    int pack_ = -1;
    int level_ = -1;
    // The name of the latest step. A fault found in the middle of a move therefore carries the
    // step before it, since the move calls Step only at its end.
    std::string where_;
};

}  // namespace

// Writes the numbers in a fixed order with single spaces: coins, the level of each pack, the done
// marks, then seven counters. Parse reads them by position alone, so the two must change together.
std::string Ledger::Line() const {
    std::ostringstream out;
    out << coins;
    for (int v : level) {
        out << ' ' << v;
    }
    for (int v : done) {
        out << ' ' << v;
    }
    out << ' ' << levels << ' ' << steps << ' ' << earned << ' ' << hints << ' ' << rewards << ' '
        << faults << ' ' << restarts;
    return out.str();
}

std::optional<Ledger> Ledger::Parse(const std::string& line) {
    std::istringstream in(line);
    Ledger l;
    in >> l.coins;
    for (int& v : l.level) {
        in >> v;
    }
    for (int& v : l.done) {
        in >> v;
    }
    in >> l.levels >> l.steps >> l.earned >> l.hints >> l.rewards >> l.faults >> l.restarts;
    // One test covers all the reads, since a stream that has failed skips the later ones. A short
    // or damaged line gives nullopt; anything after the last number is ignored.
    if (!in) {
        return std::nullopt;
    }
    return l;
}

std::optional<std::pair<int, int>> Ledger::Next() const {
    // Packs are played in the order of kPacks, each to its end before the next one starts. Once
    // all are done the result is nullopt, which ends the run.
    for (std::size_t p = 0; p < kPacks.size(); ++p) {
        if (!done[p]) {
            return std::make_pair(static_cast<int>(p), level[p]);
        }
    }
    return std::nullopt;
}

std::string SoakSummary(const Ledger& l) {
    return "soak: " + std::to_string(l.levels) + " levels, " + std::to_string(l.steps) +
           " steps, " + std::to_string(l.earned) + " coins earned, " + std::to_string(l.hints) +
           " hints, " + std::to_string(l.rewards) + " rewards, " + std::to_string(l.faults) +
           " faults";
}

void RunSoak(const SoakOptions& opts, Ledger& ledger, std::uint64_t generation,
             const StepReport& report) {
    // A copy, so the data path can be filled in when it is empty. The Player refers to it, and it
    // lives until Run has returned.
    SoakOptions o = opts;
    if (o.data.empty()) {
        o.data = QM_SOAK_DATA_ROOT;
    }
    Player(o, ledger, generation, report).Run();
}

Ledger LedgerFromStore(const std::optional<std::string>& prefsFile) {
    Ledger l;
    if (!prefsFile) {
        // Without a file the ledger starts with its initial values.
        return l;
    }
    // Takes the log lines made while the file is read. The sink is declared before the scope that
    // points to it and so is destroyed after it; the order of the two must stay.
    MemoryLogSink quiet;
    ScopedLogSink scope(&quiet);
    FilePreferences store(*prefsFile);
    l.coins = store.GetInt(Common::KEY_TOTAL_COIN);
    for (std::size_t p = 0; p < kPacks.size(); ++p) {
        l.level[p] = store.GetInt(Common::GetKeyCurrLevel(0, static_cast<int>(p)));
        l.done[p] = store.GetInt(Common::GetKeyPackDoneAll(0, static_cast<int>(p))) == 1 ? 1 : 0;
    }
    return l;
}

// An empty result means that coins, levels and done marks agree; otherwise there is one line for
// each difference. The ledger's counters, such as steps and hints, are not read from the file and
// so are not compared.
std::string CompareStore(const std::string& prefsFile, const Ledger& ledger) {
    Ledger stored = LedgerFromStore(prefsFile);
    std::string out;
    if (stored.coins != ledger.coins) {
        out += "the file holds " + std::to_string(stored.coins) + " coins, the ledger " +
               std::to_string(ledger.coins) + "\n";
    }
    for (std::size_t p = 0; p < kPacks.size(); ++p) {
        if (stored.level[p] != ledger.level[p] || stored.done[p] != ledger.done[p]) {
            out += "the file has " + std::string(kPacks[p].name) + " at " +
                   std::to_string(stored.level[p]) + (stored.done[p] ? " (done)" : "") +
                   ", the ledger at " + std::to_string(ledger.level[p]) +
                   (ledger.done[p] ? " (done)" : "") + "\n";
        }
    }
    return out;
}

}  // namespace qm
