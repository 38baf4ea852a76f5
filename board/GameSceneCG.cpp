// The cryptogram board: layout and tiles, selection and filling, the completion check, hints and
// clearing, and the board's section of the state dump.
#include "board/GameSceneCG.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "board/CommonCG.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/services/Resources.h"
#include "progress/AidSettings.h"
#include "progress/Coins.h"
#include "progress/Common.h"
#include "progress/GameScreen.h"
#include "progress/Stats.h"
#include "progress/Theme.h"
#include "puzzle/BoardGeometry.h"
#include "puzzle/Letters.h"

namespace qm {

namespace {

// A filled tile reads as the quotation does: the chosen letter in the case of the cell's own
// letter ("Recursion", not "RecuRsion"). The stored filling letter keeps the option's case.
std::string InCaseOf(const std::string& chosen, const std::string& cellLetter) {
    // Anything but one character on both sides is passed through unchanged. For a cell "R" the
    // option "e" gives "E"; for a cell "r" the option "E" gives "e".
    if (chosen.size() != 1 || cellLetter.size() != 1) {
        return chosen;
    }
    const auto c = static_cast<unsigned char>(chosen[0]);
    const bool upper = std::isupper(static_cast<unsigned char>(cellLetter[0])) != 0;
    return std::string(1, static_cast<char>(upper ? std::toupper(c) : std::tolower(c)));
}

// Cuts at each underscore and keeps empty pieces: "letter_2_5" gives letter, 2 and 5, and a name
// without one gives a single piece. The pieces are views into the name, so they must not outlive
// it or a renaming of its object.
std::vector<std::string_view> SplitName(std::string_view name) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = name.find('_', start);
        if (at == std::string_view::npos) {
            pieces.push_back(name.substr(start));
            return pieces;
        }
        pieces.push_back(name.substr(start, at - start));
        start = at + 1;
    }
}

// The whole piece must be a number: "12" gives 12, while "12a", an empty piece or a number too
// large for int gives nothing.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

std::string UpperAscii(std::string s) {
    for (char& ch : s) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return s;
}

// A group is the set of blanks standing for one letter that the player can still change. Given
// letters and letters revealed by a hint are outside it, so filling and highlighting pass them by.
bool InGroup(const LetterInfo& cell, const std::string& letter) {
    return (cell.bitInfo == Hide || cell.bitInfo == FilledByPlayer) &&
           SameLetter(cell.letter, letter);
}

ImageRef SpriteImageOf(const Ref<GameObject>& tmpl) {
    if (!tmpl) {
        return nullptr;
    }
    auto* s = tmpl->GetComponent<Sprite>();
    return s ? s->image : nullptr;
}

// The tile may be null, so callers can pass the result of a lookup straight in.
WorldText* LabelOf(GameObject* tile) {
    return tile ? tile->GetComponentInChildren<WorldText>(true) : nullptr;
}

// ---- Motion: decoration only; a tile's image, label and colours change at once as before ----

constexpr double kPopSeconds = 0.22;
constexpr double kRevealSeconds = 0.35;
constexpr double kClearFadeSeconds = 0.25;
// The solved wave: it starts once a fill's pop or a hint's reveal has settled and ends well
// before the quotation's panel (3 s after the last letter).
constexpr double kWaveStart = 0.4;
// One tile's swell takes this long; Celebrate subtracts it from the time to kWaveEnd, so these
// figures have to be changed together.
constexpr double kWaveTileSeconds = 0.45;
constexpr double kWaveEnd = 2.4;
constexpr double kWaveColumnStep = 0.015;
constexpr std::array<float, 3> kWaveGold{1.0f, 0.86f, 0.45f};

// A filled tile bounces a little; with reduce motion it fades up instead.
void Pop(GameObject& tile) {
    Runtime& rt = tile.GetRuntime();
    if (rt.ReduceMotion()) {
        rt.Animate(tile, AlphaTween(0.4f, 1.0f, kPopSeconds).Named("fill"));
    } else {
        rt.Animate(tile, ScaleTween(1.0f, 1.16f, kPopSeconds, Ease::Pulse).Named("fill"));
    }
}

// A hinted tile grows in from nothing (fades in only, with reduce motion).
void Reveal(GameObject& tile) {
    Runtime& rt = tile.GetRuntime();
    rt.Animate(tile, AlphaTween(0.0f, 1.0f, kRevealSeconds).Named("hint"));
    rt.Animate(tile, ScaleTween(0.6f, 1.0f, kRevealSeconds, Ease::OutBack).Named("hint"));
}

// A tile a clear empties comes back faded and settles.
void FadeBack(GameObject& tile) {
    tile.GetRuntime().Animate(tile, AlphaTween(0.25f, 1.0f, kClearFadeSeconds).Named("clear"));
}

}  // namespace

// ---- Lifecycle ----

void GameSceneCG::Awake() {
    // The first board to wake becomes Inst. A second one asks for its own object to be destroyed
    // and returns before it binds services or adds a state section.
    if (!Inst) {
        Inst = this;
    } else if (Inst != this) {
        GetRuntime().Destroy(GetGameObject());
        return;
    }
    BindServices();
    GetRuntime().GetStateHooks().Add(
        "board", [this] { return StateJson(); }, &GetGameObject());
}

void GameSceneCG::Start() {
    // A board that Awake turned away must not build, since it would wire the same option buttons
    // and lay a second set of tiles.
    if (Inst != this) {
        return;
    }
    BindServices();
    BuildBoard();
}

void GameSceneCG::Update() {
    // The switch may change on another screen or panel: the drawn marks follow it.
    if (const bool on = aids::MarkMistakes(); on != markMistakes_) {
        markMistakes_ = on;
        RefreshMarks();
    }
    // The watch started by CheckFinish goes from Asked to Shown to None. Asked is a step of its
    // own because the alert may not be up yet when this runs; without it, an alert still to come
    // would look like one already closed. The wrong groups are worked out only when the alert has
    // gone, so the marks appear after it.
    BoardFrame* frame = BoardFrame::Live();
    if (sorry_ == SorryWatch::None || !frame) {
        return;
    }
    if (sorry_ == SorryWatch::Asked) {
        if (frame->AlertShown()) {
            sorry_ = SorryWatch::Shown;
        }
        return;
    }
    if (!frame->AlertShown()) {
        // Kept whatever the switch says, so switching it on shows what is still wrong.
        sorry_ = SorryWatch::None;
        wrongMarked_ = WrongGroups(letterInfoLst, RowsToVisit());
        RefreshMarks();
    }
}

