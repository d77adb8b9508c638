/*
 * Moves the scene's bodies in fixed steps and finds which colliders touch. A step measures the
 * colliders, moves the bodies, measures again, pairs up the swept bounds, lets the solver respond
 * and hands the touches to the tracker, which delivers them last. Colliders and bodies hold their
 * own index into the world's lists, so leaving is a swap with the last entry. The phases share
 * each body's step_ state and each collider's proxy, and each relies on what the earlier ones left
 * there.
 */
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Assert.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "physics/detail/BoxSweep.h"

namespace Engine {

namespace {

// Spin of a body pressed against something dies down at this rate per second (the rolling
// resistance that boxes standing in for their world-aligned bounds would otherwise lack).
constexpr float kSupportedSpinDamping = 4.0f;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Identifies the chain of objects from `object` up to its root, to notice re-parenting.
std::uint64_t ChainSignature(const SceneObject& object) {
    // The hash mixes the address of each object on the way up, so a new parent at any level
    // changes the result, and so does a different order of the same objects.
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o));
        h *= 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

// A null body means a static collider, which counts as not dynamic.
bool IsDynamic(const Rigidbody* body) {
    return body && !body->isKinematic;
}

// Shortens the spin to the limit and keeps its axis: a spin of 10 with a limit of 7 is scaled by
// 0.7. A negative limit switches the limiting off.
Vector3 LimitSpin(const Vector3& w, float limit) {
    const float spin = glm::length(w);
    return limit >= 0.0f && spin > limit ? w * (limit / spin) : w;
}

}  // namespace

// The scene's world, made when the first body or collider joins it (or game code sets it up).
PhysicsWorld& Scene::physics() {
    return SystemAt<PhysicsWorld>(FrameStage::FixedStep, *this);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    proxies_.reserve(256);
    swept_.reserve(256);
    measures_.reserve(256);
    bodies_.reserve(64);
    pairs_.reserve(256);
    triggerPairs_.reserve(128);
    touches_.reserve(256);
}

// Every collider and body has left by now: the scene disables its components first.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!IsFinite(gravity)) {
        Console::Error("PhysicsWorld: gravity " + ToText(gravity) + " is not a finite vector; kept " +
                       ToText(gravity_));
        return;
    }
    gravity_ = gravity;
}

void PhysicsWorld::SetRestitution(float restitution) {
    // Written as a negated range so that NaN, which fails every comparison, is caught as well.
    if (!(restitution >= 0.0f && restitution <= 1.0f)) {
        Console::Error("PhysicsWorld: restitution " + ToText(restitution) + " is outside 0..1; clamped");
        // std::clamp would hand NaN back, so it becomes 0 here; 1.5 becomes 1.
        restitution = std::isnan(restitution) ? 0.0f : std::clamp(restitution, 0.0f, 1.0f);
    }
    settings_.restitution = restitution;
}

void PhysicsWorld::SetFriction(float friction) {
    // Infinity passes the first test and needs the second. There is no upper bound to clamp to, so
    // a bad value is refused.
    if (!(friction >= 0.0f) || !std::isfinite(friction)) {
        Console::Error("PhysicsWorld: friction " + ToText(friction) +
                       " must be a number of 0 or more; kept " + ToText(settings_.friction));
        return;
    }
    settings_.friction = friction;
}

// --- membership --------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    ENGINE_ASSERT(&collider.scene() == scene_, "a collider joins the world of its own scene");
    // A collider that already holds a slot is left alone, so adding twice does no harm to the
    // lists.
    if (collider.worldIndex_.value >= 0) return;
    const int index = static_cast<int>(proxies_.size());
    collider.worldIndex_.value = index;
    ColliderProxy proxy;
    proxy.collider = &collider;
    proxy.box = dynamic_cast<const BoxCollider*>(&collider);
    // proxies_, swept_ and measures_ grow and shrink together: one index names the same collider
    // in each of them, and the broad phase is given that index too.
    proxies_.push_back(proxy);
    swept_.push_back(Bounds::Empty());
    measures_.emplace_back();
    broadPhase_.Add(index);
    RefreshBody(proxies_.back());
}

