/*
 * Stores calls to be made on components at a later time and fires them in due order. Cancelling
 * only marks an entry, and FireDue removes the marked ones when it finishes, so a fired call may
 * add or cancel others without shifting the entries being scanned.
 */
#include "core/detail/DelayedCalls.h"

#include <algorithm>

#include "core/Component.h"

namespace Engine {

void DelayedCalls::Add(Component& target, Thunk thunk, double dueTime, long long frame) {
    calls_.push_back(Call{Ref<Component>(target), thunk, dueTime, frame, nextOrder_++, false});
}

void DelayedCalls::Cancel(const Component& target, Thunk thunk) {
    for (Call& call : calls_)
        if (call.thunk == thunk && call.target.Get() == &target) call.cancelled = true;
}

void DelayedCalls::CancelAll(const Component& target) {
    for (Call& call : calls_)
        if (call.target.Get() == &target) call.cancelled = true;
}

bool DelayedCalls::Has(const Component& target, Thunk thunk) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return !call.cancelled && call.thunk == thunk && call.target.Get() == &target;
    });
}

void DelayedCalls::FireDue(double now, long long frame) {
    bool any = false;
    for (;;) {
        // The earliest due call that was added before this frame; calls added while firing
        // wait for a later frame.
        std::size_t best = calls_.size();
        // The scan restarts after each fired call, since that call may have cancelled others or
        // moved the storage by adding some.
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            const Call& call = calls_[i];
            if (call.cancelled || call.frame >= frame || call.dueTime > now + 1e-5)
                continue;  // frame times add up in float steps
            // Equal due times fall back to the order of adding: of two calls due at 1.0, order 3
            // fires before order 5.
            if (best == calls_.size() || call.dueTime < calls_[best].dueTime ||
                (call.dueTime == calls_[best].dueTime && call.order < calls_[best].order)) {
                best = i;
            }
        }
        if (best == calls_.size()) break;
        any = true;
        // Marked before it runs, so Has no longer reports it and the target can add the same call
        // again from inside.
        calls_[best].cancelled = true;
        const Thunk thunk = calls_[best].thunk;
        if (Component* target = calls_[best].target.Get()) thunk(*target);
    }
    if (any || std::any_of(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; })) {
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                     calls_.end());
    }
}

}  // namespace Engine
