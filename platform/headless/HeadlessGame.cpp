// The headless game: virtual clock, in-memory services, scripted input and the state dump.
#include "platform/headless/HeadlessGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/MotionJson.h"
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
    runtime_->SetReduceMotion(options_.reduceMotion);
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

void HeadlessGame::Down(Vec2 p) {
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Frame();
}

void HeadlessGame::Up(Vec2 p) {
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frame();
}

void HeadlessGame::DoubleTap(Vec2 p) {
    Tap(p);
    Tap(p);
}

namespace {

nlohmann::json ColorJson(Color32 c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

// The screen point a press on this object aims at: a widget's centre, or a sprite's position
// seen through the camera.
Vec2 AimPoint(const Runtime& rt, const GameObject& o) {
    if (auto* w = o.GetComponent<Widget>()) {
        return w->ScreenPosition();
    }
    return rt.MainCamera().WorldToScreen(o.WorldPosition());
}

}  // namespace

bool HeadlessGame::Press(std::string_view nameOrPath, std::string* error) {
    GameObject* target = nullptr;
    for (GameObject* o : runtime_->FindAll(nameOrPath)) {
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
    Vec2 p = AimPoint(*runtime_, *target);
    GameObject* reached = runtime_->PressTargetAt(p);
    bool onTarget = false;
    for (GameObject* r = reached; r; r = r->Parent()) {
        onTarget = onTarget || r == target;
    }
    for (GameObject* t = target; t && !onTarget; t = t->Parent()) {
        onTarget = t == reached;
    }
    if (!onTarget) {
        std::fprintf(stderr, "press %s: the tap at its centre reaches %s\n",
                     std::string(nameOrPath).c_str(),
                     reached ? reached->Path().c_str() : "nothing");
    }
    Tap(p);
    return true;
}

void HeadlessGame::Drag(Vec2 a, Vec2 b, double seconds) {
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, a));
    Frame();
    long steps = std::max(1L, std::lround(seconds * 60.0));
    for (long i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, a + (b - a) * t));
        Frame();
    }
    runtime_->PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, b));
    Frame();
}

void HeadlessGame::Pinch(Vec2 c, float d1, float d2, double seconds) {
    using T = InputEvent::Type;
    auto at = [&](float d, int side) {
        return Vec2{c.x + static_cast<float>(side) * d * 0.5f, c.y};
    };
    runtime_->PushEvent(InputEvent::Finger(T::FingerDown, 1, at(d1, -1)));
    runtime_->PushEvent(InputEvent::Finger(T::FingerDown, 2, at(d1, 1)));
    Frame();
    long steps = std::max(1L, std::lround(seconds * 60.0));
    float d = d1;
    for (long i = 1; i <= steps; ++i) {
        d = d1 + (d2 - d1) * static_cast<float>(i) / static_cast<float>(steps);
        runtime_->PushEvent(InputEvent::Finger(T::FingerMove, 1, at(d, -1)));
        runtime_->PushEvent(InputEvent::Finger(T::FingerMove, 2, at(d, 1)));
        Frame();
    }
    runtime_->PushEvent(InputEvent::Finger(T::FingerUp, 1, at(d, -1)));
    runtime_->PushEvent(InputEvent::Finger(T::FingerUp, 2, at(d, 1)));
    Frame();
}

bool HeadlessGame::Key(std::string_view key) {
    InputEvent e;
    if (key == "Escape") {
        e = InputEvent::Named(KeyCode::Escape);
    } else if (key == "Backspace") {
        e = InputEvent::Named(KeyCode::Backspace);
    } else if (key == "Enter") {
        e = InputEvent::Named(KeyCode::Enter);
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) > 32 &&
               static_cast<unsigned char>(key[0]) < 127) {
        e = InputEvent::Char(static_cast<char32_t>(key[0]));
    } else {
        return false;
    }
    runtime_->PushEvent(e);
    Frame();
    return true;
}

nlohmann::json HeadlessGame::State() {
    return BuildStateDump(*runtime_, *prefs_, logs_.TakeNew());
}

nlohmann::json BuildStateDump(const Runtime& rt, const Preferences& prefsStore,
                              const std::vector<LogLine>& logLines) {
    using nlohmann::json;
    json out = json::object();
    out["scene"] = rt.CurrentSceneName();
    out["time"] = rt.Time();
    out["frame"] = rt.FrameCount();
    out["screen"] = {{"width", rt.ScreenWidth()}, {"height", rt.ScreenHeight()}};
    json objects = json::array();
    rt.ForEachObject([&](GameObject& o) {
        if (o.IsDestroyed() || !o.ActiveInHierarchy()) {
            return;
        }
        json j = {{"id", o.Id()}, {"name", o.Name()}, {"path", o.Path()}};
        if (auto* w = o.GetComponent<Widget>()) {
            Rect r = w->ScreenRect();
            Vec2 c = r.Center();
            j["widget"] = true;
            j["pos"] = {c.x, c.y};
            j["rect"] = {r.x, r.y, r.w, r.h};
        } else {
            Vec3 p = o.WorldPosition();
            j["pos"] = {p.x, p.y, p.z};
        }
        if (auto* t = o.GetComponent<Text>()) {
            j["text"] = t->text;
            j["textColor"] = ColorJson(t->color);
        } else if (auto* wt = o.GetComponent<WorldText>()) {
            j["text"] = wt->text;
            j["textColor"] = ColorJson(wt->color);
        }
        if (auto* img = o.GetComponent<Image>()) {
            j["alpha"] = img->color.a;
        } else if (auto* s = o.GetComponent<Sprite>()) {
            j["alpha"] = s->color.a;
            if (s->image) {
                j["image"] = s->image->name;
            }
        }
        if (auto* b = o.GetComponent<Button>()) {
            j["button"] = true;
            (void)b;
        }
        AddMotionJson(o, j);
        objects.push_back(std::move(j));
    });
    out["objects"] = std::move(objects);
    const Camera& cam = rt.MainCamera();
    out["camera"] = {{"size", cam.orthographicSize},
                     {"pos", {cam.position.x, cam.position.y, cam.position.z}}};
    json prefs = json::object();
    for (const auto& [key, value] : prefsStore.Keys()) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            prefs[key] = *i;
        } else {
            prefs[key] = std::get<std::string>(value);
        }
    }
    out["prefs"] = std::move(prefs);
    json log = json::array();
    for (const auto& line : logLines) {
        log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
    }
    out["log"] = std::move(log);
    json actions = json::array();
    for (const auto& a : rt.PendingActions()) {
        actions.push_back({{"owner", a.ownerPath},
                           {"in", std::max(0.0, a.dueTime - rt.Time())},
                           {"label", a.label}});
    }
    out["actions"] = std::move(actions);
    out["tweens"] = TweensJson(rt);
    out["drawItems"] = rt.LastDrawList().items.size();
    json sections = rt.GetStateHooks().Sections();
    for (auto& [name, section] : sections.items()) {
        if (out.contains(name)) {
            Log::Warning("state section " + name + " clashes with a built-in one");
            continue;
        }
        out[name] = section;
    }
    return out;
}

}  // namespace qm
