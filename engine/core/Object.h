#pragma once
#include <cstdint>
#include <memory>

namespace Engine {

struct CloneContext;

// Base of everything a weak reference may point at: scene objects and components.
// Each object owns a small link that its weak references share; the link is cleared when the
// object is destroyed, so a reference can tell that its target is gone instead of dangling.
class Object {
public:
    Object();
    // A copy is a new object with a link of its own (used by instantiation).
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t InstanceId() const { return instanceId_; }

    // The shared link read by weak references (see Ref.h).
    const std::shared_ptr<Object*>& Link() const { return link_; }

private:
    friend class RefBase;
    friend class Scene;

    std::shared_ptr<Object*> link_;
    std::uint64_t instanceId_;
    // The instantiation copying this object right now, if any (see CloneContext in Ref.h).
    mutable CloneContext* cloning_ = nullptr;
};

}  // namespace Engine
