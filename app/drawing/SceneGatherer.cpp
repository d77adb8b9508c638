/*
 * Flattens the scene tree into a RenderList for one frame. Gather sets up the camera and the
 * culling data first, then walks the active roots depth first, handing down the parent's world
 * matrix and a context that holds the lamp in force. GatherModel does the same for a single model
 * without a camera. Both set time_ and cull_ before the walk, because posing, lamps, halos and the
 * sight test read them, and speed lines also need the final view and projection already in the
 * list.
 */
#include "drawing/SceneGatherer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Scene.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "render/CameraBlend.h"
#include "render/CameraKick.h"
#include "render/Lamp.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"
#include "render/RoadMarkings.h"
#include "render/Spinner.h"
#include "ui/Canvas.h"

namespace Drawing {
namespace {

// A wheel shares the cylinder's mesh; AddMesh tells it apart by the engine's shape and adds the
// hub. A value outside the enumeration falls through to a box.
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
        case Engine::MeshShape::RoundedBox:
            return MeshShape::RoundedBox;
        case Engine::MeshShape::Taper:
            return MeshShape::Taper;
    }
    return MeshShape::Box;
}

SurfaceKind ToSurface(Engine::MeshMaterial material) {
    switch (material) {
        case Engine::MeshMaterial::Paint:
            return SurfaceKind::Lit;
        case Engine::MeshMaterial::Glass:
            return SurfaceKind::Glass;
        case Engine::MeshMaterial::Glow:
            return SurfaceKind::Emissive;
        case Engine::MeshMaterial::Asphalt:
            return SurfaceKind::Road;
        case Engine::MeshMaterial::Kerb:
            return SurfaceKind::Kerb;
        case Engine::MeshMaterial::Facade:
            return SurfaceKind::Facade;
        case Engine::MeshMaterial::Grass:
            return SurfaceKind::Grass;
    }
    return SurfaceKind::Lit;
}

Engine::Vector3 Rgb(const Engine::Vector4& c) {
    return {c.x, c.y, c.z};
}

// Applied to a point from right to left: scale, then rotation, then translation.
Engine::Matrix4 LocalMatrix(const Engine::Transform& t) {
    return glm::translate(Engine::Matrix4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Engine::Matrix4(1.0f), t.localScale());
}

// Null both when the component is missing and when it is there but not active, so callers need a
// single test.
template <class T>
const T* ActiveComponent(const Engine::SceneObject& object) {
    const T* component = object.GetComponent<T>();
    return component && component->IsActiveAndEnabled() ? component : nullptr;
}

}  // namespace

void SceneGatherer::Gather(Engine::Scene& scene, float aspect, RenderList& out) {
    out.Clear();
    // Starts afresh, so the eye and distance of an earlier gather cannot cull this one.
    cull_ = Cull{};
    time_ = static_cast<float>(scene.time().time);
    out.time = time_;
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
        cull_.active = true;
        cull_.eye = out.cameraPosition;
        cull_.forward = out.cameraForward;
        // Beyond full fog a shape cannot be told from the fog's colour, so culling may start
        // there; without fog the far plane sets the limit. The larger of the two fog distances is
        // taken in case they are set in reverse.
        cull_.farthest = camera->fog ? std::max(camera->fogEnd, camera->fogStart) : camera->farClip;
        if (const auto* blend = ActiveComponent<Engine::CameraBlend>(camera->object());
            blend && blend->MenuWeight() > 0.0f) {
            // Drawn from between the menu view and the camera's own place.
            const Engine::SceneObject* parent = camera->object().Parent();
            const Engine::Matrix4 parentWorld =
                parent ? parent->transform().LocalToWorldMatrix() : Engine::Matrix4(1.0f);
            // Rebuilds the camera's world matrix from the blended local place. The camera's own
            // scale is left out, and the axes below are normalised because a parent's scale may
            // still be in them.
            const Engine::Matrix4 world = parentWorld *
                                          glm::translate(Engine::Matrix4(1.0f), blend->DrawnLocalPosition()) *
                                          glm::mat4_cast(blend->DrawnLocalRotation());
            const Engine::Vector3 eye(world[3]);
            // A zero fourth component turns the axis without moving it, as a direction needs.
            const Engine::Vector3 forward =
                glm::normalize(Engine::Vector3(world * Engine::Vector4(0, 0, 1, 0)));
            const Engine::Vector3 up = glm::normalize(Engine::Vector3(world * Engine::Vector4(0, 1, 0, 0)));
            out.view = glm::lookAtLH(eye, eye + forward, up);
            out.cameraPosition = eye;
            out.cameraForward = forward;
        }
        // Comes after the blend because it shifts whatever view, position and direction are in the
        // list by then; in the other order the blend would overwrite it.
        if (const auto* kick = ActiveComponent<Engine::CameraKick>(camera->object());
            kick && kick->Strength() > 0.0f) {
            // A shift's kick: a wider view from a little further back along the line of sight
            // (in the left-handed eye space the view looks along +z).
            out.projection = camera->ProjectionMatrix(aspect, kick->FieldOfViewOffset());
            const float back = kick->PullOffset();
            // Multiplied from the left, the shift acts in eye space: with a pull of 0.5 a point at
            // depth 10 lands at 10.5, which matches an eye moved back by 0.5.
            out.view = glm::translate(Engine::Matrix4(1.0f), Engine::Vector3(0.0f, 0.0f, back)) * out.view;
            out.cameraPosition -= out.cameraForward * back;
        }
    }
    // Set again because the blend and the kick may have moved the eye; culling from the camera's
    // own place would drop shapes that the drawn view shows.
    cull_.eye = out.cameraPosition;
    cull_.forward = out.cameraForward;
    for (const Engine::SceneObject* root : scene.Roots())
        if (root->activeInHierarchy()) {
            FindMarkings(*root, out);
            Visit(*root, Engine::Matrix4(1.0f), Context{}, out);
        }
    // After the walk, when no call to Emit still holds an entry of the list being trimmed.
    particles_.EndFrame();
}

