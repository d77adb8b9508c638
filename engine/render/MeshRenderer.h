#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace Engine {

// The simple solids the front end draws. Box, Sphere and Plane are centred; Cylinder and Wheel
// stand along their local y axis (a Wheel is a short, dark-rimmed cylinder: turn it with
// `rotation` to roll along the road). Plane lies in its local x-z plane, facing +y.
enum class MeshShape : std::uint8_t { Box, Cylinder, Sphere, Plane, Wheel };

// Draws one shape with its object's transform. `color` is the designer's colour of the shape;
// `materialColor` is a tint of this instance alone that code may change (white leaves the
// colour as it is, black shows a silhouette), multiplied onto it when drawn.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 offset{0.0f};                     // the shape's centre in the object's local space
    Quaternion rotation{IdentityRotation()};  // of the shape, in the object's local space
    Vector3 size{1.0f};  // extent along the shape's own x, y and z (diameter for round shapes)
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha in 0..1
    Vector4 materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool castShadows = true;
    bool receiveShadows = true;

    Vector4 DrawColor() const { return color * materialColor; }
    // The unit shape (a cube or sphere of size 1 around the origin) to world space.
    Matrix4 ShapeToWorldMatrix() const;
};

}  // namespace Engine
