// The game's keyboard: letters, moves between blanks, clearing, Escape and Enter.
#pragma once

#include <optional>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "puzzle/Index.h"

namespace qm {

class Runtime;

// Reads the runtime's key presses, whichever front end typed them (their names come from the
// host's key table). A key that stands for a button taps the button's centre through the
// runtime's own press dispatch, so every gate a real tap meets (a panel over the button, the
// game screen's touch gate) applies to it too; a key whose button a tap would not reach does
// nothing.
//   a letter          the option "letter_<x>" under "optFrame" (either case), when it is
//                     offered; a letter not offered shakes the option bar (no sound, no fill)
//   Left Right Up Down  select the nearest blank that way (the board's own selection, with the
//                     touch gate and sound of a tap on the tile, wherever the camera has it)
//   Tab, Shift+Tab    select the next or previous group that still has an empty blank
//   Backspace Delete  the clear button
//   #                 the blanks-left counter, which opens and closes the letter counts
//   Escape            the shown panel's CLOSE (alert, guide, menu, letter counts); "btnBack" when
//                     none is shown
//   Enter             the default button of the panel shown (see kDefaultButtons in the .cpp)
//   + (or =) - 0      zoom the board closer, farther, back to the whole board (the pinch's steps
//                     and limits, and its gate)
// Keys held with Ctrl, Alt or Meta are the system's. Keys are taken one at a time, each after
// the tap of the one before has landed, so "ab" typed at once picks a and then looks for b on the
// board a left; while a finger or the mouse is held down the keys wait (up to half a second).
class KeyShortcuts : public Component {
  public:
    void Update() override;

    // What a key does now: a button to tap, a blank to select, or a refusal; all empty when the
    // key does nothing.
    struct Action {
        GameObject* tap = nullptr;
        std::optional<INDEX> select;
        bool refuse = false;
        int zoom = 0;  // 1 closer, -1 farther, 2 the whole board
    };
    Action ActionFor(const KeyPress& key) const;

  private:
    struct Waiting {
        KeyPress key;
        int framesLeft;
    };
    // Presses and releases at the widget's centre, when a tap there would reach it.
    bool TapButton(GameObject& button);

    std::vector<Waiting> waiting_;
    int tapFrames_ = 0;  // frames until the last tap has been pressed and released
};

// Puts the shortcuts on an object of their own that survives every scene, like the keyboard.
void InstallKeyShortcuts(Runtime& runtime);

}  // namespace qm
