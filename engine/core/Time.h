#pragma once

namespace Engine {

// Frame timing of a scene. During physics steps deltaTime reads the fixed step.
struct Time {
    float deltaTime = 0.0f;                // seconds of the current frame (or physics step)
    float fixedDeltaTime = 0.02f;          // seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this before it is simulated
    double time = 0.0;                     // seconds since the scene began, at the current frame
    double fixedTime = 0.0;                // seconds of simulated physics since the scene began
    long long frameCount = 0;              // frames ticked so far (the current frame's number)
    long long fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace Engine