// Draws one model about the origin: the root's own position, rotation and scale are left out and
// just its pose is applied, while its children keep their local transforms. Of the root's own
// components it takes the meshes.
void SceneGatherer::GatherModel(const Engine::SceneObject& root, float time, RenderList& out) {
    // Everything of the last frame goes, the lamps' halos too (they would pile up frame after
    // frame in a list that is reused).
    out.Clear();
    cull_ = Cull{};
    time_ = time;
    Context context;
    // Visit is not called for the root, so its lamp has to be put in the context here for the
    // meshes below it to light up.
    context.lamp = ActiveComponent<Engine::Lamp>(root);
    const Engine::Matrix4 rootPose = Pose(root, 0.0f);
    for (const auto& component : root.Components())
        if (const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get());
            mesh && mesh->IsActiveAndEnabled())
            AddMesh(*mesh, rootPose, context, out);
    for (const Engine::SceneObject* child : root.Children())
        if (child->activeInHierarchy()) Visit(*child, rootPose, context, out);
}

void SceneGatherer::FindMarkings(const Engine::SceneObject& object, RenderList& out) {
    if (out.road.valid) return;
    if (const auto* markings = ActiveComponent<Engine::RoadMarkings>(object)) {
        const float base = object.transform().position().z;
        std::vector<float>& z = out.road.laneLinesZ;
        z.clear();
        for (float centre : markings->laneCentres) z.push_back(base + centre);
        // The lane width comes from the gap between two centres, so a single lane gives nothing to
        // work from.
        if (z.size() >= 2) {
            // Lane centres → the lines between them and the two edges half a lane outside.
            std::sort(z.begin(), z.end());
            // Takes the first gap as the width of the lanes, which supposes even spacing. The
            // edges must be worked out before the loop below overwrites the centres.
            const float half = 0.5f * (z[1] - z[0]);
            out.road.edgeLeftZ = z.front() - half;
            out.road.edgeRightZ = z.back() + half;
            // Works in place: each step reads z[i + 1] before it is changed. The last centre has
            // no right-hand neighbour and is left over, hence the pop_back.
            for (std::size_t i = 0; i + 1 < z.size(); ++i) z[i] = 0.5f * (z[i] + z[i + 1]);
            z.pop_back();
            out.road.valid = true;
        } else {
            z.clear();
        }
        // Does not look below an object with markings. If they were too few, the road is still not
        // valid and the search goes on among the other objects.
        return;
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) FindMarkings(*child, out);
}

// The movement added for drawing on top of the object's transform. The spinner's bob and turn are
// applied inside the body's pose, so they tilt with it. The x passed in goes to the spinner's
// angle, which can thus differ from place to place.
Engine::Matrix4 SceneGatherer::Pose(const Engine::SceneObject& object, float x) const {
    Engine::Matrix4 pose(1.0f);
    if (const auto* motion = ActiveComponent<Engine::BodyMotion>(object)) pose = motion->PoseMatrix();
    if (const auto* spinner = ActiveComponent<Engine::Spinner>(object))
        pose = pose *
               glm::translate(Engine::Matrix4(1.0f), Engine::Vector3(0.0f, spinner->BobAt(time_), 0.0f)) *
               glm::mat4_cast(glm::angleAxis(spinner->AngleAt(time_, x), Engine::Vector3(0, 1, 0)));
    return pose;
}

