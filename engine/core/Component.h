#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/Routine.h"

namespace Engine {

class Scene;
class SceneObject;
class Transform;
class Collider;
struct Collision;

// A behaviour attached to a scene object. The scene calls its hooks at fixed moments:
//   Awake        once, the first time its object is active in the hierarchy
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first frame (and physics) update
//   FixedUpdate  every physics step;  Update, LateUpdate  every frame
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    once, when destroyed at the end of a frame (only if it was awoken)
//   OnCollision*, OnTrigger*  contacts of the colliders of its object or its body
// Subclasses derive from ComponentOf<Self, Base> so that instantiation can copy them. The copy
// is the compiler's, so every designer field is copied without a line written for it; run-time
// state that a copy must not take over sits in Transient members (core/Transient.h), and the
// scene points the copied references at the copies afterwards (CloneContext in core/Ref.h).
class Component : public Object {
public:
    Component() = default;
    // Copies the designer state (the enabled flag); lifecycle state starts afresh.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    virtual std::unique_ptr<Component> Clone() const = 0;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T>
    T* GetComponent() const;

    // Timed routines owned by this component: they stop when its object is deactivated or
    // destroyed (not when only the component is disabled).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed call of one of this component's own operations: `Invoke<&T::Method>(seconds)`.
    // It fires even while the object is inactive, and never after the component is destroyed.
    template <auto Method>
    void Invoke(float delaySeconds);
    template <auto Method>
    void CancelInvoke();
    template <auto Method>
    bool IsInvoking() const;
    void CancelAllInvokes();

    // Hooks (see above); the defaults do nothing.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class SceneObject;
    friend class Scene;

    using Thunk = void (*)(Component&);
    template <auto Method>
    static void CallMember(Component& self);
    void AddDelayedCall(Thunk thunk, float delaySeconds);
    void CancelDelayedCall(Thunk thunk);
    bool HasDelayedCall(Thunk thunk) const;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyPending_ = false;
};

// Gives a component class the copy operation that instantiation uses:
//   class Spinner : public Engine::ComponentOf<Spinner> { ... };
//   class Magnet : public Engine::ComponentOf<Magnet, PowerUp> { ... };
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

namespace detail {
template <class>
struct MemberClass;
template <class C, class R>
struct MemberClass<R (C::*)()> {
    using type = C;
};
}  // namespace detail

template <auto Method>
void Component::CallMember(Component& self) {
    using C = typename detail::MemberClass<decltype(Method)>::type;
    (static_cast<C&>(self).*Method)();
}

template <auto Method>
void Component::Invoke(float delaySeconds) {
    AddDelayedCall(&CallMember<Method>, delaySeconds);
}

template <auto Method>
void Component::CancelInvoke() {
    CancelDelayedCall(&CallMember<Method>);
}

template <auto Method>
bool Component::IsInvoking() const {
    return HasDelayedCall(&CallMember<Method>);
}

}  // namespace Engine
