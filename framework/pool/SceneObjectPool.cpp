#include "pool/SceneObjectPool.h"

#include "core/Scene.h"
#include "log/Console.h"

namespace Framework {

Engine::Transform* SceneObjectPool::GetPoolObject() {
    // Instances destroyed while they were free read empty; they are dropped from the list.
    while (!objects.empty() && !objects.back()) objects.pop_back();
    if (objects.empty()) {
        if (!baseObject) {
            Engine::Console::Error("SceneObjectPool on " + name() +
                                   ": no base object to make an instance from");
            return nullptr;
        }
        Engine::SceneObject& instance = scene().Instantiate(*baseObject, root.Get());
        objects.emplace_back(instance);
    }
    Engine::SceneObject& instance = *objects.back();
    objects.pop_back();
    returningTransform = instance;
    if (hideObject) instance.SetActive(true);
    return &instance.transform();
}

void SceneObjectPool::ReleaseObject(Engine::Transform& poolObject) {
    Engine::SceneObject& instance = poolObject.Object();
    if (setParent && root && instance.Parent() != root.Get()) instance.SetParent(root.Get(), true);
    if (hideObject) instance.SetActive(false);
    objects.emplace_back(instance);
}

void SceneObjectPool::ReleaseAll() {
    objects.clear();
    if (!root) return;
    // A copy: releasing may re-parent, and the walk must see the children as they were.
    const std::vector<Engine::SceneObject*> children = root->Children();
    for (Engine::SceneObject* child : children) ReleaseObject(child->transform());
}

}  // namespace Framework