void GameSceneCG::BindServices() {
    Services& s = GetRuntime().GetServices();
    random = s.random;
    TextResources* res = s.resources;
    // The lambdas take the resources pointer by value. With no resources set, a load gives nothing
    // and no level counts as arriving, so BuildLevel goes on to its empty board instead of
    // waiting.
    loadText = [res](const std::string& path) -> std::optional<std::string> {
        if (!res) {
            return std::nullopt;
        }
        return res->Load(path);
    };
    levelArriving = [res](const std::string& path) { return res && res->Arriving(path); };
    debugLog = [](const std::string& line) { Log::Info(line); };
}

// ---- Construction and layout ----

void GameSceneCG::BuildBoard() {
    // Wires the board to the frame's option bar, then lays out the level. The bar comes first
    // because its place on the screen gives optBottom, the lower limit that FitRows must keep the
    // rows above.
    BoardFrame* frame = BoardFrame::Live();
    GameObject* optFrame = frame ? frame->OptionBar() : nullptr;
    float optY = 0;
    if (optFrame) {
        // CheckFinish hides the bar on a solved board, so it has to be shown again here.
        optFrame->SetActive(true);
        btnOptLst.clear();
        // Children without a Button are passed over, so an index into btnOptLst is a place among
        // the buttons and may differ from the child index.
        for (std::size_t k = 0; k < optFrame->ChildCount(); ++k) {
            if (auto* b = optFrame->Child(k)->GetComponent<Button>()) {
                btnOptLst.emplace_back(b);
            }
        }
        if (auto* w = optFrame->GetComponent<Widget>()) {
            optY = w->ScreenPosition().y;
        }
    } else {
        Log::Info("Board: the game frame has no option bar");
    }
    // Too few buttons is only logged: ShowOptLetter stops at the shorter of MAX_OPT and the list,
    // so the options beyond it have no key.
    if (static_cast<int>(btnOptLst.size()) < MAX_OPT) {
        Log::Info("Board: the option bar holds " + std::to_string(btnOptLst.size()) +
                  " buttons, fewer than " + std::to_string(MAX_OPT));
    }
    // A screen-height length, like the first row's gap (the frame scales by the column's width).
    optBottom =
        BoardGeometry::BottomLimit(optY, GetRuntime().Column().h / BoardGeometry::kReferenceHeight);

    // The callbacks sit on the frame's buttons, not on the board, so they hold a Ref and test it
    // before use.
    Ref<GameSceneCG> self(this);
    for (std::size_t k = 0; k < btnOptLst.size(); ++k) {
        if (Button* b = btnOptLst[k].Get()) {
            b->AddListener([self, k] {
                if (self) {
                    self->OnOptionClick(static_cast<int>(k));
                }
            });
            // An option answers only while a blank is selected and touch is allowed.
            b->acceptsPress = [self] {
                const GameScreen* screen = GameScreen::Live();
                return self && self->IsSelected() && screen && screen->GetTouchAllowedState();
            };
        }
    }
    // Kept apart from the wiring above because BuildLevel may run several times while a pack is on
    // its way, and the listeners must not be added again each time.
    BuildLevel();
}

void GameSceneCG::BuildLevel() {
    const int level = GetCurrLevel();
    // The stored folder value ends in the file's prefix, so the level number is simply appended:
    // "Data/CG/BENCH/lst_" and level 0 give "Data/CG/BENCH/lst_0".
    const std::string path =
        Common::GetString(Common::KEY_CURR_DATA_DIR).value_or("") + std::to_string(level);
    if (levelArriving && levelArriving(path)) {
        // Its pack is still on its way (the browser): the board stays empty until it comes.
        After(
            kArrivalPoll, [this] { BuildLevel(); }, "AwaitLevel");
        return;
    }
    // The substitution is made before the cells, because each cell carries its own cipher letter.
    cipherAlphabet = MakeCipherAlphabet(alphabet);
    letterInfoLst.clear();
    std::optional<LevelInfo> info = GetLevelInfo(path);
    if (info) {
        qouteContentStr = info->content;
        authorAndTopicStr = "@author: " + info->author + "; Topic: " + info->topic;
        Log::Info(qouteContentStr);
        const Rect& column = GetRuntime().Column();
        TopY = BoardGeometry::TopY(column.y, column.h);
        BotY = optBottom;
        FitRows(*info);
        // Tested after FitRows, since the check counts the letters that really got a place in the
        // grid.
        if (std::string fault = Unplayable(info->content); !fault.empty()) {
            // Nothing a player could do on it: refused like an unreadable file.
            Log::Info("Level file " + path + " cannot be played: " + fault);
            // The cells, the row count and both position tables are emptied together, so the tile
            // loop below finds nothing to make and the blank count is taken from an empty grid.
            letterInfoLst.clear();
            MAX_ROW = 0;
            gPosArr.clear();
            gCipherLetterPosArr.clear();
        }
    } else {
        // The reader has said why; the board stays empty and the frame keeps working.
        MAX_ROW = 0;
        gPosArr.clear();
        gCipherLetterPosArr.clear();
    }

    const float width = gDW * CommonCG::L_SCALE;
    // A shown cell gets one letter tile; a blank gets an empty tile and a chip with its cipher
    // letter; a space gets neither. A cell left without a tile, for want of a template, keeps its
    // old inst and is passed over by the later lookups when that is 0.
    ForEachTiledCell([&](LetterInfo& cell, std::size_t r, std::size_t c) {
        if (cell.bitInfo == Show) {
            if (letterTemplate) {
                cell.inst =
                    InstGO(*letterTemplate, gPosArr[r][c], cell.letter, width, CommonCG::ZORDER)
                        .Id();
            }
        } else if (cell.letter != " ") {
            // Both templates are needed: a blank tile without its chip would give the player no
            // cipher letter to go by.
            if (!letterFillTemplate || !letterCipherTemplate) {
                return;
            }
            GameObject& tile =
                InstGO(*letterFillTemplate, gPosArr[r][c], "", width, CommonCG::ZORDER);
            GameObject& chip = InstGO(*letterCipherTemplate, gCipherLetterPosArr[r][c],
                                      cell.cipherLetter, width, CommonCG::ZORDER);
            // The chip belongs to its blank: a tap on it selects the blank too.
            if (auto* ts = tile.GetComponent<Sprite>(), *cs = chip.GetComponent<Sprite>();
                ts && cs) {
                ts->ExtendPressAreaOver(*cs);
            }
            // The name is how a tap finds its cell: StartToFill reads row and column back from it,
            // so "letter_2_5" means row 2, column 5. Change the format in both places or not at
            // all.
            tile.SetName("letter_" + std::to_string(r) + "_" + std::to_string(c));
            cell.inst = tile.Id();
        }
    });
    UpdateCipherCount(CountUnFilled());
}

