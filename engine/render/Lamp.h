#pragma once
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"

namespace Engine {

class Animator;

// Makes the shapes of its object and its children a light: while on they shine in `color`
// (unlit, with a halo of `halo` units around the object when it is bright); while off they are
// drawn as the plain shapes they are. A lamp may flash (lamps of one bar take turns through
// their `phase`) and may be switched by an animator: it is off while that animator is in
// `offState`.
class Lamp : public ComponentOf<Lamp> {
public:
    Vector4 color{1.0f, 1.0f, 0.9f, 1.0f};
    float flashesPerSecond = 0.0f;  // 0: steady
    float phase = 0.0f;             // 0..1 of a flash cycle
    float dimLevel = 0.2f;          // the brightness between flashes
    float halo = 0.0f;              // the glow's diameter around the lamp (0: none)
    Ref<Animator> switchedBy;
    std::string offState = "Off";

    bool IsOn() const;
    // 0 while off; 1 while steady or in the bright half of a flash, `dimLevel` in the other half.
    float BrightnessAt(float time) const;
};

}  // namespace Engine
