#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

#include "core/Ref.h"
#include "physics/Collision.h"

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;

// Two colliders in touch during one step, as found by the physics world. `a` is the collider
// with the lower instance id; the normal points from b towards a.
struct TouchingPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::uint64_t idA = 0;  // their instance ids, idA < idB
    std::uint64_t idB = 0;
    Rigidbody* bodyA = nullptr;  // the attached bodies, null when static
    Rigidbody* bodyB = nullptr;
    bool trigger = false;
    ContactPoint contact;
    Vector3 relativeVelocity{0.0f};  // a's velocity minus b's
};

// Turns the contacts of each step into begin and end events and delivers them. The events of a
// step are collected first and delivered afterwards, each re-checked just before its call, so
// that callbacks may deactivate, destroy, spawn and re-parent freely: an event whose colliders
// went away is dropped for that side, a contact that ends because a collider leaves the world
// sends its exit to the side still there, and a begin not yet delivered when a collider leaves
// is withdrawn together with its exit.
//
// Each event goes to the components of the collider's own object and of its body's object
// (once when they are the same), for both sides.
class ContactTracker {
public:
    ContactTracker();

    // Compares this step's touches with the previous step's and queues the begins and ends.
    void Update(const std::vector<TouchingPair>& touches);
    // `collider` left the world: its contacts end. With `sendExits` the other sides get their
    // exits (at once, or after the current event when a delivery is running).
    void Remove(const Collider& collider, bool sendExits);
    void Deliver();

    bool IsDelivering() const { return delivering_; }
    int ActiveCount() const { return static_cast<int>(active_.size()); }

private:
    struct Key {
        std::uint64_t a;
        std::uint64_t b;
        bool trigger;
        bool operator<(const Key& o) const { return std::tie(a, b, trigger) < std::tie(o.a, o.b, o.trigger); }
        bool operator==(const Key& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    struct ActivePair {
        Key key;
        Collider* a;  // in the world for as long as the pair is active
        Collider* b;
        // The bodies whose objects heard the begin: they hear the end too, even if a collider
        // has moved to another body since.
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        ContactPoint contact;
        Vector3 relativeVelocity;
    };
    enum class Kind : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct Event {
        Kind kind;
        Key key;
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        ContactPoint contact;
        Vector3 relativeVelocity;
        int departed;  // 1: a left the world, 2: b did; that side gets nothing
        bool announced;
        bool cancelled;
    };

    static Key KeyOf(const TouchingPair& touch);
    void Queue(std::vector<Event>& into, bool enter, const ActivePair& pair, int departed);
    void DeliverSide(const Event& event, bool sideA);

    std::vector<ActivePair> active_;  // sorted by key
    struct Ordered {
        Key key;
        std::uint32_t touch;  // index into the step's touches
    };
    std::vector<ActivePair> current_;  // scratch for the next active list
    std::vector<Ordered> order_;       // scratch: the step's touches in key order
    std::vector<Event> events_;
    std::vector<Event> enters_;  // scratch: begins are delivered after the ends
    std::size_t cursor_ = 0;     // the event being delivered
    bool delivering_ = false;
};

}  // namespace Engine
