#include "physics/Collider.h"

#include "core/Scene.h"
#include "physics/PhysicsWorld.h"

namespace Engine {

Rigidbody* Collider::attachedRigidbody() const {
    return scene().physics().AttachedBody(*this);
}

void Collider::OnEnable() {
    scene().physics().Add(*this);
}

void Collider::OnDisable() {
    // Disabling, deactivating and destroying all clear a flag before OnDisable runs; only the
    // scene's teardown disables a component with its flags untouched. Contacts then end
    // silently: nothing may run in a scene that is being torn down.
    const bool teardown =
        enabled() && object().activeInHierarchy() && !IsDestroyPending() && !object().IsDestroyPending();
    scene().physics().Remove(*this, !teardown);
}

}  // namespace Engine
