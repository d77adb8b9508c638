#pragma once
#include "core/Component.h"
#include "core/Math.h"

namespace Engine {

// A perspective camera; it looks along its object's forward axis (+z, with +x to the right and
// +y up on screen) and is moved through its parent rig. It also carries what the front end
// clears the screen with and the linear distance fog of the view.
class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vector4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};  // red, green, blue, alpha in 0..1
    bool fog = false;
    Vector4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 50.0f;  // distance where fog begins
    float fogEnd = 300.0f;   // distance where fog hides everything

    // World to camera space, camera space to clip space (OpenGL depth range -1..1). A
    // non-positive aspect (width / height) is read as 1; `widenDegrees` is added to the field of
    // view (a kick the picture shows, not the game).
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect, float widenDegrees = 0.0f) const;

    // The camera the scene is seen through: the first enabled camera on an active object tagged
    // "MainCamera", otherwise the first enabled camera at all; null without one.
    static Camera* Main(const Scene& scene);
};

}  // namespace Engine
