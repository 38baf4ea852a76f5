// Screen-space widgets in the object tree: rectangles in reference pixels, panels, images, text
// labels and buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/ImageAsset.h"

namespace qm {

// The smallest press area of a button, in reference pixels each way: a fingertip (44 CSS pixels
// on a phone 390 CSS pixels wide, where the column is 390 wide) even when the face is drawn
// smaller. A smaller button takes presses this far around its face.
inline constexpr float kMinPressSize = 88.0f;

// Makes its object a widget. Its rectangle is centred at anchor (0..1 within the parent widget's
// rectangle, or the reference screen for a top widget) plus position, size wide and high, all in
// reference pixels; the reference screen is the game's column (Camera::Column, 750 reference
// pixels wide and Camera::ReferenceHeight high). fillScreen
// stretches it over the whole column (for modal backgrounds).
class Widget : public Component {
  public:
    Widget() { SetBuiltinSlot(3); }
    Widget(Vec2 pos, Vec2 sz, Vec2 anch = {0.5f, 0.5f}) : Widget() {
        anchor = anch;
        position = pos;
        size = sz;
    }

    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
    bool fillScreen = false;

    // The rectangle in reference pixels of the column (750 wide, 1334 or more high).
    Rect ReferenceRect() const;
    // The rectangle in screen pixels (bottom-left origin, y up).
    Rect ScreenRect() const;
    // Where a press reaches this widget, in screen pixels: its rectangle, grown about its centre
    // to kMinPressSize each way when it carries a button.
    Rect ScreenPressRect() const;
    // The centre in screen pixels: the widget's "y position on the screen".
    Vec2 ScreenPosition() const { return ScreenRect().Center(); }
};

// A panel: shown and hidden through its object's active flag. With a background it is drawn as
// a filled (rounded) rectangle and blocks presses to whatever lies beneath.
class Panel : public Component {
  public:
    Panel() { SetBuiltinSlot(4); }
    bool hasBackground = false;
    Color32 background{0, 0, 0, 160};
    float cornerRadius = 0;  // reference pixels
};

// An image widget: a sprite asset stretched over the widget's rectangle, tinted by colour.
class Image : public Component {
  public:
    Image() { SetBuiltinSlot(5); }
    explicit Image(ImageRef img, Color32 c = {255, 255, 255, 255}) : Image() {
        sprite = std::move(img);
        color = c;
    }

    ImageRef sprite;
    Color32 color{255, 255, 255, 255};
    bool raycastTarget = true;  // blocks presses and is "under the pointer"
};

// A text label widget. fontSize is in reference pixels; with wrap set, lines break at the
// rectangle's width. Labels never block presses.
class Text : public Component {
  public:
    Text() { SetBuiltinSlot(6); }
    explicit Text(std::string t, float size = 32) : Text() {
        text = std::move(t);
        fontSize = size;
    }

    std::string text;
    float fontSize = 32;
    Color32 color{0, 0, 0, 255};
    TextAlign align;
    bool wrap = false;
};

// A button: a click is a press and a release on the same button. The look is the Image on the
// same object (or the first among its children). While held it is drawn pressed (a little
// smaller, its image darker) unless the press would be refused.
class Button : public Component {
  public:
    Button() { SetBuiltinSlot(7); }
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    // Calls every listener in the order they were added.
    void Click();
    // The button's image: on its object or the first among its children.
    Image* GetImage() const;
    // Whether a press now would be taken: interactable, and the game's gate (when set) open.
    bool AcceptsPress() const { return interactable && (!acceptsPress || acceptsPress()); }
    bool interactable = true;
    // The game's own gate for this button's listeners; a press it refuses shows no pressed look
    // (the click is still delivered, and the listeners decide as before).
    std::function<bool()> acceptsPress;

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace qm
