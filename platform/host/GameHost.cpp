// The start-up every front end shares, and its state dump.
#include "platform/host/GameHost.h"

#include "platform/host/StateDump.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Resources.h"

namespace qm {

// Takes a game from registration to its first scene, then serves presses by object id and state
// dumps. Register has to run before Start, which looks for the first scene among the registered
// names. Sounds and addresses pass through two logs owned by the host, and each State call empties
// them.
GameHost::GameHost(int screenWidth, int screenHeight)
    : runtime_(std::make_unique<Runtime>(screenWidth, screenHeight)) {}

GameHost::~GameHost() {
    runtime_.reset();
}

bool GameHost::Boot(const GameRegistration& registerGame, std::string_view scene) {
    Register(registerGame);
    return Start(scene);
}

void GameHost::Register(const GameRegistration& registerGame) {
    // The check matters when Register runs more than once: a log set as its own target would call
    // itself without end. A player installed by an earlier registration is wrapped here on the
    // next call.
    if (services_.sound != &sounds_) {
        sounds_.SetPlayer(services_.sound);
        services_.sound = &sounds_;
    }
    if (services_.browser != &opened_) {
        opened_.SetOpener(services_.browser);
        services_.browser = &opened_;
    }
    // A flag of its own, because a read may find no settings and must still not be repeated.
    if (!settingsRead_) {
        settingsRead_ = true;
        settings_ = ReadSettings(services_.resources);
        services_.settings = settings_ ? &*settings_ : nullptr;
    }
    Runtime& rt = *runtime_;
    rt.SetServices(services_);
    if (registerGame) {
        registerGame(rt, services_);
    }
    // Handed over again because the registration may have changed the services.
    rt.SetServices(services_);
}

bool GameHost::Start(std::string_view scene) {
    Runtime& rt = *runtime_;
    std::string first(scene);
    if (first.empty()) {
        if (rt.SceneNames().empty()) {
            Log::Error("The game registered no scenes");
            return false;
        }
        first = rt.SceneNames().front();
    }
    return rt.Boot(first);
}

Vec2 AimPoint(const Runtime& rt, const GameObject& o) {
    if (auto* w = o.GetComponent<Widget>()) {
        return w->ScreenPosition();
    }
    return rt.MainCamera().WorldToScreen(o.WorldPosition());
}

bool GameHost::PressObject(std::uint64_t id) {
    Runtime& rt = *runtime_;
    GameObject* target = rt.FindById(id);
    if (!target || target->IsDestroyed() || !target->ActiveInHierarchy()) {
        return false;
    }
    const Vec2 p = AimPoint(rt, *target);
    bool reached = false;
    // Only the target or a descendant of it counts. Unlike HeadlessGame::Press, a miss sends no
    // tap.
    for (GameObject* r = rt.PressTargetAt(p); r && !reached; r = r->Parent()) {
        reached = r == target;
    }
    if (!reached) {
        return false;
    }
    // The release waits a frame behind the press, as a finger's would.
    rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    return true;
}

bool PhoneSideways(float cssWidth, float cssHeight) {
    // 844 by 390 is sideways; 390 by 844 is not, nor is a 1200 by 800 window.
    return cssWidth > cssHeight && cssHeight < 500.0f;
}

void GameHost::SetPageSize(float cssWidth, float cssHeight) {
    runtime_->Hold(PhoneSideways(cssWidth, cssHeight));
}

nlohmann::json GameHost::State(std::vector<LogLine> logLines) {
    SinceLastDump since{std::move(logLines), sounds_.TakeNew(), sounds_.Muted(), opened_.TakeNew(),
                        runtime_->GetAnnouncer().Since(said_)};
    return BuildStateDump(*runtime_, services_.preferences, since);
}

std::string GameHost::StateLine(std::vector<LogLine> logLines) {
    return StateText(State(std::move(logLines)));
}

}  // namespace qm
