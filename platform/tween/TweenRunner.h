#pragma once

namespace Engine {

class Scene;

// Placeholder: runs the tweens of a scene once per frame.
class TweenRunner {
public:
    explicit TweenRunner(Scene& scene) : scene_(&scene) {}
    void Update(float dt) { (void)dt; }

private:
    Scene* scene_;
};

}  // namespace Engine
