// Drawing and driving the demo network's full-screen advert with the runtime's widgets.
#include "platform/adsdemo/DemoAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// Builds one full-screen advert from runtime widgets and reuses it for later shows. Begin picks
// the controls for an interstitial or a video, notes the start time and starts a chain of ticks.
// The ticks and Update both call Refresh, which works out the time left from the runtime clock and
// redraws the countdown or the progress bar. Button presses and the end of a video go back through
// network_, which also supplies the show lengths. End hides the screen and sets the kind to None,
// and that stops the refreshing.
constexpr float kBarWidth = 520.0f;
constexpr float kBarHeight = 24.0f;
constexpr double kTickSeconds = 0.1;

GameObject& MakeWidget(Runtime& rt, std::string name, GameObject& parent, Vec2 pos, Vec2 size,
                       Vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = rt.CreateObject(std::move(name), &parent);
    o.AddComponent<Widget>(pos, size, anchor);
    return o;
}

Text& AddLabel(Runtime& rt, std::string name, GameObject& parent, Vec2 pos, Vec2 size,
               std::string text, float fontSize, Color32 color) {
    GameObject& o = MakeWidget(rt, std::move(name), parent, pos, size);
    Text& t = o.AddComponent<Text>(std::move(text), fontSize);
    t.color = color;
    t.wrap = true;
    return t;
}

GameObject& AddButton(Runtime& rt, std::string name, GameObject& parent, Vec2 pos, Vec2 size,
                      std::string label, Color32 fill, Text** labelOut = nullptr) {
    GameObject& o = MakeWidget(rt, std::move(name), parent, pos, size);
    o.AddComponent<Image>(MakeBoxImage("AdsDemoButton", size.x, size.y, fill, 18), Color32{});
    o.AddComponent<Button>();
    Text& t = AddLabel(rt, "Label", o, {0, 0}, size, std::move(label), 30, {255, 255, 255, 255});
    if (labelOut) {
        *labelOut = &t;
    }
    return o;
}

}  // namespace

void DemoAdOverlay::Build() {
    // Awake and Begin both call this; whichever comes first builds the widgets, and later calls
    // must not build a second set.
    if (built_) {
        return;
    }
    built_ = true;
    Runtime& rt = GetRuntime();
    GameObject& host = GetGameObject();

    GameObject& screen = rt.CreateObject("AdsDemoScreen", &host);
    auto& sw = screen.AddComponent<Widget>();
    sw.fillScreen = true;
    auto& panel = screen.AddComponent<Panel>();
    panel.hasBackground = true;
    panel.background = {14, 16, 28, 240};
    screen_ = &screen;
    // While it shows, nothing beneath sees a press, a drag, a pinch, a wheel step or a key.
    rt.CaptureInput(screen);

    GameObject& card = MakeWidget(rt, "AdCard", screen, {0, 40}, {620, 760});
    card.AddComponent<Image>(MakeBoxImage("AdsDemoCard", 620, 760, {255, 255, 255, 255}, 28),
                             Color32{250, 246, 236, 255});
    title_ = &AddLabel(rt, "AdTitle", card, {0, 320}, {560, 60}, "", 40, {30, 30, 40, 255});
    body_ = &AddLabel(rt, "AdBody", card, {0, 90}, {540, 300}, "", 30, {60, 60, 70, 255});

    learnMoreObj_ = &AddButton(rt, "AdLearnMore", card, {0, -170}, {300, 80}, "LEARN MORE",
                               {70, 120, 200, 255});
    // Detach can clear network_ while the button still exists, so the check is made at press time
    // and not here. The SKIP and CLOSE listeners do the same.
    learnMoreObj_->GetComponent<Button>()->AddListener([this] {
        if (network_)
            network_->OnLeavingApplication();
    });

    GameObject& bar = MakeWidget(rt, "AdProgress", card, {0, -90}, {kBarWidth, kBarHeight});
    bar.AddComponent<Image>(MakeBoxImage("AdsDemoBar", kBarWidth, kBarHeight, {255, 255, 255, 255}),
                            Color32{200, 200, 205, 255});
    // Anchored to the bar's left edge with zero width; Refresh widens it as the video plays.
    GameObject& fill = MakeWidget(rt, "AdProgressFill", bar, {0, 0}, {0, kBarHeight}, {0, 0.5f});
    fill.AddComponent<Image>(
        MakeBoxImage("AdsDemoFill", kBarWidth, kBarHeight, {255, 255, 255, 255}),
        Color32{240, 150, 40, 255});
    barObj_ = &bar;
    barFill_ = fill.GetComponent<Widget>();
    timeLeft_ = &AddLabel(rt, "AdTimeLeft", card, {0, -140}, {400, 40}, "", 26, {60, 60, 70, 255});

    skipObj_ = &AddButton(rt, "AdSkip", card, {0, -300}, {260, 80}, "SKIP", {120, 120, 130, 255});
    // SKIP reports true to OnClosed and CLOSE reports false, which is how the network tells the
    // two apart.
    skipObj_->GetComponent<Button>()->AddListener([this] {
        if (network_)
            network_->OnClosed(true);
    });

    Text* closeLabel = nullptr;
    // Takes the same place on the card as SKIP, so Begin and Refresh must show one and hide the
    // other.
    closeObj_ = &AddButton(rt, "AdClose", card, {0, -300}, {260, 80}, "CLOSE", {200, 60, 60, 255},
                           &closeLabel);
    close_ = closeObj_->GetComponent<Button>();
    closeLabel_ = closeLabel;
    close_->AddListener([this] {
        if (network_)
            network_->OnClosed(false);
    });

    screen.SetActive(false);
}