// The context comes by value: a lamp found here serves this object and those below it, replacing
// one from higher up, and does not leak to siblings.
void SceneGatherer::Visit(const Engine::SceneObject& object, const Engine::Matrix4& parentWorld,
                          Context context, RenderList& out) {
    // UI is drawn by the UI drawer, 3D models placed in it too.
    if (object.GetComponent<Engine::Canvas>()) return;
    if (const auto* lamp = ActiveComponent<Engine::Lamp>(object)) context.lamp = lamp;
    // Kept apart from the pose because the pose itself needs the object's world x.
    const Engine::Matrix4 placed = parentWorld * LocalMatrix(object.transform());
    // Handed to the children as their parent matrix, so they follow the bobbing and leaning too.
    const Engine::Matrix4 world = placed * Pose(object, placed[3].x);
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get())) {
            AddMesh(*mesh, world, context, out);
        } else if (const auto* effect = dynamic_cast<const Engine::ParticleEffect*>(component.get())) {
            ParticleSimulator::KeepOut keepOut;
            // Takes the effect's parent as the carrier. Finding its rectangle walks that whole
            // subtree, so it is done just for the kind of effect that uses it.
            if (effect->kind == Engine::ParticleKind::SpeedLines && out.hasCamera && object.Parent())
                keepOut = CarrierOnScreen(*object.Parent(), out);
            particles_.Emit(*effect, time_, out.particles, keepOut);
        } else if (const auto* lamp = dynamic_cast<const Engine::Lamp*>(component.get())) {
            AddHalo(*lamp, world, out);
        }
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) Visit(*child, world, context, out);
}

namespace {

// Widens the screen rectangle by the eight projected corners of each active mesh's unit cube,
// going down the active children. `any` and `behind` gather over the whole walk, so the caller
// must start both at false.
void GrowBounds(const Engine::SceneObject& object, const Engine::Matrix4& viewProjection,
                Engine::Vector4& rect, bool& any, bool& behind) {
    for (const auto& component : object.Components()) {
        const auto* mesh = dynamic_cast<const Engine::MeshRenderer*>(component.get());
        if (!mesh || !mesh->IsActiveAndEnabled()) continue;
        const Engine::Matrix4 toClip = viewProjection * mesh->ShapeToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the number choose the signs: corner 5 is +x, -y, +z.
            const Engine::Vector4 clip =
                toClip * Engine::Vector4((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                         (corner & 4) ? 0.5f : -0.5f, 1.0f);
            // Dividing by so small or negative a w would throw the point far off or mirror it, so
            // it is flagged and left out. Crosses uses the same limit.
            if (clip.w <= 0.05f) {
                behind = true;
                continue;
            }
            const float x = clip.x / clip.w, y = clip.y / clip.w;
            // The first corner starts the rectangle; growing from the zero default would always
            // take in the middle of the screen.
            rect = any ? Engine::Vector4(std::min(rect.x, x), std::min(rect.y, y), std::max(rect.z, x),
                                         std::max(rect.w, y))
                       : Engine::Vector4(x, y, x, y);
            any = true;
        }
    }
    for (const Engine::SceneObject* child : object.Children())
        if (child->activeInHierarchy()) GrowBounds(*child, viewProjection, rect, any, behind);
}

}  // namespace

ParticleSimulator::KeepOut SceneGatherer::CarrierOnScreen(const Engine::SceneObject& carrier,
                                                          const RenderList& out) {
    ParticleSimulator::KeepOut keepOut;
    // Stored with the rectangle so that Crosses projects the streaks with the very matrix that the
    // bounds were measured in.
    keepOut.viewProjection = out.projection * out.view;
    bool any = false, behind = false;
    GrowBounds(carrier, keepOut.viewProjection, keepOut.rect, any, behind);
    // A carrier reaching behind the eye covers no rectangle one can keep out of.
    keepOut.valid = any && !behind;
    return keepOut;
}