// Gives the reason as text, or an empty string when the level can be played. It compares the
// letters of the quotation with those laid out on the board, leaving out spaces and punctuation.
std::string GameSceneCG::Unplayable(const std::string& content) {
    std::size_t inQuote = 0;
    for (char ch : content) {
        inQuote += std::isalpha(static_cast<unsigned char>(ch)) ? 1 : 0;
    }
    std::size_t onBoard = 0;
    ForEachTiledCell([&](LetterInfo& cell, std::size_t, std::size_t) {
        onBoard +=
            (cell.letter.size() == 1 && std::isalpha(static_cast<unsigned char>(cell.letter[0])))
                ? 1
                : 0;
    });
    if (onBoard < inQuote) {
        // Letters left off: a word no row can hold, or else more words than the breaking lays
        // out before it gives up.
        int longest = 0;
        // MAX_COL is by now the widest row FitRows tried, so a longer word had no row to go in.
        // Punctuation counts in the length, as it takes a cell too: "home," needs 5.
        for (const std::string& word : BreakStr(content, ' ')) {
            longest = std::max(longest, Utf16Length(word));
        }
        return longest > MAX_COL ? "a word is longer than the widest row"
                                 : "the quotation is too long to lay out in rows";
    }
    // CheckFinish is reached from a fill or a hint, and a board without blanks offers neither, so
    // it could never be finished.
    if (CountUnFilled() == 0) {
        return "no letter to guess";
    }
    return {};
}

// Looks for the fewest columns, starting at MAX_COL, whose rows fit between TopY and BotY. It
// leaves its result in MAX_ROW, MAX_COL, gDW, gDH, the grid and the position tables, and places
// the cipher chips last, when the tiles no longer move.
void GameSceneCG::FitRows(const LevelInfo& _levelInfo) {
    const auto* tileSprite = letterTemplate ? letterTemplate->GetComponent<Sprite>() : nullptr;
    const Vec2 tilePx = tileSprite ? tileSprite->PixelSize() : Vec2{1, 1};
    // Without a letter template the size falls back to 1 by 1, so the tiles are laid out as
    // squares.
    const float aspect = tilePx.x > 0 ? tilePx.y / tilePx.x : 1.0f;
    const float yTop = TopY;
    const float bottom = BotY;

    bool fitted = false;
    // The order inside a try matters: GetLetterInfo sets MAX_ROW, GetPos then sets the tile size
    // for that grid, and only then can Excess tell whether the rows fit. A try that does not fit
    // is repeated with one more column.
    for (int t = 0; t < BoardGeometry::kFitTries; ++t) {
        letterInfoLst.clear();
        GetLetterInfo(letterInfoLst, _levelInfo, MAX_ROW, MAX_COL);
        gPosArr = GetPos(MAX_ROW, MAX_COL, gDW, gDH, aspect, yTop, BoardGeometry::kRowPitch,
                         letterInfoLst);
        const float excess = BoardGeometry::Excess(MAX_ROW, gDH, yTop, bottom);
        // Negative excess is spare height, and half of it goes above the rows: an excess of -80
        // moves them down by 40. An excess of exactly 0 counts as not fitting.
        if (excess < 0) {
            ShiftDown(gPosArr, MAX_ROW, MAX_COL, std::fabs(excess * 0.5f));
            fitted = true;
            break;
        }
        // This also runs after the last try, which leaves the grid empty and MAX_COL one too high.
        // Hence the step back and the rebuilding below: with tries at 14 to 18 columns it stands
        // at 19 and returns to 18.
        MAX_COL = MAX_COL + 1;
        letterInfoLst.clear();
    }
    if (!fitted) {
        Log::Info("Break. Abnormal at counting row !");
        // Better a board that runs past the option bar than an empty one: show the widest try.
        MAX_COL = MAX_COL - 1;
        GetLetterInfo(letterInfoLst, _levelInfo, MAX_ROW, MAX_COL);
        gPosArr = GetPos(MAX_ROW, MAX_COL, gDW, gDH, aspect, yTop, BoardGeometry::kRowPitch,
                         letterInfoLst);
    }
    Log::Info(std::to_string(MAX_ROW) + "," + std::to_string(MAX_COL));

    const auto* cipherSprite =
        letterCipherTemplate ? letterCipherTemplate->GetComponent<Sprite>() : nullptr;
    const Vec2 cipherPx = cipherSprite ? cipherSprite->PixelSize() : Vec2{1, 1};
    const float ac = cipherPx.x > 0 ? cipherPx.y / cipherPx.x : 1.0f;
    const Camera& cam = GetRuntime().MainCamera();
    // Distance on the screen from a tile's centre down to its chip's: half a tile height plus 0.6
    // of the chip's height at full pitch. With gDW 50, gDH 60 and a square chip that is 30 + 30 =
    // 60.
    const float drop = gDH * 0.5f + ac * gDW * 0.6f;
    gCipherLetterPosArr.assign(static_cast<std::size_t>(std::max(MAX_ROW, 0)),
                               std::vector<Vec2>(static_cast<std::size_t>(std::max(MAX_COL, 0))));
    for (std::size_t r = 0; r < gCipherLetterPosArr.size() && r < gPosArr.size(); ++r) {
        for (std::size_t c = 0; c < gCipherLetterPosArr[r].size() && c < gPosArr[r].size(); ++c) {
            // The drop is a screen length while the tables hold world positions, so each point
            // goes to the screen, is lowered there and comes back.
            const Vec2 s = cam.WorldToScreen({gPosArr[r][c].x, gPosArr[r][c].y, 0});
            const Vec3 w = cam.ScreenToWorld({s.x, s.y - drop}, 0);
            gCipherLetterPosArr[r][c] = {w.x, w.y};
        }
    }
}

