/*
 * Builds unit shapes as plain triangle lists without an index buffer, so a corner shared by
 * several triangles is repeated. BuildShapeTriangles picks a builder by the enum value and returns
 * a freshly made vector; nothing is cached between calls. Builders other than the sphere's pass
 * their four-cornered faces to the Quad helper, where the order of the corners decides the
 * winding.
 */
#include "drawing/ShapeMeshes.h"

#include <cmath>
#include <numbers>

namespace Drawing {
namespace {

using Engine::Vector3;

// Splits the face along a-c into abc and acd. The corners must run in order around the edge; a
// crossed order would fold the face over itself.
void Quad(std::vector<Vector3>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

std::vector<Vector3> Box() {
    std::vector<Vector3> v;
    const float h = 0.5f;
    // Corners 0 to 3 lie at -z and 4 to 7 at +z, so k and k + 4 differ in z alone. The faces below
    // list their corners so that (b - a) x (c - a) points out of the box: for -z, (0,1,0) x
    // (1,1,0) = (0,0,-1).
    const Vector3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    Quad(v, p[0], p[3], p[2], p[1]);  // -z
    Quad(v, p[4], p[5], p[6], p[7]);  // +z
    Quad(v, p[0], p[4], p[7], p[3]);  // -x
    Quad(v, p[1], p[2], p[6], p[5]);  // +x
    Quad(v, p[3], p[7], p[6], p[2]);  // +y
    Quad(v, p[0], p[1], p[5], p[4]);  // -y
    return v;
}

std::vector<Vector3> Cylinder() {
    std::vector<Vector3> v;
    constexpr int segments = 20;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        // Neighbouring segments get their common angle from the same expression, so their edges
        // meet exactly; 20 segments are 18 degrees each.
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / segments;
        const Vector3 b0{r * std::cos(a0), -h, r * std::sin(a0)}, b1{r * std::cos(a1), -h, r * std::sin(a1)};
        const Vector3 t0{b0.x, h, b0.z}, t1{b1.x, h, b1.z};
        Quad(v, b0, t0, t1, b1);
        v.insert(v.end(), {Vector3{0, h, 0}, t1, t0});
        v.insert(v.end(), {Vector3{0, -h, 0}, b0, b1});
    }
    return v;
}

std::vector<Vector3> Plane() {
    // A grid rather than two triangles, so that fog and lighting interpolate smoothly.
    std::vector<Vector3> v;
    // Ten by ten cells of two triangles give 600 positions; cell i = 3 spans x from -0.2 to -0.1.
    constexpr int cells = 10;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = -0.5f + static_cast<float>(i) / cells, x1 = x0 + 1.0f / cells;
            const float z0 = -0.5f + static_cast<float>(j) / cells, z1 = z0 + 1.0f / cells;
            Quad(v, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
        }
    return v;
}

std::vector<Vector3> Sphere() {
    std::vector<Vector3> v;
    constexpr int rings = 8, sectors = 14;
    // Ring 0 is the pole at +y and ring 8 the one at -y; sector 14 comes round to sector 0, but
    // for rounding.
    auto point = [](int ring, int sector) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(ring) / rings;
        const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(sector) / sectors;
        return Vector3{0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                       0.5f * std::sin(theta) * std::sin(phi)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            const Vector3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            if (r > 0) v.insert(v.end(), {a, c, b});
            if (r < rings - 1) v.insert(v.end(), {a, d, c});
        }
    return v;
}

// A unit box with its edges cut at `bevel` from each face: six inset faces, twelve edge strips
// and eight corner triangles.
std::vector<Vector3> RoundedBox(float bevel) {
    std::vector<Vector3> v;
    const float h = 0.5f, i = 0.5f - bevel;
    // Places a point by axis number, so one loop body serves x, y and z. The three axis numbers
    // must differ, or one coordinate would stay at zero.
    auto at = [](int axis, float value, int a2, float v2, int a3, float v3) {
        Vector3 p{0.0f};
        p[axis] = value;
        p[a2] = v2;
        p[a3] = v3;
        return p;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int a2 = (axis + 1) % 3, a3 = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            Quad(v, at(axis, s * h, a2, -i, a3, -i), at(axis, s * h, a2, i, a3, -i),
                 at(axis, s * h, a2, i, a3, i), at(axis, s * h, a2, -i, a3, i));
            // The strips to the faces across a2 (the ones across a3 come with the next axis).
            for (float t : {-1.0f, 1.0f})
                Quad(v, at(axis, s * h, a2, t * i, a3, -i), at(axis, s * i, a2, t * h, a3, -i),
                     at(axis, s * i, a2, t * h, a3, i), at(axis, s * h, a2, t * i, a3, i));
        }
    }
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                v.insert(v.end(), {Vector3{x * h, y * i, z * i}, Vector3{x * i, y * h, z * i},
                                   Vector3{x * i, y * i, z * h}});
    return v;
}

// A unit box whose top face keeps `topX` of the length and `topZ` of the width, centred.
std::vector<Vector3> Taper(float topX, float topZ) {
    std::vector<Vector3> v;
    const float h = 0.5f, tx = 0.5f * topX, tz = 0.5f * topZ;
    // The corner order is Box's, so the face lists below match it. With topX = 0.62 the upper
    // corners sit at x = -0.31 and 0.31; the sides stay flat because their top and bottom edges
    // are parallel.
    const Vector3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {tx, h, -tz}, {-tx, h, -tz},
                          {-h, -h, h},  {h, -h, h},  {tx, h, tz},  {-tx, h, tz}};
    Quad(v, p[0], p[3], p[2], p[1]);
    Quad(v, p[4], p[5], p[6], p[7]);
    Quad(v, p[0], p[4], p[7], p[3]);
    Quad(v, p[1], p[2], p[6], p[5]);
    Quad(v, p[3], p[7], p[6], p[2]);
    Quad(v, p[0], p[1], p[5], p[4]);
    return v;
}

}  // namespace

std::vector<Vector3> BuildShapeTriangles(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Cylinder:
            return Cylinder();
        case MeshShape::Plane:
            return Plane();
        case MeshShape::Sphere:
            return Sphere();
        case MeshShape::Quad: {
            std::vector<Vector3> v;
            // Wound to face -z: (0,1,0) x (1,1,0) = (0,0,-1).
            Quad(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
            return v;
        }
        case MeshShape::RoundedBox:
            return RoundedBox(0.14f);
        case MeshShape::Taper:
            return Taper(0.62f, 0.82f);
        case MeshShape::Count:
            break;
    }
    // Count is no shape: it gives an empty list, as does a value outside the enum.
    return {};
}

}  // namespace Drawing
