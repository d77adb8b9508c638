#include "physics/Rigidbody.h"

#include "core/Scene.h"
#include "physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      maxAngularVelocity(other.maxAngularVelocity),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints) {}

void Rigidbody::OnEnable() {
    scene().physics().Add(*this);
}
void Rigidbody::OnDisable() {
    scene().physics().Remove(*this);
}

}  // namespace Engine
