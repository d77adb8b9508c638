#pragma once
#include <vector>

#include "core/Math.h"

namespace Drawing {

// The unit shapes the renderer draws, centred on the origin: a box of side 1, a cylinder of
// diameter 1 and height 1 along y, a plane of 1 x 1 in the x-z plane, a sphere of diameter 1 and
// a quad of side 1 in the x-y plane; a box of side 1 with bevelled edges (RoundedBox) and a box
// whose top face is narrower (Taper). Positions only, three per triangle: the renderer gives each
// triangle its face normal.
enum class MeshShape { Box, Cylinder, Plane, Sphere, Quad, RoundedBox, Taper, Count };

std::vector<Engine::Vector3> BuildShapeTriangles(MeshShape shape);

}  // namespace Drawing
