/*
 * Recycles template instances through one free list per template, with a second map leading from
 * an instance back to its template. Spawn takes from the free list or instantiates, and Despawn
 * deactivates and puts back. Free entries are checked only when taken, so objects may be destroyed
 * or activated without telling the pool.
 */
#include "core/TemplatePool.h"

#include <algorithm>

#include "core/Scene.h"

namespace Engine {

SceneObject& TemplatePool::Spawn(const SceneObject& templateObject, const Vector3& position,
                                 const Quaternion& rotation) {
    // This reference stays valid if a hook spawns another template, since unordered_map does not
    // move its elements when it grows.
    Instances& instances = byTemplate_[templateObject.InstanceId()];
    while (!instances.free.empty()) {
        SceneObject* candidate = instances.free.back().Get();
        instances.free.pop_back();
        if (!candidate || candidate->IsDestroyPending() || candidate->activeSelf()) continue;
        // Only position and rotation are set; parent, scale and component state stay as the last
        // use left them.
        candidate->transform().SetPositionAndRotation(position, rotation);
        candidate->SetActive(true);
        return *candidate;
    }
    // Placed before it is activated: the enable step sees the final position.
    SceneObject& instance = scene_->Instantiate(templateObject, position, rotation);
    // Recorded before activation, so a hook that despawns the instance at once finds it known to
    // the pool.
    instances.all.emplace_back(instance);
    templateOf_[instance.InstanceId()] = templateObject.InstanceId();
    instance.SetActive(true);
    return instance;
}

void TemplatePool::Despawn(SceneObject& instance) {
    const auto found = templateOf_.find(instance.InstanceId());
    if (found == templateOf_.end()) {
        instance.SetActive(false);
        return;
    }
    Instances& instances = byTemplate_[found->second];
    if (!instance.activeSelf() && std::any_of(instances.free.begin(), instances.free.end(),
                                              [&](const Ref<SceneObject>& r) { return r == &instance; })) {
        return;  // already in the pool
    }
    instance.SetActive(false);
    instances.free.emplace_back(instance);
}

bool TemplatePool::IsSpawned(const SceneObject& instance) const {
    return templateOf_.count(instance.InstanceId()) > 0 && instance.activeSelf();
}

// Counts free and active instances alike, leaving out entries whose Ref tests false.
int TemplatePool::InstanceCount(const SceneObject& templateObject) const {
    const auto found = byTemplate_.find(templateObject.InstanceId());
    if (found == byTemplate_.end()) return 0;
    return static_cast<int>(std::count_if(found->second.all.begin(), found->second.all.end(),
                                          [](const Ref<SceneObject>& r) { return static_cast<bool>(r); }));
}

}  // namespace Engine
