#pragma once
#include <functional>
#include <vector>

#include "core/Ref.h"

namespace Racing {

// An event of the road with its arguments: an actor raises it, and whoever the scene bound to it
// hears it (the run, when the scene is built). A listener bound with Bind() holds a weak
// reference to its target, so it does nothing once the target is gone, and an instantiated copy
// of the target's subtree calls the copy. The listeners are bound once, before the first frame;
// raising an event allocates nothing.
template <class... Args>
class RoadEvent {
public:
    template <class T>
    void Bind(T& target, void (T::*method)(Args...)) {
        listeners_.push_back([ref = Engine::Ref<T>(target), method](Args... args) {
            if (T* t = ref.Get()) (t->*method)(args...);
        });
    }
    void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int Count() const { return static_cast<int>(listeners_.size()); }

    void Raise(Args... args) const {
        for (const auto& listener : listeners_) listener(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace Racing
