/*
 * Flattens the scene tree into a RenderList of coloured, placed shapes plus camera, road and
 * particle data. Gather walks each active root twice: FindLanes looks for the lane markers, then
 * Visit multiplies transforms downwards and hands each mesh to AddMesh. A Context passed by value
 * carries looks such as glow or spin from an object to its subtree. Pose adds motion derived from
 * the animators on an object's children. time_ drives the spinning, bobbing, flashing and humming,
 * so both entry points set it before they visit anything.
 */
#include "desktop/SceneGatherer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "ui/Canvas.h"

namespace Desktop {
namespace {

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}
// rfind from position 0 can match only at the start, so the rest of the text is not searched.
bool StartsWith(const std::string& text, const char* word) {
    return text.rfind(word, 0) == 0;
}

// A wheel has no shape of its own: it is drawn as a cylinder, and AddMesh adds the hub.
MeshShape ToMeshShape(Engine::MeshShape shape) {
    switch (shape) {
        case Engine::MeshShape::Box:
            return MeshShape::Box;
        case Engine::MeshShape::Cylinder:
        case Engine::MeshShape::Wheel:
            return MeshShape::Cylinder;
        case Engine::MeshShape::Sphere:
            return MeshShape::Sphere;
        case Engine::MeshShape::Plane:
            return MeshShape::Plane;
    }
    return MeshShape::Box;
}

Engine::Vector3 Rgb(const Engine::Vector4& c) {
    return {c.x, c.y, c.z};
}

// Applied right to left: scale, then rotation, then translation, all relative to the parent.
Engine::Matrix4 LocalMatrix(const Engine::Transform& t) {
    return glm::translate(Engine::Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Engine::Matrix4(1.0f), t.localScale());
}

// 0 → 1 → 0 over `length` seconds.
float Swell(float t, float length) {
    // Times outside the span give zero, so a state that lasts longer than its swell leaves the
    // object at rest.
    if (t <= 0.0f || t >= length) return 0.0f;
    // Half a sine wave: with length 0.45 it peaks at 1 when t is 0.225.
    return std::sin(3.14159265f * t / length);
}

// A disabled animator counts as none, so callers need no second check.
const Engine::Animator* AnimatorOf(const Engine::SceneObject& object) {
    const Engine::Animator* animator = object.GetComponent<Engine::Animator>();
    return animator && animator->IsActiveAndEnabled() ? animator : nullptr;
}

}  // namespace

void SceneGatherer::Gather(Engine::Scene& scene, float aspect, RenderList& out) {
    out.Clear();
    time_ = static_cast<float>(scene.time().time);
    out.time = time_;
    // With no main camera these fields keep what Clear left in them; the shapes are still
    // gathered.
    if (const Engine::Camera* camera = Engine::Camera::Main(scene)) {
        out.view = camera->ViewMatrix();
        out.projection = camera->ProjectionMatrix(aspect);
        out.cameraPosition = camera->transform().position();
        out.cameraForward = camera->transform().Forward();
        out.farClip = camera->farClip;
        out.clearColor = Rgb(camera->clearColor);
        out.fog = camera->fog;
        out.fogColor = Rgb(camera->fogColor);
        out.fogStart = camera->fogStart;
        out.fogEnd = camera->fogEnd;
        out.hasCamera = true;
    }
    for (const Engine::SceneObject* root : scene.Roots())
        if (root->activeInHierarchy()) {
            FindLanes(*root, out);
            Visit(*root, Engine::Matrix4(1.0f), Context{}, out);
        }
    // Comes after all roots, once every effect of this frame has been emitted.
    particles_.EndFrame();
}

// Leaves out the root's own transform and uses only its Pose, which is what makes the matrices
// relative to the root. The root's name and tag are not looked at either: looks begin with its
// children. Only the items of the list are cleared; the caller looks after its other fields.
void SceneGatherer::GatherModel(const Engine::SceneObject& root, float time, RenderList& out) {
    out.items.clear();
    time_ = time;
    Context context;
    const Engine::Matrix4 rootPose = Pose(root);
    for (const auto& component : root.Components())
        if (const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get());
            mesh && mesh->IsActiveAndEnabled())
            AddMesh(*mesh, rootPose, context, out);
    for (const Engine::SceneObject* child : root.Children())
        if (child->activeInHierarchy()) Visit(*child, rootPose, context, out);
}