void PhysicsWorld::Remove(Collider& collider, bool sendExits) {
    const int index = collider.worldIndex_.value;
    if (index < 0) return;
    ENGINE_CHECK(static_cast<std::size_t>(index) < proxies_.size() &&
                     proxies_[static_cast<std::size_t>(index)].collider == &collider,
                 "a collider leaves the world from the slot it holds in it");
    const int last = static_cast<int>(proxies_.size()) - 1;
    // The last entry moves into the gap and learns its new index. Removing 2 out of 5 entries'
    // indices 0 to 4 moves entry 4 to 2. When the collider is itself the last, there is nothing to
    // move.
    if (index != last) {
        proxies_[static_cast<std::size_t>(index)] = proxies_.back();
        swept_[static_cast<std::size_t>(index)] = swept_.back();
        measures_[static_cast<std::size_t>(index)] = measures_.back();
        proxies_[static_cast<std::size_t>(index)].collider->worldIndex_.value = index;
    }
    proxies_.pop_back();
    swept_.pop_back();
    measures_.pop_back();
    broadPhase_.Remove(index, last);
    collider.worldIndex_.value = -1;
    // The tracker comes after the lists are consistent again and the collider's index is -1, so
    // the collider already counts as gone when its contacts end.
    tracker_.Remove(collider, sendExits);
}

void PhysicsWorld::Add(Rigidbody& body) {
    ENGINE_ASSERT(&body.scene() == scene_, "a body joins the world of its own scene");
    if (body.worldIndex_.value >= 0) return;
    body.worldIndex_.value = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    // A new epoch makes each proxy's cached body out of date, since the new body may be nearer to
    // a collider than the one it has.
    ++bodyEpoch_;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    const int index = body.worldIndex_.value;
    if (index < 0) return;
    ENGINE_CHECK(
        static_cast<std::size_t>(index) < bodies_.size() && bodies_[static_cast<std::size_t>(index)] == &body,
        "a body leaves the world from the slot it holds in it");
    bodies_[static_cast<std::size_t>(index)] = bodies_.back();
    // For the last body this writes its own index back, which is why the reset to -1 has to follow
    // and not precede it.
    bodies_[static_cast<std::size_t>(index)]->worldIndex_.value = index;
    bodies_.pop_back();
    body.worldIndex_.value = -1;
    ++bodyEpoch_;
    // Its colliders look for their body again before the next use; none may keep the pointer.
    for (ColliderProxy& proxy : proxies_)
        if (proxy.body == &body) proxy.body = nullptr;
}

// Walks from the object up to the root and returns the first body that is in a world. A body with
// index -1 is passed over, and the search goes on to the ancestors.
Rigidbody* PhysicsWorld::FindBody(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->worldIndex_.value >= 0) return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::RefreshBody(ColliderProxy& proxy) {
    const std::uint64_t signature = ChainSignature(proxy.collider->object());
    // The cached body holds while neither the chain of parents nor the set of bodies has changed.
    // This spares the search through components for most calls in a settled scene.
    if (signature == proxy.chainSignature && proxy.bodyEpoch == bodyEpoch_) return;
    proxy.body = FindBody(proxy.collider->object());
    proxy.chainSignature = signature;
    proxy.bodyEpoch = bodyEpoch_;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    // Outside the world a collider has no proxy to cache in, so the search is made directly.
    if (collider.worldIndex_.value < 0) return FindBody(collider.object());
    ColliderProxy& proxy = proxies_[static_cast<std::size_t>(collider.worldIndex_.value)];
    RefreshBody(proxy);
    return proxy.body;
}

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    // The negated test turns away NaN together with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // A nested step would change the lists and step states that the outer one is still using.
    if (stepping_ || tracker_.IsDelivering()) {
        Console::Error("PhysicsWorld: Step called from a contact callback; ignored");
        return;
    }
    stepping_ = true;
    PrepareBodies();
    MeasureStart();
    MoveBodies(dt);
    MeasureEnd();
    FindCandidates();
    solver_.Solve(proxies_, bodies_, settings_);
    FinishBodies(dt);
    CollectTouches();
    tracker_.Update(touches_);
    // Cleared before delivery: from here on the tracker's IsDelivering refuses a nested Step.
    stepping_ = false;
    tracker_.Deliver();
}

