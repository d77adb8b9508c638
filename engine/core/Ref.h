#pragma once
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Object.h"

namespace Engine {

class RefBase;

// While a subtree is being instantiated, every reference copied into the new components is
// recorded here, so that references to objects inside the copied subtree can be pointed at
// their copies afterwards.
struct CloneContext {
    std::vector<RefBase*> copiedRefs;
    std::unordered_map<const Object*, Object*> copies;

    static CloneContext* active;
    void RemapAll();
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) : link_(target ? target->Link() : nullptr) {}
    RefBase(const RefBase& other) : link_(other.link_) {
        if (CloneContext::active) CloneContext::active->copiedRefs.push_back(this);
    }
    RefBase& operator=(const RefBase& other) = default;
    RefBase(RefBase&& other) noexcept = default;
    RefBase& operator=(RefBase&& other) noexcept = default;
    ~RefBase() = default;

    Object* GetObject() const { return link_ ? *link_ : nullptr; }
    void Reset() { link_.reset(); }
    void Retarget(const Object* target) { link_ = target ? target->Link() : nullptr; }

private:
    std::shared_ptr<Object*> link_;
};

// A weak reference to a scene object or a component. It reads as empty once its target has
// been destroyed; it never dangles. Copying is cheap (no allocation).
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(static_cast<const Object*>(target)) {}
    Ref(T& target) : RefBase(static_cast<const Object*>(&target)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(static_cast<const Object*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace Engine