// Gives the world position of each tile's centre, and sets the tile pitch through dw and dh. For
// no rows or no columns it returns an empty table and leaves dw and dh as they were.
std::vector<std::vector<Vec2>> GameSceneCG::GetPos(int numRow, int numCol, float& dw, float& dh,
                                                   float _h, float _yTop, float _underGap,
                                                   const LetterGrid& _letterInfoLst) {
    std::vector<std::vector<Vec2>> out;
    if (numRow <= 0 || numCol <= 0) {
        return out;
    }
    const Camera& cam = GetRuntime().MainCamera();
    // Rows span the game's column, whatever the window's shape.
    const Rect& column = GetRuntime().Column();
    const float w = column.w;
    dw = BoardGeometry::TileWidth(w, numCol);
    dh = dw * _h;
    // Starts half a tile left of the block of columns, because the loop steps by dw before it
    // places a tile. In a column at x 0, 750 wide, with 14 tiles of 50: left = 25 - 25 = 0, so the
    // first centre is at 50 and that tile spans 25 to 75.
    const float left = column.x + (w - dw * static_cast<float>(numCol)) * 0.5f - dw * 0.5f;
    float y = _yTop;
    out.assign(static_cast<std::size_t>(numRow),
               std::vector<Vec2>(static_cast<std::size_t>(numCol)));
    for (int r = 0; r < numRow; ++r) {
        const std::size_t ru = static_cast<std::size_t>(r);
        const int cells =
            ru < _letterInfoLst.size() ? static_cast<int>(_letterInfoLst[ru].size()) : 0;
        // Centres a short row by half its missing cells: 10 cells out of 14 start 2 tiles further
        // in.
        float x = left + dw * (static_cast<float>(numCol - cells) * 0.5f);
        // Places are worked out for all numCol columns, also past the row's last cell, so the
        // table is a full rectangle and ShiftDown and the chips can walk it alike.
        for (int c = 0; c < numCol; ++c) {
            x = x + dw;
            const Vec3 p = cam.ScreenToWorld({x, y}, 0);
            out[ru][static_cast<std::size_t>(c)] = {p.x, p.y};
        }
        // Screen y grows upwards, so each row lies lower by the tile height times the row pitch.
        y = y - dw * _h * _underGap;
    }
    return out;
}

// The distance is in screen units, the positions are in world units, so each one is converted
// there and back. The bounds are checked against the table itself as well as against the counts
// passed in.
void GameSceneCG::ShiftDown(std::vector<std::vector<Vec2>>& _posArr, int _maxRow, int _maxCol,
                            float _dis) {
    const Camera& cam = GetRuntime().MainCamera();
    for (int r = 0; r < _maxRow && static_cast<std::size_t>(r) < _posArr.size(); ++r) {
        auto& row = _posArr[static_cast<std::size_t>(r)];
        for (int c = 0; c < _maxCol && static_cast<std::size_t>(c) < row.size(); ++c) {
            Vec2& p = row[static_cast<std::size_t>(c)];
            const Vec2 s = cam.WorldToScreen({p.x, p.y, 0});
            const Vec3 w = cam.ScreenToWorld({s.x, s.y - _dis}, 0);
            p = {w.x, w.y};
        }
    }
}

// Copies a template to a world position and scales it to a drawn width of dw: a 100 pixel sprite
// for a width of 46 gets the scale 0.46. One factor serves both directions, so the height follows
// the image's own shape. The caller names the copy and stores its id.
GameObject& GameSceneCG::InstGO(const GameObject& _go, Vec2 pos, const std::string& _str, float dw,
                                int zorder) {
    GameObject& copy = GetRuntime().Instantiate(_go, {pos.x, pos.y, 0}, nullptr);
    // Templates wait inactive in the layout; their copies are live tiles.
    copy.SetActive(true);
    if (auto* sprite = copy.GetComponent<Sprite>()) {
        const float px = sprite->PixelSize().x;
        if (px > 0) {
            copy.SetLocalScale(dw / px);
        }
        sprite->sortOrder = zorder;
    }
    if (auto* label = copy.GetComponentInChildren<WorldText>(true)) {
        label->text = _str;
        // Sprites and world text share one sort order: keep the letter above its own tile.
        label->sortOrder = std::max(label->sortOrder, zorder + 1);
    }
    return copy;
}

void GameSceneCG::UpdateCipherCount(int _count) {
    if (BoardFrame* frame = BoardFrame::Live()) {
        frame->UpdateBlanksLeft(_count);
    }
}

// The live game screen is asked first; without one the stored keys are read. The level is then
// held inside the pack, as it becomes part of a file name.
int GameSceneCG::GetCurrLevel() const {
    int game = 0;
    int pack = 0;
    int level = 0;
    if (const GameScreen* screen = GameScreen::Live()) {
        game = screen->GetCurrGameId();
        pack = screen->GetCurrPack();
        level = screen->GetCurrLevel();
    } else {
        game = Common::GetInt(Common::KEY_CURRENT_GAME_ID);
        pack = Common::GetInt(Common::KEY_CURRENT_PACK);
        level = Common::GetCurrLevel(game, pack);
    }
    // A game or pack outside the table falls back to the size of the first pack of the first game.
    int count = Common::maxLevels[0][0];
    if (game >= 0 && static_cast<std::size_t>(game) < Common::maxLevels.size() && pack >= 0 &&
        static_cast<std::size_t>(pack) < Common::maxLevels[0].size()) {
        count = Common::maxLevels[static_cast<std::size_t>(game)][static_cast<std::size_t>(pack)];
    }
    // In a pack of 30, a level of 40 plays as 29 and a negative one as 0. Only the value returned
    // changes; the stored level is not rewritten.
    const int clamped = std::clamp(level, 0, count - 1);
    if (clamped != level) {
        Log::Info("Board: stored level " + std::to_string(level) + " is outside the pack, level " +
                  std::to_string(clamped) + " is played");
    }
    return clamped;
}

LetterInfo* GameSceneCG::GetCell(int _i, int _j) {
    // Shares the bounds checks of the const overload; taking the const off again is allowed
    // because this object is not const here.
    return const_cast<LetterInfo*>(std::as_const(*this).GetCell(_i, _j));
}

// Gives null for anything outside the grid, including the -1, -1 that stands for no selection, so
// lastIndex can be passed without a check. Rows may differ in length, so the column is tested
// against its own row. The pointer lasts only until the grid is rebuilt.
const LetterInfo* GameSceneCG::GetCell(int _i, int _j) const {
    if (_i < 0 || _j < 0 || static_cast<std::size_t>(_i) >= letterInfoLst.size()) {
        return nullptr;
    }
    auto& row = letterInfoLst[static_cast<std::size_t>(_i)];
    if (static_cast<std::size_t>(_j) >= row.size()) {
        return nullptr;
    }
    return &row[static_cast<std::size_t>(_j)];
}

// Cells keep an id instead of a pointer, with 0 for no tile, so the tile is looked up afresh each
// time and callers have to expect null.
GameObject* GameSceneCG::TileOf(const LetterInfo& _cell) const {
    return _cell.inst ? GetRuntime().FindById(_cell.inst) : nullptr;
}

// ---- Filling ----