void PhysicsWorld::PrepareBodies() {
    for (Rigidbody* body : bodies_) {
        Rigidbody& b = *body;
        // Corrections, mass bounds and the supported flag of the last step must not leak into this
        // one.
        b.step_.value = Rigidbody::StepState{};
        if (!(b.mass > 0.0f) || !std::isfinite(b.mass)) {
            // The flag keeps a body that is given a bad mass again and again from filling the log;
            // the mass itself is repaired each time.
            if (!b.reportedBadMass_.value) {
                Console::Error("Rigidbody on '" + b.name() + "': mass " + ToText(b.mass) +
                               " must be a positive number; using 1");
                b.reportedBadMass_.value = true;
            }
            b.mass = 1.0f;
        }
        if (!IsFinite(b.velocity) || !IsFinite(b.angularVelocity)) {
            if (!b.reportedBadMotion_.value) {
                Console::Error("Rigidbody on '" + b.name() + "': velocity " + ToText(b.velocity) +
                               " or angular velocity " + ToText(b.angularVelocity) +
                               " is not finite; stopped");
                b.reportedBadMotion_.value = true;
            }
            b.velocity = Vector3(0.0f);
            b.angularVelocity = Vector3(0.0f);
        }
        b.step_.value.movable = !b.isKinematic;
        if (!b.step_.value.movable) continue;
        // A frozen axis gets inverse mass 0, as if the body were infinitely heavy along it. A mass
        // of 4 gives 0.25 on the free axes.
        for (int axis = 0; axis < 3; ++axis)
            b.step_.value.inverseMass[axis] = b.IsPositionFrozen(axis) ? 0.0f : 1.0f / b.mass;
    }
}

bool PhysicsWorld::MeasureBounds(std::size_t index, Bounds& out) {
    const ColliderProxy& proxy = proxies_[index];
    // Boxes go through their own entry in measures_, other colliders through the virtual bounds().
    out = proxy.box ? measures_[index].Measure(*proxy.box) : proxy.collider->bounds();
    if (out.IsFinite()) return true;
    Collider& c = *proxy.collider;
    if (!c.reportedBadBounds_.value) {
        Console::Error("Collider on '" + c.name() +
                       "': its bounds are not finite (check the transform and size); "
                       "it takes part in no contact until they are");
        c.reportedBadBounds_.value = true;
    }
    // Empty bounds replace the bad ones, so no NaN or infinity reaches the broad phase.
    out = Bounds::Empty();
    return false;
}

void PhysicsWorld::MeasureStart() {
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        ColliderProxy& proxy = proxies_[i];
        RefreshBody(proxy);
        proxy.valid = MeasureBounds(i, proxy.start);
        // A collider that MeasureEnd does not measure again keeps this end, equal to its start.
        proxy.end = proxy.start;
        // Triggers add nothing to the mass bounds, so a wide trigger does not shift the centre of
        // mass.
        if (proxy.valid && proxy.body && !proxy.collider->isTrigger)
            proxy.body->step_.value.massBounds.Encapsulate(proxy.start);
    }
    // Centre of mass and inertia of each movable body from its solid colliders (a solid box).
    for (Rigidbody* body : bodies_) {
        Rigidbody::StepState& s = body->step_.value;
        if (!s.movable) continue;
        // A body without solid colliders turns like a box of side 1 about its own position.
        Vector3 size(1.0f);
        if (s.massBounds.IsEmpty()) {
            s.centerOfMass = body->transform().position();
        } else {
            s.centerOfMass = s.massBounds.center();
            // The smallest side keeps the inertia above zero: a box with two sides of 0 would
            // otherwise divide by zero below.
            size = glm::max(s.massBounds.size(), Vector3(0.05f));
        }
        const Vector3 squared = size * size;
        // The formula of a solid box: mass 12 and size (1, 2, 3) give inertia (13, 10, 5).
        const Vector3 inertia =
            body->mass / 12.0f * Vector3(squared.y + squared.z, squared.x + squared.z, squared.x + squared.y);
        for (int axis = 0; axis < 3; ++axis)
            s.inverseInertia[axis] = body->IsRotationFrozen(axis) ? 0.0f : 1.0f / inertia[axis];
    }
}

