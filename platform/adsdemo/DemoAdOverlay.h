// The demo network's full-screen advert: an interstitial with a close control after a countdown,
// or a video with a progress bar that can be watched to the end or skipped.
#pragma once

#include <string>

#include "platform/adsdemo/DemoAdNetwork.h"
#include "platform/runtime/GameObject.h"

namespace qm {

class Button;
class Text;
class Widget;

// Lives on the network's host object, which survives scene changes. While an advert shows, its
// full-screen panel is the topmost widget and captures the input, so nothing beneath sees it.
class DemoAdOverlay : public Component {
  public:
    explicit DemoAdOverlay(DemoAdNetwork* network) : network_(network) {}

    void Awake() override { Build(); }
    void Update() override;

    void Begin(DemoAdNetwork::ShowKind kind, bool testMode);
    void End();
    void Detach() { network_ = nullptr; }

    // The seconds before the interstitial can be closed, or of video left (0 when done).
    double SecondsLeft() const;

  private:
    void Build();
    void Refresh();
    void Tick(int session);
    void RaiseToTop();

    DemoAdNetwork* network_;
    bool built_ = false;
    DemoAdNetwork::ShowKind kind_ = DemoAdNetwork::ShowKind::None;
    double startTime_ = 0;
    bool completedSent_ = false;
    int session_ = 0;

    Ref<GameObject> screen_;
    Ref<Text> title_;
    Ref<Text> body_;
    Ref<GameObject> closeObj_;
    Ref<Button> close_;
    Ref<Text> closeLabel_;
    Ref<GameObject> learnMoreObj_;
    Ref<GameObject> skipObj_;
    Ref<GameObject> barObj_;
    Ref<Widget> barFill_;
    Ref<Text> timeLeft_;
};

}  // namespace qm
