#pragma once
#include <vector>

#include "app/desktop/ParticleSimulator.h"
#include "app/desktop/RenderList.h"

namespace Engine {
class Scene;
class SceneObject;
class MeshRenderer;
}  // namespace Engine

namespace Desktop {

// Reads the scene's render model each frame into a RenderList: the main camera (its view,
// projection, clear colour and fog), every active mesh renderer at its world transform, and
// the particles of the effects.
//
// A few looks follow from names, as a designer would expect of a toy renderer: shapes on an
// object whose name contains "Light" glow (head, rear and light-bar lamps), and the lamps under
// an object named "LightBar" flash red and blue in turn; an object named "Road..." is painted
// with lane lines at the z of the scene's lane markers (objects named "Lane..." under "Lanes").
class SceneGatherer {
public:
    void Gather(Engine::Scene& scene, float aspect, RenderList& out);

private:
    struct Context {
        bool glow = false;
        bool lightBar = false;
        bool road = false;
        int lampIndex = 0;
    };
    void Visit(const Engine::SceneObject& object, Context context, RenderList& out);
    void AddMesh(const Engine::MeshRenderer& mesh, const Context& context, RenderList& out);
    void FindLanes(const Engine::SceneObject& object, RenderList& out);

    ParticleSimulator particles_;
    float time_ = 0.0f;
};

}  // namespace Desktop
