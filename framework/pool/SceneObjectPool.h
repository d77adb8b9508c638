#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Framework {

// Reusable instances of one template, kept as children of a root and handed out last in, first
// out. Instances are made on demand when the free list is empty.
class SceneObjectPool : public Engine::ComponentOf<SceneObjectPool> {
public:
    Engine::Ref<Engine::SceneObject> baseObject;  // what new instances are made from
    Engine::Ref<Engine::SceneObject> root;        // parent of new (and, with setParent, released) instances
    std::vector<Engine::Ref<Engine::SceneObject>> objects;  // the free list; the scene may pre-fill it
    bool hideObject = false;                                // hand-out activates, release deactivates
    bool setParent = false;                                 // release puts the instance back under root
    Engine::Ref<Engine::SceneObject> returningTransform;    // the instance handed out last

    // The last free instance (a new one when none is free), or null without a base object.
    Engine::Transform* GetPoolObject();
    void ReleaseObject(Engine::Transform& poolObject);
    // Empties the free list, then releases every direct child of root, in child order.
    void ReleaseAll();
};

// A pool meant for particle effects.
class ParticleFXPool : public Engine::ComponentOf<ParticleFXPool, SceneObjectPool> {};

}  // namespace Framework
