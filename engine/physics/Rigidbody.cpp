/*
 * Registers the body with its scene's physics world while enabled; the world holds raw pointers,
 * so disabling must withdraw it.
 */
#include "physics/Rigidbody.h"

#include "core/Scene.h"
#include "physics/PhysicsWorld.h"

namespace Engine {

void Rigidbody::OnEnable() {
    scene().physics().Add(*this);
}
void Rigidbody::OnDisable() {
    scene().physics().Remove(*this);
}

}  // namespace Engine
