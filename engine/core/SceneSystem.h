#pragma once
#include <cstdint>

namespace Engine {

// The moments of a frame at which the scene hands over to one of its systems (Scene.h gives the
// whole frame). One system runs at each; the scene knows them by this interface alone, so the
// core includes none of them.
enum class FrameStage : std::uint8_t {
    Start,        // after the posted callbacks: the UI event system reads the pointer
    FixedStep,    // after each FixedUpdate pass: the physics world steps
    AfterUpdate,  // after Update, routines and delayed calls: the tweens advance
    End,          // after the end-of-frame routines and destruction: the frame's input is cleared
};
inline constexpr int kFrameStageCount = 4;

// A system of the scene (physics world, tween runner, UI event system, input). Each is made by
// its own folder the first time the scene is asked for it (`Scene::physics()` and the others are
// defined there) and registered for its stage; the scene owns it from then on.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // `seconds`: the fixed step at FixedStep, the frame's unscaled time at AfterUpdate, else 0.
    virtual void RunStage(float seconds) = 0;
};

}  // namespace Engine