void GameSceneCG::StartToFill(GameObject& _go) {
    // Handles a tap on a tile, and a move by key through SelectByKey. Names that do not read as
    // "letter_row_column" and cells that are given or revealed are ignored.
    const auto pieces = SplitName(_go.Name());
    if (pieces.size() < 3) {
        return;
    }
    const auto i = ParseInt(pieces[1]);
    const auto j = ParseInt(pieces[2]);
    LetterInfo* cell = (i && j) ? GetCell(*i, *j) : nullptr;
    if (!cell || (cell->bitInfo != Hide && cell->bitInfo != FilledByPlayer)) {
        return;
    }
    Log::Info("letter : " + cell->letter);
    // Three cases: nothing selected selects this cell, the selected cell again drops the
    // selection, and another cell takes it over.
    if (!IsSelected()) {
        lastIndex = {*i, *j};
        HighlightFillLetter(*i, *j, true);
        ShowOptLetter(*i, *j, true);
        HLClearBtn();
    } else if (lastIndex.i == *i && lastIndex.j == *j) {
        HighlightFillLetter(*i, *j, false);
        ShowOptLetter(*i, *j, false);
        lastIndex = {-1, -1};
        BlurClearBtn();
    } else {
        // The old group is put back before the new one is lit. Both cells may stand for the same
        // letter, and the other order would then leave the new selection unlit.
        HighlightFillLetter(lastIndex.i, lastIndex.j, false);
        HighlightFillLetter(*i, *j, true);
        ShowOptLetter(*i, *j, true);
        lastIndex = {*i, *j};
        HLClearBtn();
    }
}

// The index is the button's place in btnOptLst, fixed when the listener was added. The click
// sounds before the bounds are tested, so even a key that fills nothing is heard.
void GameSceneCG::OnOptionClick(int _k) {
    if (!IsSelected()) {
        return;
    }
    Common::PlayClick();
    if (_k < 0 || static_cast<std::size_t>(_k) >= btnOptLst.size() || !btnOptLst[_k]) {
        return;
    }
    GameObject& go = btnOptLst[static_cast<std::size_t>(_k)]->GetGameObject();
    Log::Info(go.Name());
    YourChoice(go);
}

// Writes the letter named by the pressed option into each blank of the selected group, then drops
// the selection and checks for the end. The letter is read from the object's name, which
// ShowOptLetter sets: "letter_e" fills e.
void GameSceneCG::YourChoice(GameObject& _go) {
    GameScreen* screen = GameScreen::Live();
    if (!screen || !screen->GetTouchAllowedState()) {
        return;
    }
    if (!IsSelected()) {
        BlurClearBtn();
        return;
    }
    const auto pieces = SplitName(_go.Name());
    const std::string chosen = pieces.size() > 1 ? std::string(pieces[1]) : std::string();
    const LetterInfo* sel = GetCell(lastIndex.i, lastIndex.j);
    if (chosen.empty() || !sel) {
        // An object that names no letter fills nothing.
        return;
    }
    // Touch is closed before anything changes. CheckFinish opens it again while blanks remain; on
    // a full board this method leaves it closed.
    screen->SetTouchAllowedState(false);
    // A copy, since the selection is dropped further down while Unmark still needs the letter.
    const std::string letter = sel->letter;
    const std::size_t rows = RowsToVisit();
    for (std::size_t r = 0; r < rows; ++r) {
        for (auto& cell : letterInfoLst[r]) {
            // Cells already filled by the player match too, so a second choice simply replaces the
            // first throughout the group.
            if (!InGroup(cell, letter)) {
                continue;
            }
            cell.bitInfo = FilledByPlayer;
            cell.fillingLetter = chosen;
            if (GameObject* tile = TileOf(cell)) {
                if (auto* label = LabelOf(tile)) {
                    label->text = InCaseOf(chosen, cell.letter);
                    label->color = FillInk();
                }
                if (const Ref<GameObject>& look = FilledLook()) {
                    ChangeSprite(*tile, *look);
                }
                Pop(*tile);
            }
        }
    }
    for (auto& b : btnOptLst) {
        if (!b) {
            continue;
        }
        // Only the label is emptied; the object keeps its "letter_" name. An empty label is
        // therefore what tells that a key offers nothing, and both RefreshMarks and StateJson test
        // for it.
        if (auto* t = b->GetGameObject().GetComponentInChildren<Text>(true)) {
            t->text = "";
        }
        if (optLetterTemplate) {
            ChangeImg(b->GetGameObject(), *optLetterTemplate);
        }
    }
    lastIndex = {-1, -1};
    // The group has a new letter, so an earlier wrong mark no longer speaks for it. It can come
    // back only when a new alert about a wrongly filled board has been closed.
    Unmark(letter);
    CheckFinish();
    BlurClearBtn();
}

const Ref<GameObject>& GameSceneCG::FilledLook() const {
    return letterFilledTemplate ? letterFilledTemplate : letterTemplate;
}

// The ink is read from the label of the template that gives a filled tile its look, so letter and
// tile match; without a template or label it is opaque black.
Color32 GameSceneCG::FillInk() const {
    const GameObject* from =
        letterFilledTemplate ? letterFilledTemplate.Get() : letterTemplate.Get();
    const auto* ink = from ? from->GetComponentInChildren<WorldText>(true) : nullptr;
    return ink ? ink->color : Color32{0, 0, 0, 255};
}

// Lights or puts back the whole group of the cell at this place, not just the one tile.
void GameSceneCG::HighlightFillLetter(int _i, int _j, bool _isOn) {
    const LetterInfo* at = GetCell(_i, _j);
    if (!at) {
        return;
    }
    const std::string letter = at->letter;
    ForEachTiledCell([&](const LetterInfo& cell, std::size_t, std::size_t) {
        GameObject* tile = InGroup(cell, letter) ? TileOf(cell) : nullptr;
        if (!tile) {
            return;
        }
        // When the light goes off, the look depends on the cell: one with no filling letter
        // returns to the blank look, one with a letter to the filled look.
        const Ref<GameObject>& look = _isOn                        ? letterFillFocusTemplate
                                      : cell.fillingLetter.empty() ? letterFillTemplate
                                                                   : FilledLook();
        if (look) {
            ChangeSprite(*tile, *look);
        }
    });
}

