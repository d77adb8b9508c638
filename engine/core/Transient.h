#pragma once

namespace Engine {

// A member that holds run-time state only: copying a component (instantiation) starts it afresh
// instead of copying it, so the component's copy stays the compiler's and copies every designer
// field, including ones added later. `Transient<int, -1>` starts (and restarts) at -1; without an
// initial value it starts value-initialised. Initial values are integers (clang does not yet take
// floating-point template arguments): `Transient<Quaternion, 1, 0, 0, 0>` starts at the identity.
template <class T, auto... Initial>
struct Transient {
    T value{Initial...};

    Transient() = default;
    Transient(const Transient&) {}
    Transient& operator=(const Transient&) {
        value = T{Initial...};
        return *this;
    }
};

}  // namespace Engine
