/*
 * Turns each step's list of touching colliders into begin and end hooks. Update merges the new
 * touches with the sorted list of active pairs and queues an event for each difference; Deliver
 * then walks the queue and calls the components on both sides. Remove drops the pairs of a leaving
 * collider and delivers their ends itself. Hooks may call back into Remove in the middle of a
 * delivery, so the cursor and the delivering flag are shared: a nested Deliver returns at once and
 * the running loop picks up what was added.
 */
#include "physics/detail/ContactTracker.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace Engine {

namespace {

// Calls `hook` on every active and enabled component of `object`. Walks by index and re-reads
// the list before each call: a hook may add components (they wait for the next event) or
// deactivate the object (the rest are skipped as no longer active).
template <class Hook>
void CallComponents(SceneObject& object, Hook hook) {
    // A hook may destroy the object itself, so it is looked up again through this reference before
    // every component.
    const Ref<SceneObject> guard(object);
    const std::size_t count = object.Components().size();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* o = guard.Get();
        if (!o || i >= o->Components().size()) return;
        Component& c = *o->Components()[i];
        if (c.IsActiveAndEnabled() && !c.IsDestroyPending()) hook(c);
    }
}

}  // namespace

ContactTracker::ContactTracker() {
    active_.reserve(256);
    current_.reserve(256);
    order_.reserve(256);
    events_.reserve(64);
    enters_.reserve(64);
}

ContactTracker::Key ContactTracker::KeyOf(const TouchingPair& touch) {
    return {touch.idA, touch.idB, touch.trigger};
}

// The pair's plain collider pointers become references here, since an event may wait in the queue
// until after a collider is gone.
void ContactTracker::Queue(std::vector<Event>& into, bool enter, const ActivePair& pair, int departed) {
    const bool trigger = pair.key.trigger;
    const Kind kind = trigger ? (enter ? Kind::TriggerEnter : Kind::TriggerExit)
                              : (enter ? Kind::CollisionEnter : Kind::CollisionExit);
    into.push_back(Event{kind, pair.key, Ref<Collider>(pair.a), Ref<Collider>(pair.b), pair.bodyA, pair.bodyB,
                         pair.contact, pair.relativeVelocity, departed, false, false});
}

// Both lists are in key order, so one walk finds all changes. With active pairs (1,2), (1,5) and
// touches (1,3), (1,5): (1,2) is smaller and ends, (1,3) is not in the active list and begins,
// (1,5) matches and stays. The trigger flag is part of the key, so a pair that switches it ends as
// one kind and begins as the other. Each key may occur only once in the touches; a repeat would
// begin again.
void ContactTracker::Update(const std::vector<TouchingPair>& touches) {
    // The step's touches in key order, sorted as small keys rather than as whole records.
    order_.clear();
    for (std::size_t k = 0; k < touches.size(); ++k)
        order_.push_back({KeyOf(touches[k]), static_cast<std::uint32_t>(k)});
    std::sort(order_.begin(), order_.end(), [](const Ordered& x, const Ordered& y) { return x.key < y.key; });
    current_.clear();
    enters_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < active_.size() || j < order_.size()) {
        if (j == order_.size() || (i < active_.size() && active_[i].key < order_[j].key)) {
            Queue(events_, false, active_[i], 0);  // no longer touching
            ++i;
            continue;
        }
        const TouchingPair& t = touches[order_[j].touch];
        const Key& key = order_[j].key;
        if (i < active_.size() && active_[i].key == key) {
            // Still touching: the latest contact is the one an exit reports.
            ActivePair& pair = current_.emplace_back(std::move(active_[i]));
            pair.contact = t.contact;
            pair.relativeVelocity = t.relativeVelocity;
            ++i;
        } else {
            const ActivePair& pair =
                current_.emplace_back(ActivePair{key, t.a, t.b, Ref<Rigidbody>(t.bodyA),
                                                 Ref<Rigidbody>(t.bodyB), t.contact, t.relativeVelocity});
            Queue(enters_, true, pair, 0);
        }
        ++j;
    }
    // The merge filled this list in ascending key order, which the next Update relies on.
    active_.swap(current_);
    for (Event& e : enters_) events_.push_back(std::move(e));
    enters_.clear();
}

