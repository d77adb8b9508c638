#pragma once

namespace Engine {

class Scene;

// Placeholder: the physics world of a scene (bodies, colliders, contacts).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(&scene) {}
    // One fixed step: integrate bodies, find contacts, deliver contact events.
    void Step(float dt) { (void)dt; }

private:
    Scene* scene_;
};

}  // namespace Engine
