#pragma once

namespace Engine {

// Frame timing of a scene. During physics steps deltaTime reads the fixed step.
//
// timeScale scales the game's simulation: the frame's deltaTime and the physics steps (with
// FixedUpdate). At 0 the game stands still (no steps, deltaTime 0) while the clock `time` that
// routines, delayed calls and tweens run on goes on, so windows and overlays keep animating.
struct Time {
    float timeScale = 1.0f;                // 0 (or less, or not a number) stops the simulation
    float deltaTime = 0.0f;                // seconds of the current frame (or physics step), scaled
    float unscaledDeltaTime = 0.0f;        // seconds of the current frame as it passed
    float fixedDeltaTime = 0.02f;          // seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this before it is simulated
    double time = 0.0;                     // seconds since the scene began, at the current frame
    double fixedTime = 0.0;                // seconds of simulated physics since the scene began
    long long frameCount = 0;              // frames ticked so far (the current frame's number)
    long long fixedStepCount = 0;
    bool inFixedStep = false;
};

}  // namespace Engine
