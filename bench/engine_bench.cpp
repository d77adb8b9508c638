// One frame (physics steps included, at 60 frames per second) of a busy scene: active objects
// that move every frame, colliders driving along a road, running tweens and timed routines.
// Reports the time per frame and the heap allocations per frame once the scene is running
// (the target is zero). BM_EngineFrameFloor (engine_floor_bench.cpp) is the same scene written
// by hand on flat arrays; `racer_bench --benchmark_filter=BM_EngineFrame` runs both, and
// `bash scripts/engine-ratio.sh` prints their ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "EngineFrameScene.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "tween/Tweens.h"

namespace {

using namespace Engine;
namespace Shape = Bench::EngineFrameScene;

class Drifter : public ComponentOf<Drifter> {
public:
    float speed = 1.0f;
    void Update() override {
        Transform& t = transform();
        t.SetLocalPosition(t.localPosition() + Vector3(-speed * scene().time().deltaTime, 0, 0));
    }
};

class Blinker : public ComponentOf<Blinker> {
public:
    int blinks = 0;
    void Start() override { StartRoutine(Blink()); }
    Routine Blink() {
        for (;;) {
            co_await WaitForSeconds{Shape::kBlinkWait};
            ++blinks;
            co_await NextFrame{};
        }
    }
};

struct BusyScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    int contactsWhenWarm = 0;

    BusyScene(int objects, int colliders, int routines, int tweens) {
        scene->random().Seed(Shape::kSeed);
        for (int i = 0; i < objects; ++i) {
            SceneObject& o = scene->CreateObject("object");
            o.transform().SetLocalPosition({static_cast<float>(i) * -Shape::kDrifterSpacing, 0,
                                            static_cast<float>(i % Shape::kLanes) * Shape::kLaneWidth});
            o.AddComponent<Drifter>().speed =
                scene->random().Range(Shape::kDrifterMinSpeed, Shape::kDrifterMaxSpeed);
        }
        // Cars driving along a three-lane road, 6 units apart, each a body with a box collider;
        // every other one carries a trigger in front, as traffic groups do.
        for (int i = 0; i < colliders; ++i) {
            SceneObject& car = scene->CreateObject("car");
            car.transform().SetLocalPosition({static_cast<float>(i) * -Shape::kCarSpacing, Shape::kCarHeight,
                                              static_cast<float>(i % Shape::kLanes) * Shape::kLaneWidth});
            auto& body = car.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.constraints = RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionX;
            body.velocity = {-scene->random().Range(Shape::kCarMinSpeed, Shape::kCarMaxSpeed), 0, 0};
            car.AddComponent<BoxCollider>().size = {Shape::kCarSize[0], Shape::kCarSize[1],
                                                    Shape::kCarSize[2]};
            if (i % 2 == 0) {
                SceneObject& front = scene->CreateObject("front", &car);
                front.transform().SetLocalPosition({Shape::kFrontOffset, 0, 0});
                auto& trigger = front.AddComponent<BoxCollider>();
                trigger.isTrigger = true;
                trigger.size = {Shape::kFrontSize[0], Shape::kFrontSize[1], Shape::kFrontSize[2]};
            }
        }
        for (int i = 0; i < routines; ++i) scene->CreateObject("blinker").AddComponent<Blinker>();
        scene->Begin();
        // Long tweens, so they all keep running through the measured frames.
        for (int i = 0; i < tweens; ++i) {
            SceneObject& o = scene->CreateObject("tweened");
            TweenLocalMove(o, {0, Shape::kTweenRise, 0}, Shape::kTweenDuration).SetEase(Ease::InOutSine);
        }
        scene->RunFrames(Shape::kWarmFrames, Shape::kFrameTime);  // warm up pools and reserved storage
        contactsWhenWarm = scene->physics().ContactCount();
    }
};

void RunFrames(benchmark::State& state, BusyScene& busy, int cars) {
    std::uint64_t frames = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        busy.scene->Tick(Shape::kFrameTime);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
    // Pairs in touch after the warm-up: the hand-written scene must report the same.
    state.counters["contacts"] = busy.contactsWhenWarm;
    state.counters["cars"] = cars;
    state.SetComplexityN(cars);
}

void BM_EngineFrame(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)), Shape::kCars, Shape::kRoutines, Shape::kTweens);
    RunFrames(state, busy, Shape::kCars);
}
// 500 active objects besides 200 colliders moving along a road, 50 tweens and 20 routines.
BENCHMARK(BM_EngineFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same frame with 50 to 800 cars beside the 500 objects: the slope is the cost of one car.
void BM_EngineFrameCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    BusyScene busy(500, cars, Shape::kRoutines, Shape::kTweens);
    RunFrames(state, busy, cars);
}
BENCHMARK(BM_EngineFrameCars)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
