#include "physics/detail/ContactSolver.h"

#include <algorithm>
#include <cmath>

#include "physics/Rigidbody.h"
#include "physics/detail/BoxSweep.h"

namespace Engine {

namespace {

Vector3 Axis(int axis, float sign) {
    Vector3 v(0.0f);
    v[axis] = sign;
    return v;
}

}  // namespace

Rigidbody* ContactSolver::Movable(const ColliderProxy& proxy) {
    return proxy.body && proxy.body->step_.value.movable ? proxy.body : nullptr;
}

Bounds ContactSolver::CurrentEnd(const ColliderProxy& proxy) {
    const Rigidbody* body = Movable(proxy);
    return body ? proxy.end.Translated(body->step_.value.correction) : proxy.end;
}

void ContactSolver::Clear() {
    candidates_.clear();
    contacts_.clear();
}

void ContactSolver::AddCandidate(int a, int b, std::uint64_t idA, std::uint64_t idB) {
    candidates_.push_back({a, b, std::min(idA, idB), std::max(idA, idB), 0.0f});
}

void ContactSolver::Solve(std::vector<ColliderProxy>& proxies, const std::vector<Rigidbody*>& bodies,
                          const SolverSettings& settings) {
    // Keep the candidates whose swept boxes touch, with their time of impact.
    std::size_t kept = 0;
    for (Candidate& candidate : candidates_) {
        const ColliderProxy& a = proxies[static_cast<std::size_t>(candidate.a)];
        const ColliderProxy& b = proxies[static_cast<std::size_t>(candidate.b)];
        const BoxSweep sweep = SweepBoxes(a.start, a.end, b.start, b.end, settings.skin);
        if (!sweep.touching) continue;
        candidate.time = sweep.time;
        candidates_[kept++] = candidate;
    }
    candidates_.resize(kept);

    // Earliest impacts first, so that a body stopped by the first thing it hits no longer
    // reaches what lay behind it. Ties go by collider identity, for the same result every run.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
        if (x.time != y.time) return x.time < y.time;
        return x.firstId < y.firstId || (x.firstId == y.firstId && x.secondId < y.secondId);
    });
    contacts_.clear();
    for (const Candidate& candidate : candidates_) {
        SolidContact& contact = contacts_.emplace_back();
        contact.a = candidate.a;
        contact.b = candidate.b;
        contact.firstId = candidate.firstId;
        contact.secondId = candidate.secondId;
        contact.time = candidate.time;
        const Rigidbody* bodyA = Movable(proxies[static_cast<std::size_t>(candidate.a)]);
        const Rigidbody* bodyB = Movable(proxies[static_cast<std::size_t>(candidate.b)]);
        contact.relativeVelocity =
            (bodyA ? bodyA->velocity : Vector3(0.0f)) - (bodyB ? bodyB->velocity : Vector3(0.0f));
    }

    // The geometry of every contact first, earliest first: separation reads and moves only the
    // bodies' positions, so it does not depend on the velocity passes that follow.
    for (SolidContact& contact : contacts_) {
        contact.touching = ResolveGeometry(contact, proxies, settings);
        if (contact.touching) Separate(contact, proxies);
    }

    // The velocity passes run on a flat copy of the movable bodies' motion.
    bodies_.resize(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Rigidbody& body = *bodies[i];
        if (!body.step_.value.movable) continue;
        bodies_[i] = {body.velocity, body.angularVelocity, body.step_.value.inverseMass,
                      body.step_.value.inverseInertia};
    }
    for (SolidContact& contact : contacts_) {
        if (!contact.touching) continue;
        PrepareVelocity(contact, proxies);
        SolveVelocity(contact, settings, true);
    }
    for (int pass = 1; pass < settings.iterations; ++pass) {
        for (SolidContact& contact : contacts_)
            if (contact.touching) SolveVelocity(contact, settings, false);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& body = *bodies[i];
        if (!body.step_.value.movable) continue;
        body.velocity = bodies_[i].velocity;
        body.angularVelocity = bodies_[i].angularVelocity;
    }

    for (const SolidContact& contact : contacts_) {
        if (!contact.touching || (contact.normalImpulse <= 0.0f && contact.depth <= 0.0f)) continue;
        if (Rigidbody* a = Movable(proxies[static_cast<std::size_t>(contact.a)]))
            a->step_.value.supported = true;
        if (Rigidbody* b = Movable(proxies[static_cast<std::size_t>(contact.b)]))
            b->step_.value.supported = true;
    }
}

