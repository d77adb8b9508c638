#pragma once
#include <functional>
#include <vector>

namespace Engine {

// A designer-bound list of callbacks that receive a value (a toggle's state, an input's text).
// Listeners holding a Ref to their target are remapped when their owner is instantiated.
template <class T>
class ValueEvent {
public:
    using Listener = std::function<void(const T&)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int Count() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener in order, on a copy of the list, so a listener may change the list or
    // destroy the owner while it runs; changes take effect at the next call.
    void Invoke(const T& value) const {
        if (listeners_.empty()) return;
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& listener : snapshot) listener(value);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace Engine