// Offers the cell's options on the keys, or empties the keys when _toFill is false or the cell has
// no list. Keys beyond the end of a short list are emptied too, so no letter of an earlier
// selection stays on show.
void GameSceneCG::ShowOptLetter(int _i, int _j, bool _toFill) {
    const LetterInfo* cell = GetCell(_i, _j);
    const std::vector<std::string>* options = (cell && cell->optLst) ? cell->optLst.get() : nullptr;
    for (int k = 0; k < MAX_OPT && static_cast<std::size_t>(k) < btnOptLst.size(); ++k) {
        Button* b = btnOptLst[static_cast<std::size_t>(k)].Get();
        if (!b) {
            continue;
        }
        GameObject& go = b->GetGameObject();
        Text* label = go.GetComponentInChildren<Text>(true);
        if (_toFill && options && static_cast<std::size_t>(k) < options->size()) {
            const std::string& opt = (*options)[static_cast<std::size_t>(k)];
            if (label) {
                label->text = UpperAscii(opt);
            }
            // The name keeps the option's own case while the label is upper case: "e" shows as E
            // under the name "letter_e". YourChoice fills from the name.
            go.SetName("letter_" + opt);
            if (optLetterFocusTemplate) {
                ChangeImg(go, *optLetterFocusTemplate);
            }
        } else {
            if (label) {
                label->text = "";
            }
            if (optLetterTemplate) {
                ChangeImg(go, *optLetterTemplate);
            }
        }
    }
    // Comes after the loop because the option marks are worked out from the labels and names just
    // set.
    RefreshMarks();
}

void GameSceneCG::HLClearBtn() {
    if (BoardFrame* frame = BoardFrame::Live()) {
        frame->SetBtnClearAlphaVal(255);
    }
}

void GameSceneCG::BlurClearBtn() {
    if (BoardFrame* frame = BoardFrame::Live()) {
        frame->SetBtnClearAlphaVal(100);
    }
}

// Only the image changes; scale, label and name stay with the tile. StateJson tells a tile's look
// by comparing this image with those of the templates.
void GameSceneCG::ChangeSprite(GameObject& _srcGo, const GameObject& _desGo) {
    auto* src = _srcGo.GetComponent<Sprite>();
    auto* des = _desGo.GetComponent<Sprite>();
    if (src && des) {
        src->image = des->image;
    }
}

// The keys draw with an Image and the templates with a Sprite, so the picture crosses from one
// kind to the other. If either is missing, nothing changes.
void GameSceneCG::ChangeImg(GameObject& _srcGo, const GameObject& _desGo) {
    auto* img = _srcGo.GetComponentInChildren<Image>(true);
    auto* des = _desGo.GetComponent<Sprite>();
    if (img && des) {
        img->sprite = des->image;
    }
}

// ---- Completion, hints and clearing ----

void GameSceneCG::CheckFinish() {
    // Run after a fill or a hint's reveal. With blanks left it only opens touch and renews the
    // count; a full board is either celebrated or reported as wrong.
    const int n = CountUnFilled();
    GameScreen* screen = GameScreen::Live();
    BoardFrame* frame = BoardFrame::Live();
    if (n > 0 && screen) {
        screen->SetTouchAllowedState(true);
    }
    if (n == 0) {
        Log::Info("All filled.");
        if (IsAllRight()) {
            if (screen) {
                screen->SetTouchAllowedState(false);
            }
            Log::Info("Done.");
            // The bar is hidden here and shown again by the next BuildBoard.
            if (GameObject* bar = frame ? frame->OptionBar() : nullptr) {
                bar->SetActive(false);
            }
            Celebrate();
            // Three seconds leave room for the wave, which ends at kWaveEnd, 2.4.
            Done(3);
        } else if (frame) {
            frame->ShowFilledWrong(CountFilledWrong());
            // Update takes over from here and marks the wrong groups once the alert has been shown
            // and closed.
            sorry_ = SorryWatch::Asked;
        }
    }
    UpdateCipherCount(n);
}

void GameSceneCG::Celebrate() {
    // A wave down the rows: each tile swells and glows gold for a moment, row after row, left
    // to right within a row. Spread so that the last tile settles by kWaveEnd however many rows.
    const int rows = static_cast<int>(RowsToVisit());
    const int cols = std::max(MAX_COL, 1);
    // Time left for spreading the row starts once the opening pause, one tile's swell and the run
    // along a row are taken off: with 14 columns, 2.4 - 0.4 - 0.45 - 13 * 0.015 = 1.355.
    const double room = kWaveEnd - kWaveStart - kWaveTileSeconds - (cols - 1) * kWaveColumnStep;
    // With 10 rows, 1.355 / 9 is about 0.15 and is capped at 0.14, so a short board does not drag.
    // With 16 rows the step is about 0.09, and the last tile starts at 1.95 and settles at 2.4. A
    // single row has no step, which also avoids dividing by zero.
    const double rowStep = rows > 1 ? std::clamp(room / (rows - 1), 0.0, 0.14) : 0.0;
    Runtime& rt = GetRuntime();
    ForEachTiledCell([&](const LetterInfo& cell, std::size_t r, std::size_t c) {
        GameObject* tile = TileOf(cell);
        if (!tile) {
            return;
        }
        const double delay = kWaveStart + static_cast<double>(r) * rowStep +
                             static_cast<double>(c) * kWaveColumnStep;
        rt.Animate(
            *tile,
            ScaleTween(1.0f, 1.14f, kWaveTileSeconds, Ease::Pulse).After(delay).Named("solved"));
        rt.Animate(*tile, ColorTween(std::array<float, 3>{1.0f, 1.0f, 1.0f}, kWaveGold,
                                     kWaveTileSeconds, Ease::Pulse)
                              .After(delay)
                              .Named("solved"));
    });
}

void GameSceneCG::Done(float _time) {
    // The frame is looked up when the time is up, not when the call is made, so a frame gone by
    // then is simply left out.
    After(
        _time,
        [this] {
            if (BoardFrame* frame = BoardFrame::Live()) {
                frame->ShowQuoteInfo(qouteContentStr, authorAndTopicStr);
            }
        },
        "Done");
}

void GameSceneCG::ShowHint(float _time) {
    // The price goes from the balance at the confirmation, so the labels and a second hint alert
    // within the wait see it spent; the store pays it at the reveal. A hint dropped with the board
    // (back, restart, leaving) or cut short by a kill has cost nothing stored.
    std::shared_ptr<Coins::Hold> price = Coins::Reserve(Common::COIN_PER_HINT);
    // No hold means the balance did not cover the price; nothing has been changed or scheduled
    // yet.
    if (!price) {
        Log::Info("Board: not enough coins for the hint");
        return;
    }
    // The action shares ownership of the hold, so the price stays reserved through the wait and is
    // released with the action, whether that ran or was dropped.
    After(
        _time,
        [this, price] {
            // The selection is read when the wait is over, not when the hint was bought, so it is
            // the one the player has at that moment.
            if (!IsSelected()) {
                RevealPaid(RandomUnfilled(), *price);
            } else {
                const INDEX sel = lastIndex;
                const LetterInfo* cell = GetCell(sel.i, sel.j);
                // True when the selected group still has an empty cell. The hint then opens that
                // group; if the player has already filled it, the hint goes to a random empty one,
                // because ShowACipher changes hidden cells only.
                bool hidden = false;
                const std::size_t rows = RowsToVisit();
                for (std::size_t r = 0; r < rows && cell && !hidden; ++r) {
                    for (const auto& c : letterInfoLst[r]) {
                        hidden =
                            hidden || (c.bitInfo == Hide && SameLetter(c.letter, cell->letter));
                    }
                }
                // Back to normal looks first: the reveal turns only hidden cells.
                HighlightFillLetter(sel.i, sel.j, false);
                RevealPaid(hidden ? std::optional<INDEX>(sel) : RandomUnfilled(), *price);
                ShowOptLetter(sel.i, sel.j, false);
                lastIndex = {-1, -1};
            }
            // After a solving hint touch stays closed, as CheckFinish left it; in the other cases
            // it is opened again here, also when nothing was revealed.
            const bool solved = CountUnFilled() == 0 && IsAllRight();
            if (GameScreen* screen = GameScreen::Live(); !solved && screen) {
                screen->SetTouchAllowedState(true);
            }
        },
        "ShowHint");
}

