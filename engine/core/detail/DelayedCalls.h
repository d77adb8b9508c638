#pragma once
#include <vector>

#include "core/Ref.h"

namespace Engine {

class Component;

// Delayed calls of a component's own operation. They fire after the frame updates once their
// time has come, in the order they fall due, whether or not the component's object is active;
// a call whose component has been destroyed is dropped.
class DelayedCalls {
public:
    using Thunk = void (*)(Component&);

    DelayedCalls() { calls_.reserve(32); }

    void Add(Component& target, Thunk thunk, double dueTime, long long frame);
    void Cancel(const Component& target, Thunk thunk);
    void CancelAll(const Component& target);
    bool Has(const Component& target, Thunk thunk) const;

    // Fires every call due at `now`, except those added in this same frame with no delay left
    // to wait (those fire in the next frame at the earliest).
    void FireDue(double now, long long frame);
    int PendingCount() const { return static_cast<int>(calls_.size()); }

private:
    struct Call {
        Ref<Component> target;
        Thunk thunk;
        double dueTime;
        long long frame;
        unsigned long long order;
        bool cancelled;
    };
    std::vector<Call> calls_;
    unsigned long long nextOrder_ = 0;
};

}  // namespace Engine