void DemoAdOverlay::Begin(DemoAdNetwork::ShowKind kind, bool testMode) {
    Build();
    using K = DemoAdNetwork::ShowKind;
    kind_ = kind;
    startTime_ = GetRuntime().Time();
    completedSent_ = false;
    // Makes a tick still pending from an earlier advert out of date, see Tick.
    ++session_;
    bool video = kind != K::Interstitial;
    title_->text =
        std::string(video ? "REWARDED VIDEO" : "ADVERTISEMENT") + (testMode ? " (TEST)" : "");
    body_->text = video ? "A demo video from the demo advert network. Watch it to the end to earn "
                          "your reward."
                        : "A demo advert from the demo advert network. No real advert is shown.";
    learnMoreObj_->SetActive(!video);
    barObj_->SetActive(video);
    // The time label overlaps LEARN MORE on the card, so only one of them is active for a given
    // kind.
    timeLeft_->GetGameObject().SetActive(video);
    skipObj_->SetActive(video);
    closeObj_->SetActive(!video);
    screen_->SetActive(true);
    RaiseToTop();
    // Sets the countdown, bar and CLOSE state now, so nothing left over from the last show appears
    // before the first tick.
    Refresh();
    int session = session_;
    After(
        kTickSeconds, [this, session] { Tick(session); }, "AdsDemoTick");
}

void DemoAdOverlay::End() {
    // A pending tick sees None and does not schedule another, so there is no timer to cancel here.
    kind_ = DemoAdNetwork::ShowKind::None;
    if (screen_) {
        screen_->SetActive(false);
    }
}

// Reads the length from the network's settings at each call and never goes below zero. With a 3 s
// interstitial begun at time 10, a call at 11.2 gives 1.8.
double DemoAdOverlay::SecondsLeft() const {
    if (kind_ == DemoAdNetwork::ShowKind::None || !network_) {
        return 0;
    }
    double elapsed = GetRuntime().Time() - startTime_;
    double total = kind_ == DemoAdNetwork::ShowKind::Interstitial
                       ? network_->settings_.interstitialCloseAfterSeconds
                       : network_->settings_.videoSeconds;
    return std::max(0.0, total - elapsed);
}

// The whole screen goes last among the roots, so it is drawn over and hit before a scene
// loaded after the advert began.
void DemoAdOverlay::RaiseToTop() {
    Runtime& rt = GetRuntime();
    GameObject& host = GetGameObject();
    // Moves the host only when it is not already the last root, since Update calls this on each
    // frame of a show.
    if (rt.RootCount() > 0 && rt.Root(rt.RootCount() - 1) != &host) {
        host.SetParent(nullptr);
    }
}

void DemoAdOverlay::Tick(int session) {
    // If advert 1 ends and advert 2 begins within a tenth of a second, the tick of advert 1
    // arrives with session 1 against 2 and stops. Without the session check both chains would go
    // on running.
    if (kind_ == DemoAdNetwork::ShowKind::None || session != session_) {
        return;
    }
    Refresh();
    // Keeps frames coming while the advert runs, so a front end that sleeps when idle still
    // counts down.
    After(
        kTickSeconds, [this, session] { Tick(session); }, "AdsDemoTick");
}

void DemoAdOverlay::Update() {
    if (kind_ != DemoAdNetwork::ShowKind::None) {
        RaiseToTop();
        Refresh();
    }
}

void DemoAdOverlay::Refresh() {
    using K = DemoAdNetwork::ShowKind;
    if (kind_ == K::None || !network_) {
        return;
    }
    double left = SecondsLeft();
    // Rounds up, so 1.8 s left reads as 2. The tiny subtraction keeps rounding noise such as
    // 2.0000000001 from reading as 3.
    auto whole = static_cast<int>(std::ceil(left - 1e-9));
    if (kind_ == K::Interstitial) {
        close_->interactable = left <= 0;
        closeLabel_->text = left > 0 ? "CLOSE IN " + std::to_string(whole) : "CLOSE";
        return;
    }
    double total = network_->settings_.videoSeconds;
    // A zero length counts as finished, which also avoids dividing by zero.
    double frac = total > 0 ? std::clamp(1.0 - left / total, 0.0, 1.0) : 1.0;
    // The position is the widget's centre, so it moves by half the width to keep the left edge
    // still. With 2 s left of 5, the fraction is 0.6, the width 312 and the centre 156.
    barFill_->size.x = kBarWidth * static_cast<float>(frac);
    barFill_->position.x = barFill_->size.x * 0.5f;
    if (left > 0) {
        timeLeft_->text = std::to_string(whole) + " s";
        return;
    }
    timeLeft_->text = "REWARD EARNED";
    if (!completedSent_) {
        // Set before the network is told, so the reward is reported once per show even though
        // Refresh keeps running until End. The call itself comes last, when the buttons are
        // already in their final state.
        completedSent_ = true;
        skipObj_->SetActive(false);
        closeObj_->SetActive(true);
        close_->interactable = true;
        closeLabel_->text = "CLOSE";
        network_->OnCompleted();
    }
}

}  // namespace qm
