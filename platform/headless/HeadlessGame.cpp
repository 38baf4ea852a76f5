// The headless game: virtual clock, in-memory services and scripted input on the game host.
#include "platform/headless/HeadlessGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/host/KeyTable.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"

#ifndef QM_DEFAULT_DATA_ROOT
// Turns scripted gestures into input events for a game that runs on in-memory services. The
// constructor builds those services and places them in the host, so that Boot finds them when it
// registers the game. A gesture pushes one phase of its input, such as a press, and then runs a
// frame before pushing the next. State and StateLine drain the log sink, so a line appears in just
// one dump, whichever of the two took it.
#define QM_DEFAULT_DATA_ROOT "data"
#endif

namespace qm {

HeadlessGame::HeadlessGame(HeadlessOptions options)
    : options_(std::move(options)), logScope_(&logs_), host_(options_.width, options_.height) {
    if (options_.dataRoot.empty()) {
        options_.dataRoot = QM_DEFAULT_DATA_ROOT;
    }
    if (options_.prefsFile) {
        prefs_ = std::make_unique<FilePreferences>(*options_.prefsFile);
    } else {
        prefs_ = std::make_unique<MemoryPreferences>();
    }
    resources_ = std::make_unique<TextResources>(options_.dataRoot);
    if (options_.seed) {
        random_.Seed(*options_.seed);
    }
    // These are plain pointers into members of this object. Sound and browser must be set before
    // Boot, because GameHost::Register takes whatever it finds here as the targets of its own
    // logs.
    Services& services = host_.GetServices();
    services.preferences = prefs_.get();
    services.resources = resources_.get();
    services.random = &random_;
    services.sound = &sound_;
    services.browser = &browser_;
    services.clock = &clock_;
    GetRuntime().SetServices(services);
    GetRuntime().SetRenderer(&renderer_);
    GetRuntime().SetReduceMotion(options_.reduceMotion);
    GetRuntime().SetSystemDark(options_.dark);
}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Boot(const GameRegistration& registerGame) {
    // A missing scene becomes an empty name, which GameHost::Start reads as the first registered
    // scene.
    return host_.Boot(registerGame, options_.scene.value_or(std::string()));
}

void HeadlessGame::Wait(double seconds) {
    // 0.5 s gives 30 frames. 0.001 s rounds to 0 and is raised to 1 below, while zero or negative
    // time runs no frame.
    long frames = std::lround(seconds * 60.0);
    if (frames < 1 && seconds > 0) {
        frames = 1;
    }
    for (long i = 0; i < frames; ++i) {
        Frame();
    }
}

void HeadlessGame::Tap(Vec2 p) {
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Frame();
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frame();
}

void HeadlessGame::Down(Vec2 p) {
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Frame();
}

void HeadlessGame::Up(Vec2 p) {
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frame();
}

void HeadlessGame::DoubleTap(Vec2 p) {
    Tap(p);
    Tap(p);
}

bool HeadlessGame::Press(std::string_view nameOrPath, std::string* error) {
    GameObject* target = nullptr;
    for (GameObject* o : GetRuntime().FindAll(nameOrPath)) {
        if (o->ActiveInHierarchy()) {
            target = o;
            break;
        }
    }
    if (!target) {
        if (error) {
            *error = "no active object named " + std::string(nameOrPath);
        }
        return false;
    }
    Vec2 p = AimPoint(GetRuntime(), *target);
    GameObject* reached = GetRuntime().PressTargetAt(p);
    bool onTarget = false;
    // A hit on a descendant of the target counts, such as a caption inside a button.
    for (GameObject* r = reached; r; r = r->Parent()) {
        onTarget = onTarget || r == target;
    }
    // The other direction counts too: the target may be a part of the object that takes the press.
    for (GameObject* t = target; t && !onTarget; t = t->Parent()) {
        onTarget = t == reached;
    }
    // A miss is only reported. The tap is still sent and the result is still true, so true means
    // that an active object was found, not that it received the press.
    if (!onTarget) {
        std::fprintf(stderr, "press %s: the tap at its centre reaches %s\n",
                     std::string(nameOrPath).c_str(),
                     reached ? reached->Path().c_str() : "nothing");
    }
    Tap(p);
    return true;
}

void HeadlessGame::Drag(Vec2 a, Vec2 b, double seconds) {
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, a));
    Frame();
    // At least one step, so a drag of zero seconds still sends one move, straight to b.
    long steps = std::max(1L, std::lround(seconds * 60.0));
    for (long i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // With 30 steps, step 15 lies halfway. The last step has t = 1, so the pointer reaches b a
        // frame before the release.
        GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, a + (b - a) * t));
        Frame();
    }
    GetRuntime().PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, b));
    Frame();
}

void HeadlessGame::Pinch(Vec2 c, float d1, float d2, double seconds) {
    using T = InputEvent::Type;
    // Each finger sits half the distance from the centre: c.x = 100 and d = 60 put them at 70 and
    // 130.
    auto at = [&](float d, int side) {
        return Vec2{c.x + static_cast<float>(side) * d * 0.5f, c.y};
    };
    GetRuntime().PushEvent(InputEvent::Finger(T::FingerDown, 1, at(d1, -1)));
    GetRuntime().PushEvent(InputEvent::Finger(T::FingerDown, 2, at(d1, 1)));
    Frame();
    long steps = std::max(1L, std::lround(seconds * 60.0));
    // Declared outside the loop so that the fingers lift at the distance of their last move.
    float d = d1;
    for (long i = 1; i <= steps; ++i) {
        d = d1 + (d2 - d1) * static_cast<float>(i) / static_cast<float>(steps);
        GetRuntime().PushEvent(InputEvent::Finger(T::FingerMove, 1, at(d, -1)));
        GetRuntime().PushEvent(InputEvent::Finger(T::FingerMove, 2, at(d, 1)));
        Frame();
    }
    GetRuntime().PushEvent(InputEvent::Finger(T::FingerUp, 1, at(d, -1)));
    GetRuntime().PushEvent(InputEvent::Finger(T::FingerUp, 2, at(d, 1)));
    Frame();
}

bool HeadlessGame::Key(std::string_view key) {
    std::optional<InputEvent> e = KeyEventFor(key);
    // An unknown key pushes nothing and runs no frame, so game time stands still.
    if (!e) {
        return false;
    }
    GetRuntime().PushEvent(*e);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    return true;
}

nlohmann::json HeadlessGame::State() {
    return host_.State(logs_.TakeNew());
}

std::string HeadlessGame::StateLine() {
    return host_.StateLine(logs_.TakeNew());
}

}  // namespace qm
