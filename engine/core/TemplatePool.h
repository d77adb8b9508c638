#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace Engine {

class Scene;
class SceneObject;

// Reusable instances of templates. Spawn hands out an inactive instance of the template (or
// instantiates one) at a position and rotation and activates it, so its enable step runs;
// Despawn deactivates an instance where it is and keeps it for the next spawn.
class TemplatePool {
public:
    explicit TemplatePool(Scene& scene) : scene_(&scene) {}

    SceneObject& Spawn(const SceneObject& templateObject, const Vector3& position,
                       const Quaternion& rotation);
    // An object that the pool did not hand out is only deactivated.
    void Despawn(SceneObject& instance);
    bool IsSpawned(const SceneObject& instance) const;
    int InstanceCount(const SceneObject& templateObject) const;

private:
    struct Instances {
        std::vector<Ref<SceneObject>> all;
        std::vector<Ref<SceneObject>> free;
    };
    Scene* scene_;
    // Keyed by instance ids, which are never reused (addresses may be).
    std::unordered_map<std::uint64_t, Instances> byTemplate_;
    std::unordered_map<std::uint64_t, std::uint64_t> templateOf_;
};

}  // namespace Engine