bool ContactSolver::ResolveGeometry(SolidContact& contact, const std::vector<ColliderProxy>& proxies,
                                    const SolverSettings& settings) const {
    const ColliderProxy& pa = proxies[static_cast<std::size_t>(contact.a)];
    const ColliderProxy& pb = proxies[static_cast<std::size_t>(contact.b)];
    const Bounds aEnd = CurrentEnd(pa);
    const Bounds bEnd = CurrentEnd(pb);
    // Earlier contacts may have stopped one of the two short of the other.
    const BoxSweep sweep = SweepBoxes(pa.start, aEnd, pb.start, bEnd, settings.skin);
    if (!sweep.touching) return false;

    bool faceHit = false;
    if (sweep.separatedAtStart && sweep.axis >= 0) {
        // A face hit needs a real overlap on the two other axes at the moment of impact; a
        // graze along an edge (a box sliding over the seam of two touching floor boxes, say)
        // is left to the least penetration below instead of stopping the body.
        const Vector3 overlap = SweptOverlap(pa.start, aEnd, pb.start, bEnd, sweep.time);
        faceHit = true;
        for (int axis = 0; axis < 3; ++axis)
            if (axis != sweep.axis && overlap[axis] < settings.skin) faceHit = false;
    }
    if (faceHit) {
        contact.axis = sweep.axis;
        contact.normal = Axis(sweep.axis, -sweep.approach);
        return true;
    }
    // Boxes already in touch at the start keep the axis they touch on (a car pushing into the
    // one ahead goes on pressing along the road, however deep the step's motion takes it);
    // others take the axis of least penetration where the step left them.
    const bool touchedAtStart = !sweep.separatedAtStart;
    const Bounds& aAt = touchedAtStart ? pa.start : aEnd;
    const Bounds& bAt = touchedAtStart ? pb.start : bEnd;
    float best = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float up = bAt.max[axis] - aAt.min[axis];    // pushing a towards +axis
        const float down = aAt.max[axis] - bAt.min[axis];  // pushing a towards -axis
        const float depth = std::min(up, down);
        if (depth < best) {
            best = depth;
            contact.axis = axis;
            contact.normal = Axis(axis, up <= down ? 1.0f : -1.0f);
        }
    }
    return true;
}

void ContactSolver::Separate(SolidContact& contact, const std::vector<ColliderProxy>& proxies) const {
    const ColliderProxy& pa = proxies[static_cast<std::size_t>(contact.a)];
    const ColliderProxy& pb = proxies[static_cast<std::size_t>(contact.b)];
    const int axis = contact.axis;
    const bool up = contact.normal[axis] > 0.0f;
    Bounds aEnd = CurrentEnd(pa);
    Bounds bEnd = CurrentEnd(pb);
    contact.depth = up ? bEnd.max[axis] - aEnd.min[axis] : aEnd.max[axis] - bEnd.min[axis];

    Rigidbody* a = Movable(pa);
    Rigidbody* b = Movable(pb);
    if (contact.depth > 0.0f) {
        // Shared by inverse mass along the axis; a frozen axis or an immovable side takes none.
        const float wa = a ? a->step_.value.inverseMass[axis] : 0.0f;
        const float wb = b ? b->step_.value.inverseMass[axis] : 0.0f;
        const float total = wa + wb;
        if (total > 0.0f) {
            const Vector3 push = contact.normal * contact.depth;
            if (a) a->step_.value.correction += push * (wa / total);
            if (b) b->step_.value.correction -= push * (wb / total);
            aEnd = CurrentEnd(pa);
            bEnd = CurrentEnd(pb);
        }
    }

    // The middle of the touching faces.
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            const float faceA = up ? aEnd.min[i] : aEnd.max[i];
            const float faceB = up ? bEnd.max[i] : bEnd.min[i];
            contact.point[i] = 0.5f * (faceA + faceB);
        } else {
            const float lo = std::max(aEnd.min[i], bEnd.min[i]);
            const float hi = std::min(aEnd.max[i], bEnd.max[i]);
            contact.point[i] = 0.5f * (lo + hi);
        }
    }
}