void SceneGatherer::AddHalo(const Engine::Lamp& lamp, const Engine::Matrix4& world, RenderList& out) {
    if (lamp.halo <= 0.0f) return;
    const float brightness = lamp.BrightnessAt(time_);
    // A flashing lamp loses its halo in the dim half of its range, though AddMesh still tints its
    // meshes there.
    if (brightness < 0.5f) return;
    ParticleItem glow;
    glow.position = Engine::Vector3(world[3]);
    glow.size = lamp.halo * 0.5f;
    // At brightness 1 the glow has an opacity of 0.55, at the threshold 0.275.
    glow.color = Engine::Vector4(Rgb(lamp.color), 0.55f * brightness);
    out.particles.push_back(glow);
}

bool SceneGatherer::OutOfSight(const Engine::Matrix4& model) const {
    // A sphere around the unit shape: the centre and the longest half axis (corner to corner).
    const Engine::Vector3 centre(model[3]);
    // Half the diagonal of a unit cube is about 0.866, rounded up here. Using the longest axis for
    // all three errs on the large side: a 2 x 1 x 4 box gets 3.48 where 2.29 would do, so a
    // visible shape is not cut off.
    const float radius =
        0.87f * std::max({glm::length(Engine::Vector3(model[0])), glm::length(Engine::Vector3(model[1])),
                          glm::length(Engine::Vector3(model[2]))});
    const Engine::Vector3 offset = centre - cull_.eye;
    // Wholly behind the eye (with room for a shadow reaching forward), or past the fog's end.
    const float ahead = glm::dot(offset, cull_.forward);
    if (ahead < -radius - kShadowReach) return true;
    // A small roadside shape passing beside the eye (a lamp post, a fence post) would sweep the
    // edge of a wide window as a dark bar: it leaves the picture a moment early.
    if (ahead < kPassingReach && radius < kPassingSize &&
        glm::length(offset - cull_.forward * ahead) > kPassingAside)
        return true;
    // Tests the nearest point of the sphere, so a long shape stays while part of it may be within
    // reach. A limit of zero or less turns the distance test off.
    return cull_.farthest > 0.0f && glm::length(offset) > cull_.farthest + radius;
}

void SceneGatherer::AddMesh(const Engine::MeshRenderer& mesh, const Engine::Matrix4& world,
                            const Context& context, RenderList& out) {
    RenderItem item;
    const Engine::Matrix4 shapeLocal = glm::translate(Engine::Matrix4(1.0f), mesh.offset);
    // The size acts first, then the mesh's own rotation, then its offset, so the offset is not
    // turned or stretched by the other two.
    item.model =
        world * shapeLocal * glm::mat4_cast(mesh.rotation) * glm::scale(Engine::Matrix4(1.0f), mesh.size);
    // Tested as soon as the matrix is known, which spares a hidden shape the rest. A wheel dropped
    // here loses its hub as well.
    if (cull_.active && OutOfSight(item.model)) return;
    item.color = mesh.DrawColor();
    item.shape = ToMeshShape(mesh.shape);
    item.surface = ToSurface(mesh.material);
    item.castShadows = mesh.castShadows;
    item.receiveShadows = mesh.receiveShadows;
    // A shape that gives off its own light would look wrong with a shadow behind it.
    if (item.surface == SurfaceKind::Emissive) item.castShadows = false;
    if (const Engine::Lamp* lamp = context.lamp) {
        const float brightness = lamp->BrightnessAt(time_);
        if (brightness > 0.0f) {
            // Lit: the lamp's colour, unlit by the sun; a flashing lamp dims between flashes.
            item.surface = SurfaceKind::Emissive;
            item.castShadows = false;
            // The mesh keeps its own opacity. At brightness 0 this branch is skipped and the mesh
            // shows its own colour and material.
            item.color = Engine::Vector4(Rgb(lamp->color) * brightness, item.color.w);
        }
    }
    out.items.push_back(item);
    if (mesh.shape == Engine::MeshShape::Wheel) {
        // A wheel: a dark tyre with a hub of the designer's colour on both faces.
        out.items.back().color = Engine::Vector4(0.07f, 0.07f, 0.08f, item.color.w);
        RenderItem hub = item;
        // 62% of the tyre's width and 4% longer along the axle, so it stands out 2% at each end
        // and does not fight with the tyre's faces for depth.
        hub.model = item.model * glm::scale(Engine::Matrix4(1.0f), Engine::Vector3(0.62f, 1.04f, 0.62f));
        // The tyre encloses nearly the whole hub, so its shadow already covers the hub's.
        hub.castShadows = false;
        out.items.push_back(hub);
    }
}

}  // namespace Drawing
