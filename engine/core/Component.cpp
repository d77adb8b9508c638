/*
 * Forwards a component's requests to its owner and its scene, which keeps the routines and delayed
 * calls and times them on its own clock; all but SetEnabled need an owner first.
 */
#include "core/Component.h"

#include "core/Assert.h"
#include "core/Scene.h"

namespace Engine {

Transform& Component::transform() const {
    ENGINE_ASSERT(owner_, "a component is used once it is on an object");
    return owner_->transform();
}
Scene& Component::scene() const {
    ENGINE_ASSERT(owner_, "a component is used once it is on an object");
    return owner_->scene();
}
const std::string& Component::name() const {
    return owner_->name();
}
bool Component::CompareTag(std::string_view tag) const {
    return owner_->CompareTag(tag);
}

// Without an owner only the flag is stored; setting the same value again refreshes nothing.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->RefreshComponents();
}

// A disabled component on an active object can still start one; a refused start returns a default
// RoutineId.
RoutineId Component::StartRoutine(Routine routine) {
    Scene& s = scene();
    // An inactive object cannot run routines: the routine is dropped, as its owner would stop it.
    if (!owner_->activeInHierarchy() || destroyPending_) return {};
    return s.routines_.Start(*this, std::move(routine), s.time_.time, s.time_.frameCount);
}

void Component::StopRoutine(RoutineId id) {
    scene().routines_.Stop(id);
}
void Component::StopAllRoutines() {
    scene().routines_.StopAllOf(this);
}

// The due time is absolute: a 2 s delay asked at scene time 12.5 is stored as 14.5.
void Component::AddDelayedCall(Thunk thunk, float delaySeconds) {
    Scene& s = scene();
    s.delayedCalls_.Add(*this, thunk, s.time_.time + static_cast<double>(delaySeconds), s.time_.frameCount);
}

// Each method has its own CallMember instantiation, so the thunk identifies which call to cancel.
void Component::CancelDelayedCall(Thunk thunk) {
    scene().delayedCalls_.Cancel(*this, thunk);
}
bool Component::HasDelayedCall(Thunk thunk) const {
    return scene().delayedCalls_.Has(*this, thunk);
}
void Component::CancelAllInvokes() {
    scene().delayedCalls_.CancelAll(*this);
}

}  // namespace Engine