void PhysicsWorld::MoveBodies(float dt) {
    for (Rigidbody* body : bodies_) {
        Rigidbody& b = *body;
        if (!b.step_.value.movable) continue;
        Vector3 v = b.velocity;
        // The velocity is updated first and the position then uses the new one.
        if (b.useGravity) v += gravity_ * dt;
        // Dividing by 1 + drag * dt can slow the body but never reverse it: drag 2 and dt 0.5
        // halve the velocity.
        if (b.drag > 0.0f) v *= 1.0f / (1.0f + b.drag * dt);
        Vector3 w = b.angularVelocity;
        if (b.angularDrag > 0.0f) w *= 1.0f / (1.0f + b.angularDrag * dt);
        w = LimitSpin(w, b.maxAngularVelocity);
        for (int axis = 0; axis < 3; ++axis) {
            // Zeroed after gravity and drag, so that neither moves a frozen axis.
            if (b.IsPositionFrozen(axis)) v[axis] = 0.0f;
            if (b.IsRotationFrozen(axis)) w[axis] = 0.0f;
        }
        b.velocity = v;
        b.angularVelocity = w;

        Transform& transform = b.transform();
        const Vector3 start = transform.position();
        Vector3 end = start + v * dt;
        const float angle = glm::length(w) * dt;
        // Without spin there is no axis, and normalizing a zero vector would give NaN.
        if (angle > 0.0f) {
            // Turn about the centre of mass, which then moves on with the body.
            const Quaternion turn = glm::angleAxis(angle, glm::normalize(w));
            const Vector3& center = b.step_.value.centerOfMass;
            // The position is carried round the centre: an offset of (1, 0, 0) turned 90 degrees
            // about y becomes (0, 0, -1). Then the linear motion is added.
            end = center + turn * (start - center) + v * dt;
            // The turn can shift the position along a frozen axis even though the velocity there
            // is zero, so the start value is put back.
            for (int axis = 0; axis < 3; ++axis)
                if (b.IsPositionFrozen(axis)) end[axis] = start[axis];
            // Normalizing keeps rounding errors from building up over many steps.
            transform.SetPositionAndRotation(end, glm::normalize(turn * transform.rotation()));
        } else if (end != start) {
            transform.SetPosition(end);
        }
        // The turn leaves the centre in place, so it moves by the velocity alone.
        b.step_.value.centerOfMass += v * dt;
    }
}

void PhysicsWorld::MeasureEnd() {
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        ColliderProxy& proxy = proxies_[i];
        // Dynamic colliders have moved since MeasureStart. The new bounds may also turn out not
        // finite, which takes the collider out of this step.
        if (proxy.valid && IsDynamic(proxy.body)) proxy.valid = MeasureBounds(i, proxy.end);
        if (!proxy.valid) {
            proxy.start = proxy.end = swept_[i] = Bounds::Empty();
            continue;
        }
        // Covers the whole way of the step, so that a fast collider is not missed between its two
        // places: 0..1 moving to 3..4 gives 0..4, widened by the skin.
        Bounds swept = proxy.start;
        swept.Encapsulate(proxy.end);
        swept_[i] = swept.Expanded(settings_.skin);
    }
}

void PhysicsWorld::FindCandidates() {
    broadPhase_.FindPairs(swept_, pairs_);
    solver_.Clear();
    triggerPairs_.clear();
    for (const ProxyPair& pair : pairs_) {
        const ColliderProxy& a = proxies_[static_cast<std::size_t>(pair.a)];
        const ColliderProxy& b = proxies_[static_cast<std::size_t>(pair.b)];
        // Static against static, and colliders of one body, never touch.
        if (!a.body && !b.body) continue;
        // Both null was handled above, so equal bodies here mean two colliders of the same body.
        if (a.body == b.body) continue;
        // A trigger pair needs just a body on one side, even a kinematic one. A solid pair also
        // needs a dynamic body, as otherwise nothing could be pushed.
        if (a.collider->isTrigger || b.collider->isTrigger) {
            triggerPairs_.push_back(pair);
        } else if (IsDynamic(a.body) || IsDynamic(b.body)) {
            solver_.AddCandidate(pair.a, pair.b, a.collider->InstanceId(), b.collider->InstanceId());
        }
    }
}

