// What the board, the camera and the adverts may ask of the game screen and its frame. They sit
// below the screens, so they see these two small interfaces; GameScene and GameFace implement
// them and register the live instance.
#pragma once

#include <string>

#include "platform/runtime/GameObject.h"

namespace qm {

// The one live implementation of an interface, held weakly through the component that
// implements it: it reads as null once that component's object is destroyed.
template <class I>
class LiveSeam {
  public:
    static I* Get() { return owner_ ? iface_ : nullptr; }
    static void Set(Component& owner, I* iface) {
        owner_ = &owner;
        iface_ = iface;
    }

  private:
    static inline Ref<Component> owner_;
    static inline I* iface_ = nullptr;
};

// The game screen's controller: the touch gate, the level being played, and what a paid
// reward does on the screen.
class GameScreen {
  public:
    virtual ~GameScreen() = default;
    virtual bool GetTouchAllowedState() const = 0;
    virtual void SetTouchAllowedState(bool _b) = 0;
    virtual int GetCurrGameId() const = 0;
    virtual int GetCurrPack() const = 0;
    virtual int GetCurrLevel() const = 0;
    // Pays the reward of a watched video and closes the offer.
    virtual void RewardSuccess() = 0;

    // The game screen of the current scene, or null on other screens.
    static GameScreen* Live() { return LiveSeam<GameScreen>::Get(); }
};

// The frame around the board: the option bar, the blanks-left counter, the clear button, the
// wrong-letters alert and the solved quotation's panel.
class BoardFrame {
  public:
    virtual ~BoardFrame() = default;
    // Its direct children are the 16 option buttons; null without a frame.
    virtual GameObject* OptionBar() const = 0;
    virtual void UpdateBlanksLeft(int count) = 0;
    virtual void SetBtnClearAlphaVal(std::uint8_t _alphaVal) = 0;
    // The alert of a full board with `wrong` letters filled wrong.
    virtual void ShowFilledWrong(int wrong) = 0;
    // Whether the alert panel is up (the board marks the wrong tiles once it has gone).
    virtual bool AlertShown() const = 0;
    // Fills the quote-info panel with the solved quotation and shows it.
    virtual void ShowQuoteInfo(const std::string& content, const std::string& authorAndTopic) = 0;

    static BoardFrame* Live() { return LiveSeam<BoardFrame>::Get(); }
};

}  // namespace qm
