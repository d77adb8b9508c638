#pragma once
#include <functional>
#include <vector>

#include "core/Ref.h"

namespace Engine {

// A designer-bound list of callbacks without arguments (button clicks, window notifications).
// Listeners bound with Bind() hold a weak reference to their target: they do nothing once it is
// destroyed, and an instantiated copy of a template calls the copy's own components.
class EventList {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    template <class T, class R>
    void Bind(T& target, R (T::*method)()) {
        listeners_.push_back([ref = Ref<T>(target), method]() {
            if (T* t = ref.Get()) (t->*method)();
        });
    }

    void RemoveAllListeners() { listeners_.clear(); }
    int Count() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener in order, on a copy of the list, so listeners may change the list
    // (or destroy its owner) while it runs; changes take effect at the next call.
    void Invoke() const {
        if (listeners_.empty()) return;
        const std::vector<std::function<void()>> snapshot = listeners_;
        for (const auto& listener : snapshot) listener();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace Engine
