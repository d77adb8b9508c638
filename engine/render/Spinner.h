#pragma once
#include "core/Component.h"

namespace Engine {

// Turns its object, with its children, about the up axis through the object's place, as the
// front end draws it (coins and pickups); with a bob it also rises and falls. Neighbours along
// the road turn out of step, by their x. Only the picture turns: colliders stay as they are.
class Spinner : public ComponentOf<Spinner> {
public:
    float degreesPerSecond = 172.0f;
    float stepDegreesPerUnit = 20.0f;  // the offset of the turn per unit of world x
    float bobHeight = 0.0f;            // up and down from the rest place
    float bobsPerSecond = 0.5f;

    // The turn in radians and the bob at scene time `time` for a shape at world `x`.
    float AngleAt(float time, float x) const;
    float BobAt(float time) const;
};

}  // namespace Engine
