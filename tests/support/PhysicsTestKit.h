#pragma once
// Helpers shared by the physics suites: boxes, bodies and a component that writes every
// contact event it receives into a journal ("label:Event:other").
#include <string>
#include <vector>

#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"

namespace PhysicsTestKit {

using namespace Engine;

class ContactJournal : public ComponentOf<ContactJournal> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::vector<Collision> enters;  // the records received, for the tests that look inside

    void Note(const char* what, const std::string& other) {
        if (journal) journal->push_back(label + ":" + what + ":" + other);
    }
    void OnCollisionEnter(const Collision& c) override {
        enters.push_back(c);
        Note("CollisionEnter", c.collider ? c.collider->name() : "?");
    }
    void OnCollisionExit(const Collision& c) override {
        Note("CollisionExit", c.collider ? c.collider->name() : "?");
    }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other.name()); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.name()); }
};

inline ContactJournal& Journal(SceneObject& object, std::vector<std::string>& journal,
                               std::string label = "") {
    auto& j = object.AddComponent<ContactJournal>();
    j.journal = &journal;
    j.label = label.empty() ? object.name() : std::move(label);
    return j;
}

inline BoxCollider& AddBox(SceneObject& object, const Vector3& size = Vector3(1.0f), bool trigger = false) {
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return box;
}

// A scene object at `position` with a box collider.
inline SceneObject& Box(Scene& scene, std::string name, const Vector3& position,
                        const Vector3& size = Vector3(1.0f), bool trigger = false,
                        SceneObject* parent = nullptr) {
    SceneObject& object = scene.CreateObject(std::move(name), parent);
    object.transform().SetPosition(position);
    AddBox(object, size, trigger);
    return object;
}

// A body that ignores gravity, moving at `velocity`.
inline Rigidbody& Mover(SceneObject& object, const Vector3& velocity) {
    auto& body = object.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = velocity;
    return body;
}

inline int CountOf(const std::vector<std::string>& journal, const std::string& entry) {
    int n = 0;
    for (const auto& e : journal) n += e == entry ? 1 : 0;
    return n;
}

}  // namespace PhysicsTestKit
