#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "physics/detail/ColliderProxy.h"

namespace Engine {

class Rigidbody;

struct SolverSettings {
    float skin = 0.01f;                 // boxes this close count as touching
    float restitution = 0.0f;           // bounce, 0 (none) to 1
    float restitutionThreshold = 1.0f;  // slower impacts do not bounce
    float friction = 0.4f;
    int iterations = 4;
};

// One contact between two solid colliders found in a step. The normal is a world axis and
// points from b towards a.
struct SolidContact {
    int a = -1;
    int b = -1;
    std::uint64_t firstId = 0;  // the two colliders' instance ids, lower first: the order of ties
    std::uint64_t secondId = 0;
    float time = 0.0f;
    int axis = 0;
    Vector3 normal{0.0f};
    Vector3 point{0.0f};
    float depth = 0.0f;
    Vector3 relativeVelocity{0.0f};  // a's velocity minus b's before the response
    float normalImpulse = 0.0f;
    float targetVelocity = 0.0f;
    Vector3 frictionImpulse{0.0f};
    bool touching = false;
    // For the velocity passes: the movable bodies' places in the solver's body list (-1: none),
    // the contact point from each centre of mass, the pair's inverse mass along the normal, and
    // whether neither side can turn (so the passes need no angular terms).
    int bodyA = -1;
    int bodyB = -1;
    Vector3 ra{0.0f};
    Vector3 rb{0.0f};
    float inverseMassAlongNormal = 0.0f;
    bool linear = false;
};

// What the velocity passes read and change of a movable body, copied out of the body for the
// passes so that they run over one flat list.
struct SolverBody {
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};
    Vector3 inverseMass{0.0f};
    Vector3 inverseInertia{0.0f};
};

// The contact response between solid colliders of one step. Candidates whose swept boxes
// touch are taken in order of their time of impact; each is pushed apart along one axis and
// its approaching velocity removed by an impulse at the contact point, so that an off-centre
// hit also turns a body that may turn. Then a few more velocity passes settle stacked contacts.
//
// The contact axis: for boxes that were apart at the start of the step and met face to face,
// the axis they met on (so a fast body stops at the face it hit, however far the step would
// have carried it); for boxes already touching, the axis of least penetration at the start;
// otherwise (a graze) the axis of least penetration at the end of the step.
class ContactSolver {
public:
    ContactSolver() {
        candidates_.reserve(256);
        contacts_.reserve(256);
        bodies_.reserve(64);
    }

    void Clear();
    void AddCandidate(int a, int b, std::uint64_t idA, std::uint64_t idB);
    // `bodies` are the world's bodies; each one's index there is its world index.
    void Solve(std::vector<ColliderProxy>& proxies, const std::vector<Rigidbody*>& bodies,
               const SolverSettings& settings);

    const std::vector<SolidContact>& contacts() const { return contacts_; }

    // The bounds of a proxy after the separation applied to its body so far.
    static Bounds CurrentEnd(const ColliderProxy& proxy);
    static Rigidbody* Movable(const ColliderProxy& proxy);

private:
    bool ResolveGeometry(SolidContact& contact, const std::vector<ColliderProxy>& proxies,
                         const SolverSettings& settings) const;
    void Separate(SolidContact& contact, const std::vector<ColliderProxy>& proxies) const;
    void PrepareVelocity(SolidContact& contact, const std::vector<ColliderProxy>& proxies);
    void SolveVelocity(SolidContact& contact, const SolverSettings& settings, bool first);

    // A pair from the broad phase, kept small: most are sorted or dropped before they become
    // contacts.
    struct Candidate {
        int a;
        int b;
        std::uint64_t firstId;
        std::uint64_t secondId;
        float time;
    };

    std::vector<Candidate> candidates_;
    std::vector<SolidContact> contacts_;
    std::vector<SolverBody> bodies_;  // by world index; only the movable ones are used
};

}  // namespace Engine
