// Turns browser events (CSS pixels from the canvas's top-left) into the runtime's input events.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace qm {

// The browser side's mapping, kept free of browser types so it can be tested natively:
// the mouse is the pointer and touch 0, fingers keep small ids for as long as they are down,
// Ctrl + wheel pinches around the pointer, a typed letter clicks the offered option "letter_<x>"
// under "optFrame", and Escape clicks "btnBack".
class WebInput {
  public:
    enum class Phase { Down, Move, Up, Cancel };

    explicit WebInput(Runtime& runtime) : rt_(runtime) {}

    // The canvas's CSS size, the device pixel ratio and the page's safe-area insets (CSS
    // pixels); a change reaches the runtime as a resize.
    void SetViewport(float cssWidth, float cssHeight, float pixelRatio, Margins cssInsets = {});
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The safe-area insets in screen pixels.
    const Margins& SafeArea() const { return insets_; }
    // Screen pixels (bottom-left origin, y up) of a CSS point.
    Vec2 ToScreen(float cssX, float cssY) const;

    void Mouse(Phase phase, float cssX, float cssY);
    void Touch(Phase phase, long touchId, float cssX, float cssY);
    // deltaY in CSS pixels as the browser reports it (negative: away from the user). With Ctrl
    // (a trackpad pinch arrives so too) it becomes wheel steps, which the runtime turns into a
    // one-frame two-finger pinch around the pointer; without, the page has nothing to scroll.
    void Wheel(float cssX, float cssY, float deltaY, bool ctrl);
    // A key by its DOM name ("a", "Escape", "Enter"...); false when it means nothing here. The
    // button it clicks is looked up just before a frame, after the frame that sees any touch
    // that came before it, so a tap on a blank and a letter typed at once pick from the bar the
    // tap opened.
    bool Key(std::string_view key, unsigned modifiers);

    // Called just before each frame: clicks the buttons of the keys whose turn has come.
    void BeforeFrame();
    // Keys still waiting for their click; the back end keeps frames coming meanwhile.
    bool HasPending() const { return !pendingKeys_.empty(); }

  private:
    struct PendingKey {
        std::string key;
        bool afterTouch;  // wait one more frame: a touch before it has not been seen yet
        int framesLeft;   // while a contact is held the click waits, but not for ever
    };
    // False when a held contact would swallow the click (try again next frame).
    bool ClickObject(GameObject* target);
    int FingerFor(long touchId, bool allocate);

    Runtime& rt_;
    float cssW_ = 0, cssH_ = 0, ratio_ = 1;
    int width_ = 0, height_ = 0;
    Margins insets_;               // screen pixels
    std::map<long, int> fingers_;  // browser touch identifier -> finger id
    std::vector<PendingKey> pendingKeys_;
    bool touchedSinceFrame_ = false;
};

// The active, interactable button a key stands for, or null: a letter names the option
// "letter_<x>" under "optFrame" (either case), Escape names "btnBack".
GameObject* ShortcutTarget(const Runtime& runtime, std::string_view key);

}  // namespace qm
