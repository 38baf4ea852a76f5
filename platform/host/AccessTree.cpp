// Building the accessibility tree from the object tree.
#include "platform/host/AccessTree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/runtime/Accessible.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Widgets.h"

namespace qm {

namespace {

// Turns the shown objects into one JSON text, which BuildAccessTree then parses. Walker::Visit
// goes down from each root and decides whether an object becomes a node, writes its own nodes, or
// merely lets its children through. Nested nodes go into the writer of the node around them, while
// a top-level node gets a writer of its own and ends up in one of four lists. Build merges the
// placed list into the ordinary one by height, then writes ordinary nodes, dialogs and the
// capturer's dialog in that order.
bool Shown(const GameObject& o) {
    return !o.IsDestroyed() && o.ActiveInHierarchy();
}

// Both walks stop at a hidden object, so the flag silences its whole subtree.
bool Hidden(const GameObject& o) {
    auto* a = o.GetComponent<Accessible>();
    return a && a->hidden;
}

// The words of the shown texts of a subtree, in tree order, joined by ", ".
void CollectTexts(const GameObject& o, std::string& out) {
    if (!Shown(o) || Hidden(o)) {
        return;
    }
    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty()) {
        out += (out.empty() ? "" : ", ") + t->text;
    }
    for (std::size_t k = 0; k < o.ChildCount(); ++k) {
        CollectTexts(*o.Child(k), out);
    }
}

// Texts "Settings" and "Sound" are collected as "Settings, Sound" and cut to "Settings". Without a
// separator, find returns npos and substr keeps the whole string.
std::string FirstText(const GameObject& o) {
    std::string all;
    CollectTexts(o, all);
    return all.substr(0, all.find(", "));
}

// A top-level node: its text and the highest screen y it reaches.
struct Top {
    float top;
    std::string text;
};

// Good for one Build: the lists fill during the walk and are not cleared afterwards.
class Walker {
  public:
    explicit Walker(const Runtime& rt) : rt_(rt), capture_(rt.InputCapturer()) {}

    std::string Build() {
        for (std::size_t k = 0; k < rt_.RootCount(); ++k) {
            Visit(*rt_.Root(k), nullptr);
        }
        // The game's own nodes (the board) take their place from top to bottom among the rest.
        for (Top& p : placed_) {
            // Goes before the first node that ends more than one pixel lower. Among tops 900 and
            // 500, a node at 700 lands between them, and one at 500.5 goes after both.
            auto at = std::find_if(top_.begin(), top_.end(),
                                   [&p](const Top& n) { return n.top < p.top - 1.0f; });
            top_.insert(at, std::move(p));
        }
        GameObject* f = rt_.Focus();
        std::string out = "{\"focus\":" + std::to_string(f ? f->Id() : 0) + ",\"nodes\":[";
        bool first = true;
        for (auto* list : {&top_, &dialogs_, &captured_}) {
            for (const Top& n : *list) {
                out += (first ? "" : ",") + n.text;
                first = false;
            }
        }
        return out + "]}";
    }

  private:
    // Writes o's nodes into w, or, at the top (w null), each into a list of its own.
    void Visit(const GameObject& o, AccessWriter* w) {
        if (!Shown(o) || Hidden(o)) {
            return;
        }
        auto* a = o.GetComponent<Accessible>();
        // Such an object writes its own nodes and its children are not visited. The height it
        // reports matters only at the top level, where it decides the node's place.
        if (a && a->nodes) {
            AccessWriter own;
            float top = 0;
            a->nodes(w ? *w : own, top);
            if (!w && !own.Text().empty()) {
                placed_.push_back({top, std::move(own.Text())});
            }
            return;
        }
        auto* wg = o.GetComponent<Widget>();
        if (!wg) {
            VisitChildren(o, w);
            return;
        }
        const Rect r = wg->ScreenRect();
        auto* panel = o.GetComponent<Panel>();
        auto* button = o.GetComponent<Button>();
        auto* text = o.GetComponent<Text>();
        const bool dialog = panel && panel->hasBackground;
        const bool group = !dialog && !button && !text && a && !a->name.empty();
        // A widget with nothing to say makes no node, but its children may, and they take its
        // place.
        if (!dialog && !group && !button && !(text && !text->text.empty())) {
            VisitChildren(o, w);
            return;
        }
        AccessWriter own;
        AccessWriter& out = w ? *w : own;
        if (dialog || group) {
            out.Begin(o.Id(), dialog ? "dialog" : "group",
                      a && !a->name.empty() ? a->name : FirstText(o), &r);
            out.Kids();
            // Passing the open writer makes the children kids of this node.
            VisitChildren(o, &out);
        } else if (button) {
            std::string name;
            // A description computed now beats the fixed name, which beats the captions. The
            // children are not visited, so a caption is not listed again as a text node.
            if (a && a->describe) {
                name = a->describe();
            } else if (a && !a->name.empty()) {
                name = a->name;
            } else {
                CollectTexts(o, name);
            }
            out.Begin(o.Id(), "button", name.empty() ? "empty" : name, &r,
                      button->AcceptsPress() ? 0u : AccessWriter::kOff);
        } else {
            // A name "Score" with the text "120" is read as "Score 120".
            out.Begin(o.Id(), "text",
                      a && !a->name.empty() ? a->name + " " + text->text : text->text, &r);
        }
        out.End();
        if (!w) {
            // A dialog goes last only if it is itself the capturing object. Its sort key is the
            // upper edge: y = 100 and h = 50 give 150.
            auto& list = !dialog ? top_ : &o == capture_ ? captured_ : dialogs_;
            list.push_back({r.y + r.h, std::move(own.Text())});
        }
    }

    void VisitChildren(const GameObject& o, AccessWriter* w) {
        for (std::size_t k = 0; k < o.ChildCount(); ++k) {
            Visit(*o.Child(k), w);
        }
    }

    const Runtime& rt_;
    const GameObject* capture_;
    std::vector<Top> top_, placed_, dialogs_, captured_;
};

}  // namespace

std::string AccessTreeText(const Runtime& rt) {
    return Walker(rt).Build();
}

nlohmann::json BuildAccessTree(const Runtime& rt) {
    // Read as the pack bundles are, so the page carries one reader.
    const std::string text = AccessTreeText(rt);
    // With exceptions off, text that does not parse yields a discarded value instead of a throw.
    return nlohmann::json::parse(std::string_view(text), nullptr, false);
}

}  // namespace qm
