// The cryptogram board on the game screen: builds the level's tiles, runs selection and filling,
// judges the board, and performs hints and clearing. The puzzle model's fields and operations
// come from CGPuzzle.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Widgets.h"
#include "progress/Coins.h"
#include "puzzle/Aids.h"
#include "puzzle/CGPuzzle.h"

namespace qm {

class GameSceneCG : public Component, public CGPuzzle {
  public:
    static inline Ref<GameSceneCG> Inst;

    // Templates of the screen layout (inactive objects; tiles are clones of them).
    Ref<GameObject> letterTemplate;  // shown tile: a Sprite, a WorldText among children
    Ref<GameObject>
        letterFillTemplate;  // blank tile: Sprite with press area, WorldText, TouchToFill
    Ref<GameObject> letterFillFocusTemplate;  // only its sprite: the highlighted blank
    // A blank the player filled: its sprite, and its label's ink for the player's letters, so a
    // guess never looks like a given letter. Without it fills look like given letters.
    Ref<GameObject> letterFilledTemplate;
    Ref<GameObject> letterCipherTemplate;    // cipher letter: a Sprite, a WorldText among children
    Ref<GameObject> optLetterTemplate;       // only its sprite: an empty option button
    Ref<GameObject> optLetterFocusTemplate;  // only its sprite: an option button offering a letter
    // The aids' marks over a tile (Aids.h), each a sprite; a tile gets a copy the first time it
    // carries the mark. Without them the marks are only in the state dump.
    Ref<GameObject> markWrongTemplate;
    Ref<GameObject> markDoubledTemplate;
    Ref<GameObject> markRevealedTemplate;

    std::vector<std::vector<Vec2>> gPosArr;              // tile centres, world units
    std::vector<std::vector<Vec2>> gCipherLetterPosArr;  // cipher-letter centres, world units
    float gDW = 1;
    float gDH = 1;
    float gOptDW = 1;
    std::vector<std::string> endStrArr;
    std::vector<std::string> markStrArr;
    std::string qouteContentStr;
    std::string authorAndTopicStr;
    float TopY = 1;
    float BotY = 1;
    Vec2 lastPos;
    Vec2 firstPos;
    std::vector<Ref<Button>> btnOptLst;
    // True while the level file at a path is on its way (bound to the resources service).
    std::function<bool(const std::string&)> levelArriving;
    float optBottom = 0;  // screen pixels: the top of the option bar, where the rows end

    void Awake() override;
    void Start() override;
    // Watches the "Sorry" alert: once the player has closed it, its wrong groups are marked.
    void Update() override;

    // Construction and layout.
    GameObject& InstGO(const GameObject& _go, Vec2 pos, const std::string& _str, float dw,
                       int zorder);
    void UpdateCipherCount(int _count);
    int GetCurrLevel() const;
    std::vector<std::vector<Vec2>> GetPos(int numRow, int numCol, float& dw, float& dh, float _h,
                                          float _yTop, float _underGap,
                                          const LetterGrid& _letterInfoLst);
    void ShiftDown(std::vector<std::vector<Vec2>>& _posArr, int _maxRow, int _maxCol, float _dis);

    // Filling.
    void StartToFill(GameObject& _go);
    void YourChoice(GameObject& _go);
    void HighlightFillLetter(int _i, int _j, bool _isOn);
    void ShowOptLetter(int _i, int _j, bool _toFill);
    void HLClearBtn();
    void BlurClearBtn();
    void ChangeSprite(GameObject& _srcGo, const GameObject& _desGo);
    void ChangeImg(GameObject& _srcGo, const GameObject& _desGo);

    // Completion, hints and clearing.
    void CheckFinish();
    // The solved board's wave of motion, over before the quotation's panel shows.
    void Celebrate();
    void Done(float _time);      // timed action
    void ShowHint(float _time);  // timed action
    void ShowACipher(int _i, int _j);
    void ClearLetters();

    // The cell at (_i, _j), or null outside the grid.
    LetterInfo* GetCell(int _i, int _j);
    const LetterInfo* GetCell(int _i, int _j) const;

    // Aids. A tile's marks and an offered letter's (Aids.h), as drawn and as dumped.
    unsigned MarksOf(const LetterInfo& _cell) const;
    unsigned OptionMarksOf(std::string_view _option) const;
    std::vector<LetterCount> Counts() const { return CountLetters(letterInfoLst, RowsToVisit()); }
    // The blank a keyboard move reaches from the selection, or none.
    std::optional<INDEX> StepFrom(Step _step) const;
    std::optional<INDEX> TabFrom(bool _forward) const;
    // A key's selection of the blank at (_i, _j): the same gate, sound and selection as a tap
    // on its tile, wherever the camera has moved the tile.
    void SelectByKey(INDEX _at);
    // The board section of the headless state dump.
    nlohmann::json StateJson() const;

  private:
    // How often a board whose level is on its way looks again.
    static constexpr float kArrivalPoll = 0.1f;

    // The "Sorry" alert from its call to its close; the groups it found wrong are marked then.
    enum class SorryWatch { None, Asked, Shown };
    SorryWatch sorry_ = SorryWatch::None;
    LetterMask wrongMarked_ = 0;  // drawn and dumped only while the switch is on
    bool markMistakes_ = true;    // the switch as last drawn
    // Redraws every tile's and offered letter's marks from the rule.
    void RefreshMarks();
    // A group refilled or cleared loses its wrong mark.
    void Unmark(const std::string& _letter);

    void BindServices();
    void BuildBoard();
    // The level's part of the board: its tiles, cipher letters and count.
    void BuildLevel();
    void FitRows(const LevelInfo& _levelInfo);
    // The look and the ink of a tile the player filled.
    const Ref<GameObject>& FilledLook() const;
    Color32 FillInk() const;
    // Why the fitted board cannot be played (a word left off every row, no blank to guess), or
    // empty when it can.
    std::string Unplayable(const std::string& content);
    void OnOptionClick(int _k);
    // A random unfilled cell for a hint (one draw), or none when every blank is filled.
    std::optional<INDEX> RandomUnfilled();
    // Pays the hint's held price and reveals the cell's letter; nothing, and no coins, without
    // one.
    void RevealPaid(std::optional<INDEX> at, Coins::Hold& price);
    GameObject* TileOf(const LetterInfo& _cell) const;
    // The cells that get tiles: rows 0 to MAX_ROW - 1 and, in each, the columns below MAX_COL.
    template <class Fn>
    void ForEachTiledCell(Fn&& fn) {
        const std::size_t rows = RowsToVisit();
        for (std::size_t r = 0; r < rows; ++r) {
            auto& row = letterInfoLst[r];
            for (std::size_t c = 0; c < row.size() && static_cast<int>(c) < MAX_COL; ++c) {
                fn(row[c], r, c);
            }
        }
    }
    bool IsSelected() const { return lastIndex.i >= 0 && lastIndex.j >= 0; }
};

}  // namespace qm