void ContactSolver::PrepareVelocity(SolidContact& contact, const std::vector<ColliderProxy>& proxies) {
    const Rigidbody* a = Movable(proxies[static_cast<std::size_t>(contact.a)]);
    const Rigidbody* b = Movable(proxies[static_cast<std::size_t>(contact.b)]);
    contact.bodyA = a ? a->worldIndex_.value : -1;
    contact.bodyB = b ? b->worldIndex_.value : -1;
    contact.ra = a ? contact.point - a->step_.value.centerOfMass : Vector3(0.0f);
    contact.rb = b ? contact.point - b->step_.value.centerOfMass : Vector3(0.0f);
    const Vector3& n = contact.normal;
    const int axis = contact.axis;
    // Effective inverse mass of the pair along the normal at the contact point.
    float k = 0.0f;
    if (a)
        k += a->step_.value.inverseMass[axis] +
             glm::dot(n, glm::cross(a->step_.value.inverseInertia * glm::cross(contact.ra, n), contact.ra));
    if (b)
        k += b->step_.value.inverseMass[axis] +
             glm::dot(n, glm::cross(b->step_.value.inverseInertia * glm::cross(contact.rb, n), contact.rb));
    contact.inverseMassAlongNormal = k;
    // A side that can neither turn nor is turning adds nothing to the angular terms.
    const auto still = [](const Rigidbody* body) {
        return !body ||
               (body->step_.value.inverseInertia == Vector3(0.0f) && body->angularVelocity == Vector3(0.0f));
    };
    contact.linear = still(a) && still(b);
}

void ContactSolver::SolveVelocity(SolidContact& contact, const SolverSettings& settings, bool first) {
    SolverBody* a = contact.bodyA >= 0 ? &bodies_[static_cast<std::size_t>(contact.bodyA)] : nullptr;
    SolverBody* b = contact.bodyB >= 0 ? &bodies_[static_cast<std::size_t>(contact.bodyB)] : nullptr;
    if (!a && !b) return;
    const Vector3& n = contact.normal;
    const int axis = contact.axis;
    const Vector3& ra = contact.ra;
    const Vector3& rb = contact.rb;
    // The normal is a world axis: along it the approach is one component (the others add zeros).
    float approach;
    if (contact.linear) {
        approach = ((a ? a->velocity[axis] : 0.0f) - (b ? b->velocity[axis] : 0.0f)) * n[axis];
    } else {
        const Vector3 va = a ? a->velocity + glm::cross(a->angularVelocity, ra) : Vector3(0.0f);
        const Vector3 vb = b ? b->velocity + glm::cross(b->angularVelocity, rb) : Vector3(0.0f);
        approach = glm::dot(va - vb, n);
    }
    if (first) {
        contact.targetVelocity =
            approach < -settings.restitutionThreshold ? -settings.restitution * approach : 0.0f;
    }

    const float k = contact.inverseMassAlongNormal;
    if (!(k > 1e-9f)) return;

    const float previous = contact.normalImpulse;
    contact.normalImpulse = std::max(previous + (contact.targetVelocity - approach) / k, 0.0f);
    const float impulse = contact.normalImpulse - previous;
    if (impulse != 0.0f) {
        if (contact.linear) {
            const float j = n[axis] * impulse;
            if (a) a->velocity[axis] += a->inverseMass[axis] * j;
            if (b) b->velocity[axis] -= b->inverseMass[axis] * j;
        } else {
            const Vector3 j = n * impulse;
            if (a) {
                a->velocity += a->inverseMass * j;
                a->angularVelocity += a->inverseInertia * glm::cross(ra, j);
            }
            if (b) {
                b->velocity -= b->inverseMass * j;
                b->angularVelocity -= b->inverseInertia * glm::cross(rb, j);
            }
        }
    }

    // Sliding friction on the two other axes, bounded by the normal impulse. It acts on the
    // linear velocity only: with boxes approximated by their world-aligned bounds a rolling
    // torque would make a tumbling box roll on like a ball.
    if (settings.friction <= 0.0f || contact.normalImpulse <= 0.0f) return;
    const float limit = settings.friction * contact.normalImpulse;
    for (int t = 0; t < 3; ++t) {
        if (t == axis) continue;
        const float wa = a ? a->inverseMass[t] : 0.0f;
        const float wb = b ? b->inverseMass[t] : 0.0f;
        if (wa + wb <= 0.0f) continue;
        const float slide = (a ? a->velocity[t] : 0.0f) - (b ? b->velocity[t] : 0.0f);
        const float before = contact.frictionImpulse[t];
        contact.frictionImpulse[t] = std::clamp(before - slide / (wa + wb), -limit, limit);
        const float delta = contact.frictionImpulse[t] - before;
        if (a) a->velocity[t] += wa * delta;
        if (b) b->velocity[t] -= wb * delta;
    }
}

}  // namespace Engine
