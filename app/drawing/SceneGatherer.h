#pragma once
#include <vector>

#include "drawing/ParticleSimulator.h"
#include "drawing/RenderList.h"

namespace Engine {
class Scene;
class SceneObject;
class MeshRenderer;
class Lamp;
class Spinner;
}  // namespace Engine

namespace Drawing {

// Reads the scene's render model each frame into a RenderList: the main camera (its view,
// projection, clear colour and fog), every active mesh renderer at its world transform with the
// surface its material asks for, and the particles of the effects. What moves or shines only
// in the picture comes from the engine's render-model components:
//   - BodyMotion: the pose (lean, pitch, yaw, bob, sideways knock) of its object's subtree;
//   - Spinner: its object turning about the up axis through its place, bobbing if asked;
//   - Lamp: shapes that glow in the lamp's colour while it is on, flashing if it flashes, with
//     a halo around the lamp;
//   - RoadMarkings: the lane lines painted on asphalt.
// Speed lines keep clear of the screen rectangle of the object that carries them.
// `MeshShape::Wheel` is a dark tyre with a hub of its colour.
class SceneGatherer {
public:
    void Gather(Engine::Scene& scene, float aspect, RenderList& out);
    // The shapes of a 3D model placed in the UI (a subtree under a canvas), with matrices
    // relative to the model's root; the same looks as in the world.
    void GatherModel(const Engine::SceneObject& root, float time, RenderList& out);

private:
    struct Context {
        const Engine::Lamp* lamp = nullptr;
    };
    void Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld, Context context,
               RenderList& out);
    void AddMesh(const Engine::MeshRenderer& mesh, const Engine::Matrix4& world, const Context& context,
                 RenderList& out);
    void AddHalo(const Engine::Lamp& lamp, const Engine::Matrix4& world, RenderList& out);
    // The drawn-only motion of an object (its BodyMotion, its Spinner at world x `x`), in its
    // local space.
    Engine::Matrix4 Pose(const Engine::SceneObject& object, float x) const;
    void FindMarkings(const Engine::SceneObject& object, RenderList& out);
    // The screen rectangle of the shapes of what carries a speed-line effect.
    static ParticleSimulator::KeepOut CarrierOnScreen(const Engine::SceneObject& carrier,
                                                      const RenderList& out);

    // Shapes that cannot show this frame are left out: wholly behind the eye, beyond the far
    // end of the fog (or the far clip plane without fog), or small and passing beside the eye.
    struct Cull {
        bool active = false;
        Engine::Vector3 eye{0.0f};
        Engine::Vector3 forward{0.0f, 0.0f, 1.0f};
        float farthest = 0.0f;
    };
    static constexpr float kShadowReach = 8.0f;  // how far behind the eye a caster may still shadow the view
    // Small shapes beside the eye and less than this far ahead of it are left out (see OutOfSight).
    static constexpr float kPassingReach = 3.0f;
    static constexpr float kPassingSize = 6.0f;   // the largest such shape (its bounding radius)
    static constexpr float kPassingAside = 2.0f;  // how far off the line of sight it must be
    bool OutOfSight(const Engine::Matrix4& model) const;

    ParticleSimulator particles_;
    Cull cull_;
    float time_ = 0.0f;
};

}  // namespace Drawing
