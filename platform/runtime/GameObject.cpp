// Scene objects: hierarchy, activation, transforms and path lookup.
#include "platform/runtime/GameObject.h"

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"

namespace qm {

// Scene nodes form a tree: a node owns its children and points back at its parent. Walks up that
// chain give the path, activation, world position and scale, and name lookups walk down it.
// Timers, tweens, hiding, re-parenting and component start-up are handed to the Runtime, which a
// component reaches through its object, so none of its calls here work before Attach has set that
// pointer.
Runtime& Component::GetRuntime() const {
    return object_->GetRuntime();
}

std::uint64_t Component::After(double seconds, std::function<void()> fn, std::string label) {
    return GetRuntime().After(*object_, seconds, std::move(fn), std::move(label));
}

std::uint64_t Component::Animate(Tween t) {
    return GetRuntime().Animate(*object_, std::move(t));
}

GameObject::GameObject(Runtime* rt, std::uint64_t id, std::string name)
    : runtime_(rt), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go before the children so that a component never sees a half-gone subtree.
    components_.clear();
    children_.clear();
    // Each object makes this call from its own destructor, so the runtime must outlive every
    // object.
    runtime_->Unregister(id_);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) {
        path = p->name_ + "/" + path;
    }
    return path;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->active_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    // The flag changes before OnHidden, so a check made in there already sees the object as
    // inactive.
    active_ = active;
    if (!active) {
        runtime_->OnHidden(*this);
    }
}

void GameObject::SetParent(GameObject* parent) {
    // The walk starts at the new parent itself, so an object cannot become its own parent either;
    // a loop would keep the upward walks from ever ending.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: " + name_ + " cannot become a child of its own descendant");
            return;
        }
    }
    // The parent's child list owns the object, so this reference keeps it alive between Detach and
    // AttachTo.
    auto self = shared_from_this();
    runtime_->Detach(*this);
    runtime_->AttachTo(std::move(self), parent);
}

namespace {

// Does the chain of o's ancestors contain steps[0..n-1] in order (nearest last)?
bool AncestorsMatch(const GameObject& o, const std::vector<std::string_view>& steps, std::size_t n,
                    const GameObject* stop) {
    const GameObject* p = o.Parent();
    while (n > 0) {
        // Taking the nearest ancestor of that name is enough, as it leaves the most ancestors for
        // the earlier steps. For a/b/c and an object at a/x/b/c, b matches the parent, x is
        // skipped and a matches.
        while (p && p != stop && p->Name() != steps[n - 1]) {
            p = p->Parent();
        }
        if (!p || p == stop) {
            return false;
        }
        --n;
        p = p->Parent();
    }
    return true;
}

GameObject* FindBelow(const GameObject& o, const std::vector<std::string_view>& steps,
                      const GameObject* stop) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        GameObject* ch = o.Child(i);
        // Skipping a destroyed child skips its whole subtree.
        if (ch->IsDestroyed()) {
            continue;
        }
        if (ch->Name() == steps.back() && AncestorsMatch(*ch, steps, steps.size() - 1, stop)) {
            return ch;
        }
        if (GameObject* f = FindBelow(*ch, steps, stop)) {
            return f;
        }
    }
    return nullptr;
}

}  // namespace

// Empty steps are dropped, so "a//b/" gives a and b. The steps are views into path, whose text
// must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view step = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!step.empty()) {
            steps.push_back(step);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return steps;
}

bool PathMatches(const GameObject& o, const std::vector<std::string_view>& steps) {
    return !steps.empty() && o.Name() == steps.back() &&
           AncestorsMatch(o, steps, steps.size() - 1, nullptr);
}

GameObject* GameObject::Find(std::string_view path) const {
    auto steps = SplitPath(path);
    if (steps.empty()) {
        return nullptr;
    }
    // Passing this object as the stop keeps it and its ancestors from matching a step.
    return FindBelow(*this, steps, this);
}

Vec3 GameObject::WorldPosition() const {
    Vec3 p = position_;
    // A parent at x 10 with scale 3 puts a child at local x 2 at 16; z is only added, never
    // scaled.
    for (const GameObject* o = parent_; o; o = o->parent_) {
        p = {o->position_.x + o->scale_.x * p.x, o->position_.y + o->scale_.y * p.y,
             o->position_.z + p.z};
    }
    return p;
}

Vec2 GameObject::WorldScale() const {
    Vec2 s = scale_;
    for (const GameObject* o = parent_; o; o = o->parent_) {
        s = {s.x * o->scale_.x, s.y * o->scale_.y};
    }
    return s;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    // The first component of a built-in kind keeps the slot that GetComponent reads; a later one
    // is reached only by index.
    if (c->builtin_ && !builtins_[c->builtin_]) {
        builtins_[c->builtin_] = c.get();
    }
    // The reference is taken before the move leaves c null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    runtime_->OnAttach(ref);
}

}  // namespace qm
