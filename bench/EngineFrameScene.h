#pragma once
// The busy scene of the engine frame benchmarks, as numbers shared by the scene built on the
// engine (engine_bench.cpp) and by the same scene written by hand on flat arrays
// (engine_floor_bench.cpp), so that the two stay the same scene.
namespace Bench::EngineFrameScene {

constexpr unsigned long long kSeed = 1;
constexpr float kFrameTime = 1.0f / 60.0f;
// The scene runs this long before it is measured: 40 s of game time, by which the faster cars
// have caught up with the slower ones into trains and the pairs in touch stay nearly the same
// (about 250 of them), so that what is measured does not depend on how many frames the
// benchmark chose to run.
constexpr int kWarmFrames = 2400;

// Objects moving along x every frame at a speed drawn first, in order, from the scene's random.
constexpr float kDrifterSpacing = 4.0f;
constexpr float kDrifterMinSpeed = 5.0f;
constexpr float kDrifterMaxSpeed = 50.0f;

// Cars driving along a three-lane road, each a body with a box collider whose speed is drawn
// after the objects'; every other car carries a trigger in front of it, as traffic groups do.
constexpr float kCarSpacing = 6.0f;
constexpr float kLaneWidth = 3.0f;
constexpr int kLanes = 3;
constexpr float kCarHeight = 0.5f;
constexpr float kCarSize[3] = {4.0f, 1.0f, 2.0f};
constexpr float kCarMinSpeed = 20.0f;
constexpr float kCarMaxSpeed = 40.0f;
constexpr float kFrontOffset = -2.5f;
constexpr float kFrontSize[3] = {1.0f, 1.0f, 2.0f};

// Routines that wait, count and wait a frame; tweens long enough to run through the frames.
constexpr float kBlinkWait = 0.05f;
constexpr float kTweenRise = 10.0f;
constexpr float kTweenDuration = 1.0e6f;

constexpr int kCars = 200;
constexpr int kRoutines = 20;
constexpr int kTweens = 50;

}  // namespace Bench::EngineFrameScene
