#pragma once
#include "app/desktop/RenderList.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace Desktop {

// Reads the scene's render model each frame into a RenderList: the first active camera (its
// field of view and clip planes, seen from its world transform), every active mesh renderer at
// its world transform, and the particles of the playing effects.
class SceneGatherer {
public:
    void Gather(Engine::Scene& scene, float aspect, RenderList& out);

private:
    void Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld, float aspect, RenderList& out);
};

}  // namespace Desktop
