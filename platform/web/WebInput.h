// Turns browser events (CSS pixels from the canvas's top-left) into the runtime's input events.
#pragma once

#include <map>
#include <string_view>

#include "platform/runtime/Runtime.h"

namespace qm {

// The browser side's mapping, kept free of browser types so it can be tested natively:
// the mouse is the pointer and touch 0, fingers keep small ids for as long as they are down,
// Ctrl + wheel pinches around the pointer, and keys become the runtime's key presses (what a key
// does is the game's own rule).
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
    // A key by its DOM name ("a", "Escape", "ArrowLeft"...), through the host's key table,
    // queued behind the touches that came before it; false when it means nothing here (the
    // browser keeps it, with its shortcuts).
    bool Key(std::string_view key, unsigned modifiers);
    // Whether Key would take it: the page asks at once, to keep the key from the browser, while
    // the key itself may wait behind a save.
    static bool Knows(std::string_view key, unsigned modifiers);

  private:
    int FingerFor(long touchId, bool allocate);

    Runtime& rt_;
    float cssW_ = 0, cssH_ = 0, ratio_ = 1;
    int width_ = 0, height_ = 0;
    Margins insets_;               // screen pixels
    std::map<long, int> fingers_;  // browser touch identifier -> finger id
};

}  // namespace qm
