#pragma once
#include "platform/core/Component.h"

namespace Engine {

// Turns the shapes of its object and its children about the world's up axis through each
// shape's centre, as the front end draws them (coins and pickups); with a bob they also rise
// and fall. Neighbours along the road turn out of step, by their x.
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
