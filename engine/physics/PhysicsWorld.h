#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/SceneSystem.h"
#include "physics/Bounds.h"
#include "physics/detail/BoxBounds.h"
#include "physics/detail/BroadPhase.h"
#include "physics/detail/ColliderProxy.h"
#include "physics/detail/ContactSolver.h"
#include "physics/detail/ContactTracker.h"

namespace Engine {

class Scene;
class SceneObject;
class Collider;
class Rigidbody;

// The physics world of a scene. Bodies and colliders join it when they are enabled and leave
// it when they are disabled. The scene calls Step once per fixed physics step, after the
// FixedUpdate pass. A step:
//   1. reads every collider's bounds and every body's transform (game code may have moved them)
//   2. moves the dynamic bodies by velocity (gravity, damping, constraints) and spin
//   3. finds the pairs whose bounds, swept over the step's motion, touch (sort and sweep on x),
//      so that no contact is missed however fast a body moves
//   4. pushes solid colliders apart and removes their approaching velocity (ContactSolver)
//   5. compares the contacts with the previous step's and delivers the begin and end events
//      (ContactTracker)
// Boxes take part by their world-aligned bounds: a rotated box counts as the world-aligned box
// around it. Nothing is allocated per step once the set of colliders is stable.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `dt` seconds: move bodies, find contacts, deliver contact events.
    void Step(float dt);

    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    // Bounce of impacts faster than 1 unit per second, 0 (none, the default) to 1.
    float restitution() const { return settings_.restitution; }
    void SetRestitution(float restitution);
    // Sliding friction between solid colliders (0.4 by default).
    float friction() const { return settings_.friction; }
    void SetFriction(float friction);

    // Appends every collider in the world whose bounds intersect `bounds` now; returns how many.
    int OverlapBounds(const Bounds& bounds, std::vector<Collider*>& results) const;

    int ColliderCount() const { return static_cast<int>(proxies_.size()); }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    // Pairs of colliders in touch as of the last step.
    int ContactCount() const { return tracker_.ActiveCount(); }

private:
    friend class Collider;

    void RunStage(float stepSeconds) override { Step(stepSeconds); }
    friend class Rigidbody;

    void Add(Collider& collider);
    void Remove(Collider& collider, bool sendExits);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    Rigidbody* AttachedBody(const Collider& collider);
    static Rigidbody* FindBody(const SceneObject& object);
    void RefreshBody(ColliderProxy& proxy);

    void PrepareBodies();
    void MeasureStart();
    void MoveBodies(float dt);
    void MeasureEnd();
    void FindCandidates();
    void FinishBodies(float dt);
    void CollectTouches();
    bool MeasureBounds(std::size_t index, Bounds& out);

    Scene* scene_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    SolverSettings settings_;

    std::vector<ColliderProxy> proxies_;
    std::vector<Bounds> swept_;        // per proxy: the bounds swept over the step, for the broad phase
    std::vector<BoxBounds> measures_;  // per proxy: what its bounds were last computed from
    std::vector<Rigidbody*> bodies_;
    std::uint64_t bodyEpoch_ = 1;  // changes whenever a body joins or leaves

    BroadPhase broadPhase_;
    std::vector<ProxyPair> pairs_;
    std::vector<ProxyPair> triggerPairs_;
    ContactSolver solver_;
    std::vector<TouchingPair> touches_;
    ContactTracker tracker_;
    bool stepping_ = false;
};

}  // namespace Engine
