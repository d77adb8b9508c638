#pragma once

namespace Engine {

class Scene;
class Input;

// Placeholder: routes the pointer to the top-most interactable UI element each frame.
class EventSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(&scene) {}
    void Process(const Input& input) { (void)input; }

private:
    Scene* scene_;
};

}  // namespace Engine
