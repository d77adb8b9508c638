#pragma once
#include <vector>

#include "desktop/ParticleSimulator.h"
#include "desktop/RenderList.h"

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
// The front end also animates what the model only names:
//   - shapes on an object whose name contains "Light" glow (head, rear and police lamps); an
//     Animator on such an object in a state named "Off" turns the glow off; "LightRed" and
//     "LightBlue" lamps (and the lamps under an object named "LightBar") flash in turn;
//   - an object with animators on its direct children (the car with its lane-change,
//     acceleration and moving animators) leans into lane changes, squats when it accelerates,
//     dips when it slows down and hums while it moves, from the states' names and times;
//   - objects tagged "Coin", "MagnetPowerUp" or "DoublePowerUp" spin, and the power-ups bob;
//   - an object named "Road..." is painted with lane lines at the z of the lane markers
//     (objects named "Lane..." under an object named "Lanes") when the scene has them.
class SceneGatherer {
public:
    void Gather(Engine::Scene& scene, float aspect, RenderList& out);
    // The shapes of a 3D model placed in the UI (a subtree under a canvas), with matrices
    // relative to the model's root; the same looks as in the world.
    void GatherModel(const Engine::SceneObject& root, float time, RenderList& out);

private:
    struct Context {
        bool glow = false;
        bool lightBar = false;
        bool road = false;
        bool spin = false;
        bool bob = false;
        int lampIndex = 0;
    };
    void Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld, Context context,
               RenderList& out);
    void AddMesh(const Engine::MeshRenderer& mesh, const Engine::Matrix4& world, const Context& context,
                 RenderList& out);
    // The extra motion of an object from the animators on its children, in its local space.
    Engine::Matrix4 Pose(const Engine::SceneObject& object) const;
    void FindLanes(const Engine::SceneObject& object, RenderList& out);

    ParticleSimulator particles_;
    float time_ = 0.0f;
};

}  // namespace Desktop