void ContactTracker::Remove(const Collider& collider, bool sendExits) {
    const std::uint64_t id = collider.InstanceId();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        ActivePair& pair = active_[i];
        if (pair.key.a != id && pair.key.b != id) {
            if (kept != i) active_[kept] = std::move(active_[i]);
            ++kept;
            continue;
        }
        // A begin still waiting for delivery is withdrawn: nobody heard of this contact.
        bool withdrawn = false;
        // During a delivery the search starts past the cursor: the event being delivered counts as
        // heard, so its pair gets an exit instead of being withdrawn.
        for (std::size_t k = delivering_ ? cursor_ + 1 : 0; k < events_.size(); ++k) {
            Event& e = events_[k];
            const bool enter = e.kind == Kind::CollisionEnter || e.kind == Kind::TriggerEnter;
            if (enter && !e.announced && !e.cancelled && e.key == pair.key) {
                e.cancelled = true;
                withdrawn = true;
            }
        }
        // For a pair (3,7), collider 7 leaving gives 2, so only the side of 3 hears the exit.
        if (!withdrawn && sendExits) Queue(events_, false, pair, pair.key.a == id ? 1 : 2);
    }
    // The list must be compacted before Deliver runs, because hooks may re-enter Remove and change
    // it.
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(kept), active_.end());
    if (sendExits) Deliver();  // at once, unless a delivery is running: then it comes in turn
}

void ContactTracker::Deliver() {
    if (delivering_) return;
    delivering_ = true;
    // The size is read again on each pass, so events queued by hooks are delivered in this same
    // loop.
    for (cursor_ = 0; cursor_ < events_.size(); ++cursor_) {
        if (events_[cursor_].cancelled) continue;
        events_[cursor_].announced = true;
        const Event event = events_[cursor_];  // callbacks may queue more events
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
    events_.clear();
    cursor_ = 0;
    delivering_ = false;
}

void ContactTracker::DeliverSide(const Event& event, bool sideA) {
    if (event.departed == (sideA ? 1 : 2)) return;
    const Ref<Collider>& selfRef = sideA ? event.a : event.b;
    const Ref<Collider>& otherRef = sideA ? event.b : event.a;
    // Both colliders must still exist, but only the receiving one must still be in the world;
    // otherwise the partner of a departed collider would miss its exit.
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    // A side whose collider has left the world since the contact was found gets nothing.
    if (!self || !other || !self->IsInPhysics()) return;

    Rigidbody* selfBody = (sideA ? event.bodyA : event.bodyB).Get();
    SceneObject* first = &self->object();
    const Ref<SceneObject> second(selfBody && &selfBody->object() != first ? &selfBody->object() : nullptr);

    if (event.kind == Kind::TriggerEnter || event.kind == Kind::TriggerExit) {
        const bool enter = event.kind == Kind::TriggerEnter;
        const auto hook = [&](Component& c) {
            // Looked up for each component, as an earlier hook may have destroyed the other
            // collider.
            if (Collider* o = otherRef.Get()) enter ? c.OnTriggerEnter(*o) : c.OnTriggerExit(*o);
        };
        CallComponents(*first, hook);
        if (SceneObject* s = second.Get()) CallComponents(*s, hook);
        return;
    }

    Collision collision;
    collision.collider = otherRef;
    collision.gameObject = Ref<SceneObject>(other->object());
    collision.rigidbody = sideA ? event.bodyB : event.bodyA;
    // The stored normal points towards a, so b gets it reversed: (0,1,0) for a is (0,-1,0) for b,
    // and each side sees it point towards itself.
    collision.contacts[0] = {event.contact.point, sideA ? event.contact.normal : -event.contact.normal};
    collision.contactCount = 1;
    collision.relativeVelocity = sideA ? event.relativeVelocity : -event.relativeVelocity;
    const bool enter = event.kind == Kind::CollisionEnter;
    const auto hook = [&](Component& c) {
        enter ? c.OnCollisionEnter(collision) : c.OnCollisionExit(collision);
    };
    CallComponents(*first, hook);
    if (SceneObject* s = second.Get()) CallComponents(*s, hook);
}

}  // namespace Engine
