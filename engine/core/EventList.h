#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/Ref.h"

namespace Engine {

// A designer-bound list of callbacks without arguments (button clicks, window notifications).
// Listeners bound with Bind() hold a weak reference to their target: they do nothing once it is
// destroyed, and an instantiated copy of a template calls the copy's own components.
class EventList {
public:
    EventList() = default;
    // A copy has its own listeners (copying them is what points an instantiated copy's bindings
    // at the copy's components).
    EventList(const EventList& other) : listeners_(CopyOf(other.listeners_)) {}
    EventList& operator=(const EventList& other) {
        if (this != &other) listeners_ = CopyOf(other.listeners_);
        return *this;
    }
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;
    ~EventList() = default;

    void AddListener(std::function<void()> listener) { Writable().push_back(std::move(listener)); }

    template <class T, class R>
    void Bind(T& target, R (T::*method)()) {
        Writable().push_back([ref = Ref<T>(target), method]() {
            if (T* t = ref.Get()) (t->*method)();
        });
    }

    void RemoveAllListeners() { listeners_.reset(); }
    int Count() const { return listeners_ ? static_cast<int>(listeners_->size()) : 0; }

    // Calls every listener in order. The call holds the list it started with, so listeners may
    // change the list (or destroy its owner) while it runs; changes take effect at the next call.
    // Holding the list costs no allocation: a change made during a call writes a new list.
    void Invoke() const {
        if (!listeners_) return;
        const std::shared_ptr<Listeners> running = listeners_;
        for (const auto& listener : *running) listener();
    }

private:
    using Listeners = std::vector<std::function<void()>>;

    static std::shared_ptr<Listeners> CopyOf(const std::shared_ptr<Listeners>& listeners) {
        return listeners ? std::make_shared<Listeners>(*listeners) : nullptr;
    }

    // The list to change: this one when no call is running on it, else a fresh copy.
    Listeners& Writable() {
        if (!listeners_)
            listeners_ = std::make_shared<Listeners>();
        else if (listeners_.use_count() > 1)
            listeners_ = CopyOf(listeners_);
        return *listeners_;
    }

    std::shared_ptr<Listeners> listeners_;
};

}  // namespace Engine
