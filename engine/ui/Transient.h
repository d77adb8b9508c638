#pragma once

namespace Engine {

// A member that holds run-time state only: copying a component (instantiation) starts it afresh
// instead of copying it, so a copy constructor can stay defaulted for the designer fields.
template <class T>
struct Transient {
    T value{};

    Transient() = default;
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) {
        value = T{};
        return *this;
    }
};

}  // namespace Engine