void SceneGatherer::FindLanes(const Engine::SceneObject& object, RenderList& out) {
    // The first valid set of lanes wins, and the search of the remaining tree stops here.
    if (out.road.valid) return;
    if (object.name() == "Lanes") {
        for (const Engine::SceneObject* lane : object.Children())
            if (StartsWith(lane->name(), "Lane"))
                out.road.laneLinesZ.push_back(lane->transform().position().z);
        std::vector<float>& z = out.road.laneLinesZ;
        if (z.size() >= 2) {
            // Lane centres → the lines between them and the two edges half a lane outside.
            std::sort(z.begin(), z.end());
            // Takes the gap between the first two lanes as the width of all of them. Centres at
            // -3, 0 and 3 give half 1.5, edges at -4.5 and 4.5, and lines at -1.5 and 1.5.
            const float half = 0.5f * (z[1] - z[0]);
            out.road.edgeLeftZ = z.front() - half;
            out.road.edgeRightZ = z.back() + half;
            // Safe in place because z[i + 1] is still a centre when z[i] is overwritten. The last
            // centre has no right neighbour and is popped, leaving one line fewer than lanes.
            for (std::size_t i = 0; i + 1 < z.size(); ++i) z[i] = 0.5f * (z[i] + z[i + 1]);
            z.pop_back();
            out.road.valid = true;
        } else {
            // One marker gives no lane width. Emptying the list lets a later "Lanes" object start
            // afresh, as valid is still false.
            z.clear();
        }
        return;
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) FindLanes(*child, out);
}

// Adds up the contributions of all active child animators, so a lane change and an acceleration
// can overlap. Only direct children count.
Engine::Matrix4 SceneGatherer::Pose(const Engine::SceneObject& object) const {
    float lean = 0.0f, pitch = 0.0f, lift = 0.0f;
    bool animated = false;
    for (const Engine::SceneObject* child : object.Children()) {
        const Engine::Animator* animator = child->activeInHierarchy() ? AnimatorOf(*child) : nullptr;
        if (!animator) continue;
        animated = true;
        const std::string& state = animator->GetCurrentStateName();
        const float t = animator->GetCurrentStateTime();
        const bool twice = Contains(state, "Double");
        // Lean is in degrees about the x axis, positive for left. A "Double" move takes 0.7 s
        // instead of 0.45 s and reaches its full 7 degrees at 0.35 s.
        if (StartsWith(state, "MoveToLeft")) lean += 7.0f * Swell(t, twice ? 0.7f : 0.45f);
        if (StartsWith(state, "MoveToRight")) lean -= 7.0f * Swell(t, twice ? 0.7f : 0.45f);
        if (state == "Accelerating") pitch += 3.0f * Swell(t, 0.5f);
        if (state == "Deccelerating" || state == "Decelerating") pitch -= 3.0f * Swell(t, 0.45f);
        // Two sines of unrelated speed keep the hum from looking regular; together they stay
        // within 0.02 units. Running on time_ rather than the state's time avoids a jump when the
        // state restarts.
        if (state == "Moving") lift += 0.012f * std::sin(time_ * 47.0f) + 0.008f * std::sin(time_ * 23.0f);
    }
    if (!animated || (lean == 0.0f && pitch == 0.0f && lift == 0.0f)) return Engine::Matrix4(1.0f);
    // About a point half a metre up, so the body rolls and pitches on its springs.
    const Engine::Vector3 pivot{0.0f, 0.5f, 0.0f};
    // Read right to left: move the pivot to the origin, rotate, then move back up with the lift
    // added.
    return glm::translate(Engine::Matrix4(1.0f), pivot + Engine::Vector3(0.0f, lift, 0.0f)) *
           glm::mat4_cast(Engine::EulerDegrees(lean, 0.0f, pitch)) *
           glm::translate(Engine::Matrix4(1.0f), -pivot);
}

