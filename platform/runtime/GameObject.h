// Scene objects, their components, and weak handles that read as empty once an object is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Motion.h"

namespace qm {

class GameObject;
class Runtime;
class Sprite;
class WorldText;
class Widget;
class Panel;
class Image;
class Text;
class Button;

// The runtime's own component kinds get a slot on their object, so that the per-frame lookups
// cost no dynamic_cast.
template <class T>
constexpr int BuiltinSlot() {
    if constexpr (std::is_same_v<T, Sprite>)
        return 1;
    else if constexpr (std::is_same_v<T, WorldText>)
        return 2;
    else if constexpr (std::is_same_v<T, Widget>)
        return 3;
    else if constexpr (std::is_same_v<T, Panel>)
        return 4;
    else if constexpr (std::is_same_v<T, Image>)
        return 5;
    else if constexpr (std::is_same_v<T, Text>)
        return 6;
    else if constexpr (std::is_same_v<T, Button>)
        return 7;
    else
        return 0;
}
inline constexpr int kBuiltinSlots = 8;

// Behaviour attached to an object. The runtime calls Awake when the component is added (for
// objects made by a scene builder: once the builder has returned, so layout fields are set),
// Start once before the object's first frame while it is active in the hierarchy, Update every
// frame while it is active in the hierarchy, and OnPress when the object's press area is pressed.
class Component {
  public:
    virtual ~Component() = default;
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnPress() {}

    GameObject& GetGameObject() const { return *object_; }
    Runtime& GetRuntime() const;
    // Timed action owned by this component's object (see Runtime::After).
    std::uint64_t After(double seconds, std::function<void()> fn, std::string label = {});
    // Tween of this component's object's look (see Runtime::Animate).
    std::uint64_t Animate(Tween t);
    bool Started() const { return started_; }

  protected:
    Component() = default;
    // Copies keep field values; the runtime re-attaches them to the cloned object.
    Component(const Component& other)
        : object_(nullptr), started_(false), awoken_(false), builtin_(other.builtin_) {}
    // Called by the runtime's own component kinds only.
    void SetBuiltinSlot(int slot) { builtin_ = static_cast<std::uint8_t>(slot); }
    Component& operator=(const Component&) = delete;

  private:
    friend class GameObject;
    friend class Runtime;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    GameObject* object_ = nullptr;
    Cloner cloner_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    std::uint8_t builtin_ = 0;
};

// A node of the scene tree: unique id (never reused), name, active flag, parent, ordered
// children, local position and scale, components. Objects are owned by the runtime's scene
// (parents hold their children); everything else keeps raw pointers only within a frame and
// Ref<GameObject> beyond it. Create objects with Runtime::CreateObject or Runtime::Instantiate.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::uint64_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Names from the root down, joined by '/'.
    std::string Path() const;

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    // Hiding drops the waiting timed actions and the tweens of this object and of its
    // descendants, and puts their looks back at rest.
    void SetActive(bool active);
    // True once Runtime::Destroy was called on it or an ancestor (it goes at the frame's end).
    bool IsDestroyed() const { return destroyed_; }

    GameObject* Parent() const { return parent_; }
    // Moves this object to the end of parent's children (nullptr: a root of the scene).
    void SetParent(GameObject* parent);
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t i) const { return children_[i].get(); }
    // First descendant (depth first, active or not) matching a name or a '/'-separated path in
    // which each step is a descendant of the one before.
    GameObject* Find(std::string_view path) const;

    Vec3 LocalPosition() const { return position_; }
    void SetLocalPosition(Vec3 p) { position_ = p; }
    Vec3 WorldPosition() const;
    Vec2 LocalScale() const { return scale_; }
    void SetLocalScale(Vec2 s) { scale_ = s; }
    void SetLocalScale(float s) { scale_ = {s, s}; }
    Vec2 WorldScale() const;
    // The motion drawn over this object's own values (Runtime::Animate changes it).
    const Look& GetLook() const { return look_ ? *look_ : kLookAtRest; }
    // The same, or null at rest (most objects, most of the time: the draw walk skips them).
    const Look* MovingLook() const { return look_.get(); }

    // Adds a component; its Awake runs at once (or after the scene builder, see Component).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        if constexpr (std::is_copy_constructible_v<T>) {
            c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        }
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (BuiltinSlot<T>() > 0) {
            return static_cast<T*>(builtins_[BuiltinSlot<T>()]);
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // This object first, then descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        return FindInTree<T>(*this, includeInactive);
    }
    std::size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t i) const { return components_[i].get(); }

    Runtime& GetRuntime() const { return *runtime_; }

  private:
    friend class Runtime;
    GameObject(Runtime* rt, std::uint64_t id, std::string name);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    static T* FindInTree(const GameObject& o, bool includeInactive) {
        if (auto* t = o.GetComponent<T>()) {
            return t;
        }
        for (const auto& ch : o.children_) {
            if (includeInactive || ch->active_) {
                if (auto* t = FindInTree<T>(*ch, includeInactive)) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    Runtime* runtime_;
    std::uint64_t id_;
    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    bool template_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Component* builtins_[kBuiltinSlots] = {};
    Vec3 position_;
    Vec2 scale_{1, 1};
    std::unique_ptr<Look> look_;
};

// A weak handle to an object or a component: reads as empty once its object has been destroyed
// (at the end of the frame of the Destroy call, or at a scene change). The controllers' static
// Inst is one of these:
//   if (!Inst) Inst = this; else if (Inst != this) GetRuntime().Destroy(GetGameObject());
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref& operator=(T* p) {
        Assign(p);
        return *this;
    }

    T* Get() const { return (ptr_ && !object_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    void Assign(T* p) {
        ptr_ = p;
        object_.reset();
        if (p) {
            if constexpr (std::is_base_of_v<GameObject, T>) {
                object_ = p->weak_from_this();
            } else {
                object_ = p->GetGameObject().weak_from_this();
            }
        }
    }
    std::weak_ptr<GameObject> object_;
    T* ptr_ = nullptr;
};

// Path lookups: "a/b/c" splits into steps; an object matches when it is named c and has b and,
// above that, a among its ancestors.
std::vector<std::string_view> SplitPath(std::string_view path);
bool PathMatches(const GameObject& o, const std::vector<std::string_view>& steps);

}  // namespace qm