void PhysicsWorld::FinishBodies(float dt) {
    for (Rigidbody* body : bodies_) {
        Rigidbody& b = *body;
        if (!b.step_.value.movable) continue;
        // The solver's correction is gathered in the step state and applied here once, after the
        // solving is done.
        if (b.step_.value.correction != Vector3(0.0f)) b.transform().Translate(b.step_.value.correction);
        // With dt 0.02 the spin keeps 0.92 of its value. The floor of 0 stops a step longer than
        // 0.25 from reversing it.
        if (b.step_.value.supported) b.angularVelocity *= std::max(0.0f, 1.0f - kSupportedSpinDamping * dt);
        b.angularVelocity = LimitSpin(b.angularVelocity, b.maxAngularVelocity);  // impacts add spin
    }
}

void PhysicsWorld::CollectTouches() {
    touches_.clear();
    const auto add = [&](const ColliderProxy& a, const ColliderProxy& b, bool trigger, ContactPoint contact,
                         const Vector3& relativeVelocity) {
        // The tracker keys pairs with the lower instance id first.
        const std::uint64_t idA = a.collider->InstanceId();
        const std::uint64_t idB = b.collider->InstanceId();
        if (idA < idB) {
            touches_.push_back(
                {a.collider, b.collider, idA, idB, a.body, b.body, trigger, contact, relativeVelocity});
        } else {
            // Swapping the sides turns the view round: for ids 9 and 4 the pair is stored as 4, 9,
            // and the normal (0, 1, 0) becomes (0, -1, 0). The relative velocity flips with it.
            contact.normal = -contact.normal;
            touches_.push_back(
                {b.collider, a.collider, idB, idA, b.body, a.body, trigger, contact, -relativeVelocity});
        }
    };
    for (const SolidContact& c : solver_.contacts()) {
        // A candidate pair only came near; those that did not touch are left out.
        if (!c.touching) continue;
        add(proxies_[static_cast<std::size_t>(c.a)], proxies_[static_cast<std::size_t>(c.b)], false,
            ContactPoint{c.point, c.normal}, c.relativeVelocity);
    }
    // Triggers see where the solid response left the bodies: a car stopped by a wall does not
    // reach the pickup behind it.
    for (const ProxyPair& pair : triggerPairs_) {
        const ColliderProxy& a = proxies_[static_cast<std::size_t>(pair.a)];
        const ColliderProxy& b = proxies_[static_cast<std::size_t>(pair.b)];
        const Bounds aEnd = ContactSolver::CurrentEnd(a);
        const Bounds bEnd = ContactSolver::CurrentEnd(b);
        // The pair was found with bounds widened by the skin, so it is tested again with none,
        // over the way from the start to the corrected end.
        if (!SweepBoxes(a.start, aEnd, b.start, bEnd, 0.0f).touching) continue;
        // The shared part of the two boxes: 0..2 and 1..3 on an axis give 1..2, and its centre
        // serves as the contact point.
        Bounds overlap{glm::max(aEnd.min, bEnd.min), glm::min(aEnd.max, bEnd.max)};
        add(a, b, true, ContactPoint{overlap.center(), Vector3(0.0f)}, Vector3(0.0f));
    }
}

// Appends to `results` without clearing it and returns how many it added. Bounds are taken from
// the colliders now, not from the last step, so objects moved since then are found where they are.
// Triggers are included.
int PhysicsWorld::OverlapBounds(const Bounds& bounds, std::vector<Collider*>& results) const {
    int found = 0;
    for (const ColliderProxy& proxy : proxies_) {
        const Bounds b = proxy.collider->bounds();
        // A collider with bounds that are not finite is passed over, with no report here.
        if (b.IsFinite() && b.Intersects(bounds)) {
            results.push_back(proxy.collider);
            ++found;
        }
    }
    return found;
}

}  // namespace Engine
