// Cost of one physics step on a long road, and heap allocations per step once the set of
// colliders is stable (counted by the bench program's allocation counter).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

namespace {

using namespace Engine;

// A road with `colliders` colliders 2 units apart along x: of every ten, seven pickup triggers,
// two parked cars and one traffic car driving at 30 to 60 units per second with a trigger in
// front, as traffic groups carry. The player's car drives through at 100 units per second.
void BuildRoad(Scene& scene, int colliders) {
    SceneObject& ground = scene.CreateObject("ground");
    ground.transform().SetPosition({-static_cast<float>(colliders), -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {2.0f * static_cast<float>(colliders) + 200.0f, 1, 12};
    for (int i = 0; i < colliders; ++i) {
        const float x = -2.0f * static_cast<float>(i);
        const float lane = static_cast<float>(i % 3 - 1) * 3.0f;
        const int kind = i % 10;
        SceneObject& object = scene.CreateObject("thing");
        object.transform().SetPosition({x, 0.5f, lane});
        auto& box = object.AddComponent<BoxCollider>();
        if (kind < 7) {
            box.size = Vector3(0.6f);
            box.isTrigger = true;
        } else if (kind < 9) {
            box.size = {4, 1, 2};
        } else {
            box.size = {4, 1, 2};
            auto& body = object.AddComponent<Rigidbody>();
            body.velocity = {-30.0f - static_cast<float>(i % 4) * 10.0f, 0, 0};
            body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                               RigidbodyConstraints::FreezeRotation;
            SceneObject& front = scene.CreateObject("front", &object);
            front.transform().SetLocalPosition({-2.5f, 0, 0});
            auto& trigger = front.AddComponent<BoxCollider>();
            trigger.isTrigger = true;
        }
    }
    SceneObject& car = scene.CreateObject("car");
    car.transform().SetPosition({20, 0.5f, 3});
    car.AddComponent<BoxCollider>().size = {4, 1, 2};
    auto& body = car.AddComponent<Rigidbody>();
    body.velocity = {-100, 0, 0};
    body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
}

void BM_PhysicsStepOnRoad(benchmark::State& state) {
    Scene scene;
    BuildRoad(scene, static_cast<int>(state.range(0)));
    scene.Begin();
    PhysicsWorld& world = scene.physics();
    for (int i = 0; i < 20; ++i) world.Step(0.02f);  // warm: containers reach their size
    long long steps = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Step(0.02f);
        ++steps;
    }
    state.counters["colliders"] = world.ColliderCount();
    state.counters["contacts"] = world.ContactCount();
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(steps ? steps : 1);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PhysicsStepOnRoad)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

}  // namespace
