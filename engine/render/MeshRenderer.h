#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace Engine {

// The simple solids the front end draws. Box, Sphere and Plane are centred; Cylinder and Wheel
// stand along their local y axis (a Wheel is a short, dark-rimmed cylinder: turn it with
// `rotation` to roll along the road). Plane lies in its local x-z plane, facing +y. A
// RoundedBox is a box with bevelled edges and corners; a Taper is a box whose top face is
// narrower than its bottom (a car's cabin with sloping screens).
enum class MeshShape : std::uint8_t { Box, Cylinder, Sphere, Plane, Wheel, RoundedBox, Taper };

// What a surface is made of, for the front end's shading: painted or plain (lit), glass (dark,
// mirroring the sky), a glow (its own colour, unlit), asphalt (a grainy road with its painted
// markings), a kerb (red and white blocks along x), a facade (a wall with rows of windows, some
// lit) and grass (mottled).
enum class MeshMaterial : std::uint8_t { Paint, Glass, Glow, Asphalt, Kerb, Facade, Grass };

// Draws one shape with its object's transform. `color` is the designer's colour of the shape;
// `materialColor` is a tint of this instance alone that code may change (white leaves the
// colour as it is, black shows a silhouette), multiplied onto it when drawn.
class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    MeshShape shape = MeshShape::Box;
    MeshMaterial material = MeshMaterial::Paint;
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