std::optional<INDEX> GameSceneCG::RandomUnfilled() {
    const std::vector<INDEX> unfilled = GetLstOfUnFilled();
    if (unfilled.empty()) {
        return std::nullopt;
    }
    // Draws an index into the list, so the upper bound has to be exclusive: with 5 empty cells the
    // draw must give 0 to 4. The empty list is dealt with above.
    const int k = Draw(0, static_cast<int>(unfilled.size()));
    return unfilled[static_cast<std::size_t>(k)];
}

void GameSceneCG::RevealPaid(std::optional<INDEX> at, Coins::Hold& price) {
    // The store pays when the letter shows, in one save; a hint with nothing to reveal gives its
    // price back when its hold is dropped.
    if (!at) {
        Log::Info("Board: nothing to reveal, no coins taken");
        return;
    }
    price.Pay();
    Stats::HintBought();
    // Comes last, since the reveal may finish the board and start the solved wave through
    // CheckFinish.
    ShowACipher(at->i, at->j);
}

// Opens each still hidden cell of the letter at this place. Cells the player filled are left
// alone, right or wrong.
void GameSceneCG::ShowACipher(int _i, int _j) {
    const LetterInfo* at = GetCell(_i, _j);
    if (!at) {
        return;
    }
    const std::string letter = at->letter;
    ForEachTiledCell([&](LetterInfo& cell, std::size_t, std::size_t) {
        if (cell.bitInfo != Hide || !SameLetter(cell.letter, letter)) {
            return;
        }
        if (GameObject* tile = TileOf(cell)) {
            if (auto* label = LabelOf(tile)) {
                label->text = letter;
                label->color = Ink(CommonCG::hintColor);  // the hint's red of the look
            }
            if (letterTemplate) {
                ChangeSprite(*tile, *letterTemplate);
            }
            Reveal(*tile);
        }
        // From here on the cell is outside InGroup, so it can no longer be selected, refilled or
        // cleared.
        cell.bitInfo = RevealedByHint;
    });
    // The marks are renewed after the whole group has changed state, because they are worked out
    // from the grid as it stands.
    RefreshMarks();
    CheckFinish();
}

// Empties the selected group and drops the selection; without a selection it does nothing. Only
// the player's own fills are removed, so given and revealed letters stay.
void GameSceneCG::ClearLetters() {
    const LetterInfo* sel = GetCell(lastIndex.i, lastIndex.j);
    if (!IsSelected() || !sel) {
        return;
    }
    const std::string letter = sel->letter;
    bool changed = false;
    ForEachTiledCell([&](LetterInfo& cell, std::size_t, std::size_t) {
        if (cell.bitInfo != FilledByPlayer || !SameLetter(cell.letter, letter)) {
            return;
        }
        if (GameObject* tile = TileOf(cell)) {
            if (auto* label = LabelOf(tile)) {
                label->text = "";
            }
            if (letterFillTemplate) {
                ChangeSprite(*tile, *letterFillTemplate);
            }
            FadeBack(*tile);
        }
        cell.fillingLetter = "";
        cell.bitInfo = Hide;
        changed = true;
    });
    // The group was empty already, so there is no letter to take out, but its tiles still wear the
    // focus look and have to go back to the blank one.
    if (!changed) {
        const std::size_t rows = RowsToVisit();
        for (std::size_t r = 0; r < rows; ++r) {
            for (const auto& cell : letterInfoLst[r]) {
                GameObject* tile = (cell.bitInfo == Hide && SameLetter(cell.letter, letter))
                                       ? TileOf(cell)
                                       : nullptr;
                if (tile && letterFillTemplate) {
                    ChangeSprite(*tile, *letterFillTemplate);
                }
            }
        }
    }
    ShowOptLetter(lastIndex.i, lastIndex.j, false);
    lastIndex = {-1, -1};
    // An emptied group cannot be wrong any more; this call also redraws the marks now that the
    // selection is gone.
    Unmark(letter);
    UpdateCipherCount(CountUnFilled());
}

// ---- Aids ----

unsigned GameSceneCG::MarksOf(const LetterInfo& _cell) const {
    // The remembered wrong groups count only while the switch is on, but they are kept when it is
    // off. Each call sums up the whole grid, so loops over many cells make one summary and call
    // CellMarks themselves.
    const LetterMask wrong = aids::MarkMistakes() ? wrongMarked_ : 0;
    return CellMarks(Summarise(letterInfoLst, RowsToVisit()), _cell, wrong);
}

unsigned GameSceneCG::OptionMarksOf(std::string_view _option) const {
    const LetterInfo* sel = IsSelected() ? GetCell(lastIndex.i, lastIndex.j) : nullptr;
    if (!sel) {
        return 0;  // nothing is offered
    }
    // The selected cell's letter goes along with the option, so the same key can carry other marks
    // when another blank is selected.
    return OptionMarks(Summarise(letterInfoLst, RowsToVisit()), _option, sel->letter);
}

std::optional<INDEX> GameSceneCG::StepFrom(Step _step) const {
    return NearestBlank(letterInfoLst, RowsToVisit(), MAX_COL, lastIndex, _step);
}

std::optional<INDEX> GameSceneCG::TabFrom(bool _forward) const {
    return NextGroupWithEmpty(letterInfoLst, RowsToVisit(), MAX_COL, lastIndex, _forward);
}

