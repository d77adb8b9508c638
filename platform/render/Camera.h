#pragma once
#include "platform/core/Component.h"

namespace Engine {

// A perspective camera; it looks along its object's forward axis and is moved through its parent rig.
class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

}  // namespace Engine
