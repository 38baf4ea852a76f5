// Building the accessibility tree from the object tree.
#include "platform/host/AccessTree.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

using nlohmann::json;

json RectJson(const Rect& r) {
    return json::array({r.x, r.y, r.w, r.h});
}

bool Shown(const GameObject& o) {
    return !o.IsDestroyed() && o.ActiveInHierarchy();
}

// The words of the shown texts of a subtree, in tree order, joined by ", ".
void CollectTexts(const GameObject& o, std::string& out) {
    if (!Shown(o)) {
        return;
    }
    if (auto* a = o.GetComponent<Accessible>(); a && a->hidden) {
        return;
    }
    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty()) {
        out += (out.empty() ? "" : ", ") + t->text;
    }
    for (std::size_t k = 0; k < o.ChildCount(); ++k) {
        CollectTexts(*o.Child(k), out);
    }
}

std::string FirstText(const GameObject& o) {
    if (!Shown(o)) {
        return {};
    }
    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty()) {
        return t->text;
    }
    for (std::size_t k = 0; k < o.ChildCount(); ++k) {
        if (std::string s = FirstText(*o.Child(k)); !s.empty()) {
            return s;
        }
    }
    return {};
}

float TopOf(const json& node) {
    const json& r = node["rect"];
    return r.is_array() && r.size() == 4 ? r[1].get<float>() + r[3].get<float>() : 0.0f;
}

class Walker {
  public:
    explicit Walker(const Runtime& rt) : rt_(rt), capture_(rt.InputCapturer()) {}

    json Build() {
        json& top = top_;
        for (std::size_t k = 0; k < rt_.RootCount(); ++k) {
            Visit(*rt_.Root(k), top);
        }
        // The game's own nodes (the board) take their place from top to bottom among the rest.
        for (json& node : placed_) {
            const float t = TopOf(node);
            auto at = std::find_if(top.begin(), top.end(),
                                   [t](const json& n) { return TopOf(n) < t - 1.0f; });
            top.insert(at, std::move(node));
        }
        for (json& d : dialogs_) {
            top.push_back(std::move(d));
        }
        for (json& d : captured_) {
            top.push_back(std::move(d));
        }
        GameObject* f = rt_.Focus();
        return {{"focus", f ? f->Id() : 0}, {"nodes", std::move(top)}};
    }

  private:
    void Visit(const GameObject& o, json& into) {
        if (!Shown(o)) {
            return;
        }
        auto* a = o.GetComponent<Accessible>();
        if (a && a->hidden) {
            return;
        }
        if (a && a->nodes) {
            json made = a->nodes();
            for (json& n : made) {
                (&into == &top_ ? placed_ : into).push_back(std::move(n));
            }
            return;
        }
        auto* w = o.GetComponent<Widget>();
        if (!w) {
            VisitChildren(o, into);
            return;
        }
        json node{{"id", o.Id()}, {"rect", RectJson(w->ScreenRect())}};
        auto* panel = o.GetComponent<Panel>();
        if (panel && panel->hasBackground) {
            node["role"] = "dialog";
            node["name"] = a && !a->name.empty() ? a->name : FirstText(o);
            json kids = json::array();
            VisitChildren(o, kids);
            node["kids"] = std::move(kids);
            (&o == capture_ ? captured_ : dialogs_).push_back(std::move(node));
            return;
        }
        if (auto* b = o.GetComponent<Button>()) {
            std::string name;
            if (a && a->describe) {
                name = a->describe();
            } else if (a && !a->name.empty()) {
                name = a->name;
            } else {
                CollectTexts(o, name);
            }
            node["role"] = "button";
            node["name"] = name.empty() ? "empty" : name;
            if (!b->AcceptsPress()) {
                node["off"] = true;
            }
            into.push_back(std::move(node));
            return;
        }
        if (auto* t = o.GetComponent<Text>()) {
            if (!t->text.empty()) {
                node["role"] = "text";
                node["name"] = a && !a->name.empty() ? a->name + " " + t->text : t->text;
                into.push_back(std::move(node));
            }
            return;
        }
        if (a && !a->name.empty()) {
            json kids = json::array();
            VisitChildren(o, kids);
            if (!kids.empty()) {
                node["role"] = "group";
                node["name"] = a->name;
                node["kids"] = std::move(kids);
                into.push_back(std::move(node));
            }
            return;
        }
        VisitChildren(o, into);
    }

    void VisitChildren(const GameObject& o, json& into) {
        for (std::size_t k = 0; k < o.ChildCount(); ++k) {
            Visit(*o.Child(k), into);
        }
    }

    const Runtime& rt_;
    const GameObject* capture_;
    json top_ = json::array();
    json placed_ = json::array();
    json dialogs_ = json::array();
    json captured_ = json::array();
};

}  // namespace

json BuildAccessTree(const Runtime& rt) {
    return Walker(rt).Build();
}

}  // namespace qm