// Context is a copy, so flags set here reach this object's meshes and its descendants but not its
// siblings.
void SceneGatherer::Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld,
                          Context context, RenderList& out) {
    // UI is drawn by the UI drawer, 3D models placed in it too.
    if (object.GetComponent<Engine::Canvas>()) return;
    const std::string& name = object.name();
    if (Contains(name, "Light")) {
        context.glow = true;
        // A lamp's animator may switch it off.
        if (const Engine::Animator* animator = AnimatorOf(object))
            context.glow = animator->GetCurrentStateName() != "Off";
    }
    // This name also contains "Light", so the lamps of a bar already glow through the test above.
    if (name == "LightBar") context.lightBar = true;
    if (name == "LightRed" || name == "LightBlue") {
        context.lightBar = true;
        context.lampIndex = name == "LightRed" ? 0 : 1;
    }
    if (StartsWith(name, "Road")) context.road = true;
    if (object.CompareTag("Coin") || object.CompareTag("MagnetPowerUp") ||
        object.CompareTag("DoublePowerUp")) {
        context.spin = true;
        // The flag belongs to the power-ups; a coin spins at a constant height.
        context.bob = !object.CompareTag("Coin");
    }
    // Pose acts in the object's local space and is part of world, so the children lean and lift
    // with it.
    const Engine::Matrix4 world = parentWorld * LocalMatrix(object.transform()) * Pose(object);
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get())) {
            AddMesh(*mesh, world, context, out);
        } else if (const auto* effect = dynamic_cast<const Engine::ParticleEffect*>(component.get())) {
            particles_.Emit(*effect, time_, out.particles);
        }
    }
    // Numbers the children from this object's own index: a bar at 0 with three active children
    // gets 0, 1, 2, which AddMesh shows as red, blue, red. Inactive children use up no number, and
    // "LightRed" or "LightBlue" set their own index when visited.
    int lamp = context.lampIndex;
    for (const Engine::SceneObject* child : object.Children()) {
        if (!child->activeInHierarchy()) continue;
        Context childContext = context;
        if (context.lightBar) childContext.lampIndex = lamp++;
        Visit(*child, world, childContext, out);
    }
}

void SceneGatherer::AddMesh(const Engine::MeshRenderer& mesh, const Engine::Matrix4& world,
                            const Context& context, RenderList& out) {
    RenderItem item;
    Engine::Matrix4 shapeLocal = glm::translate(Engine::Matrix4(1.0f), mesh.offset);
    if (context.spin) {
        // About the shape's own centre and the world's up axis, staggered along the road.
        const Engine::Vector3 at(world[3]);
        // The x position shifts the phase by 0.35 radians per unit, so coins 2 units apart are 0.7
        // radians out of step.
        const float angle = time_ * 3.0f + at.x * 0.35f;
        shapeLocal = glm::translate(
                         Engine::Matrix4(1.0f),
                         mesh.offset + Engine::Vector3(
                                           0.0f, context.bob ? 0.18f * std::sin(time_ * 3.2f) : 0.0f, 0.0f)) *
                     glm::mat4_cast(glm::angleAxis(angle, Engine::Vector3(0, 1, 0)));
    }
    // The size is applied first, in the mesh's own axes, then its rotation, the offset with any
    // spin, and last the object's world matrix.
    item.model =
        world * shapeLocal * glm::mat4_cast(mesh.rotation) * glm::scale(Engine::Matrix4(1.0f), mesh.size);
    item.color = mesh.DrawColor();
    item.shape = ToMeshShape(mesh.shape);
    item.castShadows = mesh.castShadows;
    item.receiveShadows = mesh.receiveShadows;
    if (context.road) item.surface = SurfaceKind::Road;
    // Tested after road, so a glowing shape on a road object ends up emissive.
    if (context.glow) {
        item.surface = SurfaceKind::Emissive;
        item.castShadows = false;
    }
    if (context.lightBar) {
        // Alternate lamps swap between red and blue four times a second, dimming in between.
        // Lamps take turns: even lamps red, odd lamps blue, each bright for half of a quarter
        // second and dim for the other half.
        const bool even = context.lampIndex % 2 == 0;
        // At 0.1 s the remainder is 0.4, so even lamps are lit; at 0.3 s it is 1.2 and the odd
        // ones are.
        const bool lit = (std::fmod(time_ * 4.0f, 2.0f) < 1.0f) == even;
        const Engine::Vector4 hue =
            even ? Engine::Vector4(1.0f, 0.1f, 0.08f, 1.0f) : Engine::Vector4(0.12f, 0.35f, 1.0f, 1.0f);
        item.color = lit ? hue : hue * 0.22f;
        // The dimming scaled alpha too; without this an unlit lamp would be drawn see-through.
        item.color.w = 1.0f;
    }
    out.items.push_back(item);
    if (mesh.shape == Engine::MeshShape::Wheel) {
        // A wheel: a dark tyre with a hub of the designer's colour on both faces.
        out.items.back().color = Engine::Vector4(0.07f, 0.07f, 0.08f, item.color.w);
        // Copied from item, which still has the designer's colour, as only the pushed tyre was
        // darkened.
        RenderItem hub = item;
        // The hub is 58 percent as wide as the tyre but 4 percent longer along the axle, so it
        // stands out of both faces instead of fighting them for depth.
        hub.model = item.model * glm::scale(Engine::Matrix4(1.0f), Engine::Vector3(0.58f, 1.04f, 0.58f));
        hub.castShadows = false;
        out.items.push_back(hub);
    }
}

}  // namespace Desktop
