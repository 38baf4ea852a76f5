// Building the state dump from a running game.
#include "platform/host/StateDump.h"

#include <algorithm>

#include "platform/host/AccessTree.h"
#include "platform/runtime/MotionJson.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"
#include "platform/services/Clock.h"
#include "platform/services/Preferences.h"

namespace qm {

namespace {

// Gathers a running game into one JSON object: the runtime's own facts, the active objects, the
// preferences, what happened since the last dump, the accessibility tree and the pending work. The
// caller collects the since-last-dump part beforehand. Sections from the game's state hooks are
// added at the end, so that built-in names win a clash. StateText turns the result into one line.
nlohmann::json ColorJson(Color32 c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

nlohmann::json ObjectJson(GameObject& o) {
    nlohmann::json j = {{"id", o.Id()}, {"name", o.Name()}, {"path", o.Path()}};
    // The "widget" key tells a reader how to take "pos": two numbers, the centre of the screen
    // rectangle, for a widget, and three world coordinates for anything else.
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
    if (o.GetComponent<Button>()) {
        j["button"] = true;
    }
    AddMotionJson(o, j);
    return j;
}

}  // namespace

nlohmann::json BuildStateDump(const Runtime& rt, const Preferences* prefsStore,
                              const SinceLastDump& since) {
    using nlohmann::json;
    json out = json::object();
    out["scene"] = rt.CurrentSceneName();
    out["time"] = rt.Time();
    out["frame"] = rt.FrameCount();
    // Without a clock service the key is left out.
    if (const Clock* clock = rt.GetServices().clock) {
        out["clock"] = FormatLocalTime(clock->Local());
    }
    out["screen"] = {{"width", rt.ScreenWidth()}, {"height", rt.ScreenHeight()}};
    const Rect& col = rt.Column();
    out["column"] = {col.x, col.y, col.w, col.h};
    out["held"] = rt.Held();
    json objects = json::array();
    rt.ForEachObject([&](GameObject& o) {
        if (!o.IsDestroyed() && o.ActiveInHierarchy()) {
            objects.push_back(ObjectJson(o));
        }
    });
    out["objects"] = std::move(objects);
    const Camera& cam = rt.MainCamera();
    out["camera"] = {{"size", cam.orthographicSize},
                     {"pos", {cam.position.x, cam.position.y, cam.position.z}}};
    json prefs = json::object();
    if (prefsStore) {
        for (const auto& [key, value] : prefsStore->Keys()) {
            // A value that is not a 32-bit integer must be a string, since std::get throws on any
            // other alternative.
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                prefs[key] = *i;
            } else {
                prefs[key] = std::get<std::string>(value);
            }
        }
    }
    out["prefs"] = std::move(prefs);
    json log = json::array();
    for (const auto& line : since.log) {
        log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
    }
    out["log"] = std::move(log);
    out["sounds"] = since.sounds;
    out["soundsMuted"] = since.soundsMuted;
    out["opened"] = since.opened;
    out["announcements"] = since.announcements;
    out["access"] = BuildAccessTree(rt);
    json actions = json::array();
    for (const auto& a : rt.PendingActions()) {
        // An action due at 12.5 when the time is 12.0 shows 0.5; an overdue one shows 0, not a
        // negative wait.
        actions.push_back({{"owner", a.ownerPath},
                           {"in", std::max(0.0, a.dueTime - rt.Time())},
                           {"label", a.label}});
    }
    out["actions"] = std::move(actions);
    out["tweens"] = TweensJson(rt);
    out["drawItems"] = rt.LastDrawList().items.size();
    // Kept in a variable because items() only refers to the object it walks, which must outlive
    // the loop.
    json sections = rt.GetStateHooks().Sections();
    for (auto& [name, section] : sections.items()) {
        // The built-in value stays and the game's section is dropped. The log lines were copied
        // above, so this warning is not in the present dump.
        if (out.contains(name)) {
            Log::Warning("state section " + name + " clashes with a built-in one");
            continue;
        }
        out[name] = section;
    }
    return out;
}

std::string StateText(const nlohmann::json& state) {
    // No indentation keeps it to one line, and non-ASCII text stays as UTF-8. Invalid UTF-8 is
    // written as the replacement character, where the default handler would throw.
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qm
