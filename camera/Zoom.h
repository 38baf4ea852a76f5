// Board zoom and pan on the game screen: two-finger pinch, one-finger pan, double tap to reset.
#pragma once

#include <functional>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace qm {

// Works on the main camera only: its view size and position. Acts only while the game screen
// lets the board be touched (GameScene's touchAllowed, or the gate bound in touchGate).
class Zoom : public Component {
  public:
    float scale_factor = 0.07f;
    bool isMousePressed = false;
    Vec2 prevDist;
    Vec2 curDist;
    Vec2 midPoint;
    Vec2 ScreenSize;
    Vec3 originalPos;
    Ref<GameObject> parentObject;
    float originalSize = 6.67f;
    float limitSize = 1;
    float limitMoveX = 0;
    float limitMoveY = 0;
    Vec2 firstPos;
    Vec2 lastPos;
    int maxCount = 6;

    // Whether board touches are allowed now. Empty: GameScene::Inst's flag (off when there is no
    // game screen).
    std::function<bool()> touchGate;

    void Start() override;
    void Update() override;

    void CalNewScr();
    void MoveCam();
    void ResetCam();
    void MultiTouch();

    // A zoom key or button: kKeySteps of the pinch's own steps, within its limits, while the
    // board may be touched (the pinch's gate). Out never passes the normal view; whole board is
    // the double tap's return to it.
    static constexpr int kKeySteps = 3;
    void ZoomIn();
    void ZoomOut();
    void WholeBoard();

    // Moves a zoomed view just enough that a world point (a tile the keyboard or a screen
    // reader moved to) sits in the part of the column the bars leave open, never past the
    // normal view's edges. halfSize: half the tile's size in world units.
    void Follow(Vec3 world, float halfSize);

  private:
    bool TouchAllowed() const;
    const GameObject* followed_ = nullptr;  // the focus last seen, followed once as it arrives
    // One step of the pinch: in (closer) or out; out at the normal view goes back to it.
    void Step(bool in);
};

}  // namespace qm
