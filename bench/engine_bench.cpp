// One frame (physics steps included, at 60 frames per second) of a busy scene: active objects
// that move every frame, colliders driving along a road, running tweens and timed routines.
// Reports the time per frame and the heap allocations per frame once the scene is running
// (the target is zero).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "tween/Tweens.h"

namespace {

using namespace Engine;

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
            co_await WaitForSeconds{0.05f};
            ++blinks;
            co_await NextFrame{};
        }
    }
};

struct BusyScene {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();

    BusyScene(int objects, int colliders, int routines, int tweens) {
        scene->random().Seed(1);
        for (int i = 0; i < objects; ++i) {
            SceneObject& o = scene->CreateObject("object");
            o.transform().SetLocalPosition({static_cast<float>(-i * 4), 0, static_cast<float>(i % 3) * 3.0f});
            o.AddComponent<Drifter>().speed = scene->random().Range(5.0f, 50.0f);
        }
        // Cars driving along a three-lane road, 6 units apart, each a body with a box collider;
        // every other one carries a trigger in front, as traffic groups do.
        for (int i = 0; i < colliders; ++i) {
            SceneObject& car = scene->CreateObject("car");
            car.transform().SetLocalPosition(
                {static_cast<float>(-i * 6), 0.5f, static_cast<float>(i % 3) * 3.0f});
            auto& body = car.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.constraints = RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionX;
            body.velocity = {-scene->random().Range(20.0f, 40.0f), 0, 0};
            car.AddComponent<BoxCollider>().size = {4, 1, 2};
            if (i % 2 == 0) {
                SceneObject& front = scene->CreateObject("front", &car);
                front.transform().SetLocalPosition({-2.5f, 0, 0});
                auto& trigger = front.AddComponent<BoxCollider>();
                trigger.isTrigger = true;
                trigger.size = {1, 1, 2};
            }
        }
        for (int i = 0; i < routines; ++i) scene->CreateObject("blinker").AddComponent<Blinker>();
        scene->Begin();
        // Long tweens, so they all keep running through the measured frames.
        for (int i = 0; i < tweens; ++i) {
            SceneObject& o = scene->CreateObject("tweened");
            TweenLocalMove(o, {0, 10, 0}, 1.0e6f).SetEase(Ease::InOutSine);
        }
        scene->RunFrames(120, 1.0f / 60.0f);  // warm up pools and reserved storage
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)), 200, 20, 50);
    std::uint64_t frames = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        busy.scene->Tick(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
}
// 500 active objects besides 200 colliders moving along a road, 50 tweens and 20 routines.
BENCHMARK(BM_EngineFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
