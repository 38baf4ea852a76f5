// The headless game: virtual clock, in-memory services, scripted input and the state dump.
#include "platform/headless/HeadlessGame.h"

#include <cmath>

#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"

#ifndef QM_DEFAULT_DATA_ROOT
#define QM_DEFAULT_DATA_ROOT "data"
#endif

namespace qm {

HeadlessGame::HeadlessGame(HeadlessOptions options)
    : options_(std::move(options)), logScope_(&logs_) {
    if (options_.dataRoot.empty()) {
        options_.dataRoot = QM_DEFAULT_DATA_ROOT;
    }
    runtime_ = std::make_unique<Runtime>(options_.width, options_.height);
    if (options_.prefsFile) {
        prefs_ = std::make_unique<FilePreferences>(*options_.prefsFile);
    } else {
        prefs_ = std::make_unique<MemoryPreferences>();
    }
    resources_ = std::make_unique<TextResources>(options_.dataRoot);
    if (options_.seed) {
        random_.Seed(*options_.seed);
    }
    services_.preferences = prefs_.get();
    services_.resources = resources_.get();
    services_.random = &random_;
    services_.sound = &sound_;
    services_.browser = &browser_;
    runtime_->SetServices(services_);
    runtime_->SetRenderer(&renderer_);
}

HeadlessGame::~HeadlessGame() {
    runtime_.reset();
}

bool HeadlessGame::Boot(const GameRegistration& registerGame) {
    registerGame(*runtime_, services_);
    runtime_->SetServices(services_);
    std::string first = options_.scene                   ? *options_.scene
                        : runtime_->SceneNames().empty() ? std::string()
                                                         : runtime_->SceneNames().front();
    return runtime_->Boot(first);
}

void HeadlessGame::Wait(double seconds) {
    long frames = std::lround(seconds * 60.0);
    if (frames < 1 && seconds > 0) {
        frames = 1;
    }
    for (long i = 0; i < frames; ++i) {
        Frame();
    }
}

void HeadlessGame::Tap(Vec2 p) {
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Frame();
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frame();
}

void HeadlessGame::DoubleTap(Vec2 p) {
    Tap(p);
    Tap(p);
}

bool HeadlessGame::Press(std::string_view, std::string* error) {
    if (error) {
        *error = "not implemented";
    }
    return false;
}

void HeadlessGame::Drag(Vec2, Vec2, double) {}
void HeadlessGame::Pinch(Vec2, float, float, double) {}
bool HeadlessGame::Key(std::string_view) {
    return false;
}
nlohmann::json HeadlessGame::State() {
    return nlohmann::json::object();
}

int RunHeadlessDriver(int, char**, GameRegistration) {
    return 0;
}

void RegisterDemoGame(Runtime&, Services&) {}

}  // namespace qm
