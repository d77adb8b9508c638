#pragma once
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Assert.h"
#include "core/Object.h"

namespace Engine {

class RefBase;

// The clone map of one instantiation. The scene makes one per copy and hands it to every object of
// the original subtree before copying it (Object::cloning_); a reference copied while its target
// is so marked records itself here, and once the whole subtree is copied the recorded references
// are pointed at the copies of their targets. References to objects outside the subtree are
// never recorded and keep their targets.
struct CloneContext {
    std::vector<RefBase*> copiedRefs;
    std::unordered_map<const Object*, Object*> copies;

    void RemapAll();
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* target) : link_(target ? target->Link() : nullptr) {}
    RefBase(const RefBase& other) : link_(other.link_) {
        if (const Object* target = other.GetObject(); target && target->cloning_) {
            target->cloning_->copiedRefs.push_back(this);
        }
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
    // Only while the target lives: check the reference first wherever it may have gone.
    T* operator->() const {
        ENGINE_ASSERT(Get(), "a reference is used only while its target lives");
        return Get();
    }
    T& operator*() const {
        ENGINE_ASSERT(Get(), "a reference is used only while its target lives");
        return *Get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace Engine
