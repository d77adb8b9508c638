#pragma once
#include <vector>

#include "core/Component.h"

namespace Engine {

// The painted lines of a road surface, for the front end: the lanes' centres across the road (z
// in the object's space), from which it paints dashed lines between neighbouring lanes and
// solid lines half a lane outside the outer ones, on the surfaces made of asphalt.
class RoadMarkings : public ComponentOf<RoadMarkings> {
public:
    std::vector<float> laneCentres;
};

}  // namespace Engine