// Moves the selection through the same path as a tap, so the tile's name has to lead back to this
// cell. It does nothing for a place without a tile or while touch is closed.
void GameSceneCG::SelectByKey(INDEX _at) {
    const GameScreen* screen = GameScreen::Live();
    LetterInfo* cell = GetCell(_at.i, _at.j);
    GameObject* tile = cell ? TileOf(*cell) : nullptr;
    if (!tile || !screen || !screen->GetTouchAllowedState() ||
        (lastIndex.i == _at.i && lastIndex.j == _at.j)) {
        return;  // a second tap on the selection would drop it: a move never does
    }
    Common::TouchSound();
    StartToFill(*tile);
}

void GameSceneCG::Unmark(const std::string& _letter) {
    // Takes one letter out of the mask and leaves the others: with E and T marked, clearing E
    // keeps T.
    wrongMarked_ &= ~LetterBit(_letter);
    RefreshMarks();
}

// Brings the marks on tiles and option keys into line with the grid, the switch and the selection.
// It can be called at any time, as it works everything out afresh; one summary serves all cells
// and keys.
void GameSceneCG::RefreshMarks() {
    const AidSummary aid = Summarise(letterInfoLst, RowsToVisit());
    const LetterMask wrong = aids::MarkMistakes() ? wrongMarked_ : 0;
    ForEachTiledCell([&](const LetterInfo& cell, std::size_t, std::size_t) {
        // Given letters carry no marks, so their tiles are passed over.
        GameObject* tile = cell.bitInfo == Show ? nullptr : TileOf(cell);
        if (!tile) {
            return;
        }
        const unsigned marks = CellMarks(aid, cell, wrong);
        for (auto [tmpl, bit] : {std::pair{markWrongTemplate.Get(), kMarkWrong},
                                 std::pair{markDoubledTemplate.Get(), kMarkDoubled},
                                 std::pair{markRevealedTemplate.Get(), kMarkRevealed}}) {
            const bool on = (marks & bit) != 0;
            // A mark is made the first time a tile needs it and is afterwards found again by the
            // template's name, then only switched on and off. The copy must therefore keep that
            // name, or a new one would be added at each refresh.
            GameObject* m = tmpl ? tile->Find(tmpl->Name()) : nullptr;
            if (!m && on && tmpl) {
                m = &GetRuntime().Instantiate(*tmpl, {0, 0, 0}, tile);
            }
            // A fresh copy may start inactive like its template, and this turns it on too.
            if (m && m->ActiveSelf() != on) {
                m->SetActive(on);
            }
        }
    });
    const LetterInfo* sel = IsSelected() ? GetCell(lastIndex.i, lastIndex.j) : nullptr;
    for (auto& b : btnOptLst) {
        if (!b) {
            continue;
        }
        GameObject& go = b->GetGameObject();
        const Text* label = go.GetComponentInChildren<Text>(true);
        // Key names outlast the offer, so a key counts as offering a letter only while a blank is
        // selected and its label is not empty.
        const bool offered = sel && label && !label->text.empty();
        const auto pieces = SplitName(go.Name());
        const unsigned marks =
            offered && pieces.size() > 1 ? OptionMarks(aid, pieces[1], sel->letter) : 0;
        for (auto [name, bit] :
             {std::pair{"markUsed", kMarkUsed}, std::pair{"markGiven", kMarkGiven}}) {
            // Key marks are children found by fixed names instead of copies of a template; a key
            // without them goes unmarked.
            if (GameObject* m = go.Find(name)) {
                m->SetActive((marks & bit) != 0);
            }
        }
    }
}

// ---- State dump ----

nlohmann::json GameSceneCG::StateJson() const {
    // The template images are fetched once and each tile's image is compared with them, which
    // turns the picture on the screen into a word for its look.
    const ImageRef letterImg = SpriteImageOf(letterTemplate);
    const ImageRef blankImg = SpriteImageOf(letterFillTemplate);
    const ImageRef focusImg = SpriteImageOf(letterFillFocusTemplate);
    const ImageRef filledImg = SpriteImageOf(letterFilledTemplate);
    const AidSummary aid = Summarise(letterInfoLst, RowsToVisit());
    const LetterMask wrong = aids::MarkMistakes() ? wrongMarked_ : 0;
    nlohmann::json cells = nlohmann::json::array();
    for (const auto& row : letterInfoLst) {
        for (const LetterInfo& cell : row) {
            nlohmann::json j{{"row", cell.i},
                             {"column", cell.j},
                             {"letter", cell.letter},
                             {"cipherLetter", cell.cipherLetter},
                             {"fillingLetter", cell.fillingLetter},
                             {"bitInfo", cell.bitInfo},
                             {"marks", MarkNames(CellMarks(aid, cell, wrong))}};
            // A cell without a tile, such as a space, is still listed, but has no tile, label or
            // look entry.
            if (GameObject* tile = TileOf(cell)) {
                j["tile"] = tile->Name();
                if (auto* label = LabelOf(tile)) {
                    j["label"] = label->text;
                    j["labelColor"] = {label->color.r, label->color.g, label->color.b,
                                       label->color.a};
                }
                const auto* s = tile->GetComponent<Sprite>();
                const ImageRef img = s ? s->image : nullptr;
                // The first match wins, so templates that share one image are reported under the
                // name tested first: focus, blank, filled, then letter.
                j["look"] = !img               ? ""
                            : img == focusImg  ? "focus"
                            : img == blankImg  ? "blank"
                            : img == filledImg ? "filled"
                            : img == letterImg ? "letter"
                                               : "other";
            }
            cells.push_back(std::move(j));
        }
    }
    // The option keys offering a letter now, in bar order.
    nlohmann::json options = nlohmann::json::array();
    for (const auto& b : btnOptLst) {
        const GameObject* go = b ? &b->GetGameObject() : nullptr;
        const Text* label = go ? go->GetComponentInChildren<Text>(true) : nullptr;
        const auto pieces = go ? SplitName(go->Name()) : std::vector<std::string_view>{};
        // Emptied keys keep an old "letter_" name, so the label and the selection are tested
        // before a key is listed.
        if (!IsSelected() || !label || label->text.empty() || pieces.size() < 2) {
            continue;
        }
        options.push_back({{"name", go->Name()},
                           {"path", go->Path()},
                           {"label", label->text},
                           {"marks", MarkNames(OptionMarksOf(pieces[1]))}});
    }
    nlohmann::json counts = nlohmann::json::array();
    for (const LetterCount& n : Counts()) {
        counts.push_back(
            {{"cipher", std::string(1, n.cipher)}, {"blanks", n.blanks}, {"empty", n.empty}});
    }
    return {{"maxRow", MAX_ROW},
            {"maxCol", MAX_COL},
            {"selected", {lastIndex.i, lastIndex.j}},
            {"unfilled", CountUnFilled()},
            {"cells", std::move(cells)},
            {"options", std::move(options)},
            {"counts", std::move(counts)}};
}

}  // namespace qm
