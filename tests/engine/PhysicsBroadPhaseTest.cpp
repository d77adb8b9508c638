#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "physics/PhysicsWorld.h"
#include "physics/detail/BoxSweep.h"
#include "physics/detail/BroadPhase.h"
#include "support/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

using PairList = std::vector<std::pair<int, int>>;

PairList Normalized(const std::vector<ProxyPair>& pairs) {
    PairList out;
    for (const ProxyPair& p : pairs) out.emplace_back(std::min(p.a, p.b), std::max(p.a, p.b));
    std::sort(out.begin(), out.end());
    return out;
}

PairList BruteForce(const std::vector<Bounds>& bounds) {
    PairList out;
    for (int i = 0; i < static_cast<int>(bounds.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(bounds.size()); ++j)
            if (!bounds[i].IsEmpty() && !bounds[j].IsEmpty() && bounds[i].Intersects(bounds[j]))
                out.emplace_back(i, j);
    return out;
}

// A box somewhere along a 2000-unit road, three lanes wide.
Bounds RoadBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-2000.0f, 0.0f), z(-4.0f, 4.0f), y(0.0f, 1.0f), size(0.3f, 6.0f);
    const Vector3 c(x(rng), y(rng), z(rng));
    return Bounds::FromCenterExtents(c, Vector3(size(rng), size(rng) * 0.3f, size(rng) * 0.3f) * 0.5f);
}

}  // namespace

TEST(PhysicsBroadPhase, MatchesBruteForceAsProxiesMoveComeAndGo) {
    std::mt19937 rng(7);
    BroadPhase broadPhase;
    std::vector<Bounds> bounds;
    const auto add = [&](const Bounds& b) {
        bounds.push_back(b);
        broadPhase.Add(static_cast<int>(bounds.size()) - 1);
    };
    const auto remove = [&](int index) {  // as the world does: the last proxy fills the gap
        const int last = static_cast<int>(bounds.size()) - 1;
        bounds[static_cast<std::size_t>(index)] = bounds.back();
        bounds.pop_back();
        broadPhase.Remove(index, last);
    };
    for (int i = 0; i < 600; ++i) add(RoadBox(rng));
    add(Bounds::Empty());  // a collider with bad bounds takes part in nothing

    std::vector<ProxyPair> found;
    for (int round = 0; round < 30; ++round) {
        broadPhase.FindPairs(bounds, found);
        const PairList expected = BruteForce(bounds);
        ASSERT_EQ(Normalized(found), expected) << "round " << round;
        if (round == 0) {
            EXPECT_GT(expected.size(), 50u);  // the road is crowded enough to matter
        }
        // Traffic drives on, a few despawn, a few spawn, one teleports across the road.
        std::uniform_int_distribution<int> pick(0, static_cast<int>(bounds.size()) - 1);
        for (int k = 0; k < 40; ++k) {
            Bounds& b = bounds[static_cast<std::size_t>(pick(rng))];
            if (!b.IsEmpty()) b = b.Translated({-3.0f, 0.0f, 0.0f});
        }
        for (int k = 0; k < 3; ++k) remove(pick(rng) % static_cast<int>(bounds.size()));
        for (int k = 0; k < 4; ++k) add(RoadBox(rng));
        bounds[static_cast<std::size_t>(pick(rng) % static_cast<int>(bounds.size()))] = RoadBox(rng);
    }
    EXPECT_EQ(broadPhase.Count(), static_cast<int>(bounds.size()));
}

TEST(PhysicsBroadPhase, SweepOfTwoBoxes) {
    const Bounds unit = Bounds::FromCenterExtents(Vector3(0.0f), Vector3(0.5f));
    struct Case {
        const char* what;
        Vector3 aFrom, aTo;  // a's centre over the step; b stands at the origin
        bool touching;
        bool separatedAtStart;
        float time;
        int axis;
    };
    const Case cases[] = {
        {"head on, halfway", {10, 0, 0}, {-10, 0, 0}, true, true, 0.45f, 0},
        {"passes beside", {10, 0, 1.2f}, {-10, 0, 1.2f}, false, false, 0.0f, -1},
        {"starts overlapping", {0.5f, 0, 0}, {-5, 0, 0}, true, false, 0.0f, -1},
        {"stops short", {10, 0, 0}, {1.5f, 0, 0}, false, false, 0.0f, -1},
        {"corner missed diagonally", {3, 0, -0.5f}, {0.5f, 0, 3}, false, false, 0.0f, -1},
        {"falls onto it", {0.3f, 5, 0}, {0.3f, -5, 0}, true, true, 0.4f, 1},
    };
    for (const Case& c : cases) {
        const BoxSweep s = SweepBoxes(unit.Translated(c.aFrom), unit.Translated(c.aTo), unit, unit, 0.0f);
        EXPECT_EQ(s.touching, c.touching) << c.what;
        if (!c.touching) continue;
        EXPECT_EQ(s.separatedAtStart, c.separatedAtStart) << c.what;
        EXPECT_NEAR(s.time, c.time, 1e-5f) << c.what;
        EXPECT_EQ(s.axis, c.axis) << c.what;
    }
}

// Hundreds of pickups along a long road and a car passing all of them at 100 units per second:
// each pickup is entered and left exactly once; the lane of parked cars beside it never touches.
TEST(PhysicsBroadPhase, LongRoadOfCollidersSeesEveryContactOnce) {
    std::vector<std::string> journal;
    Scene scene;
    constexpr int kPickups = 300;
    for (int i = 0; i < kPickups; ++i) {
        SceneObject& coin =
            Box(scene, "coin" + std::to_string(i), {-10.0f * i - 5.0f, 0, 0}, Vector3(0.6f), true);
        Journal(coin, journal, "coin");
        Box(scene, "parked", {-10.0f * i - 5.0f, 0, 4.0f}, {4, 1, 2});
    }
    SceneObject& car = Box(scene, "car", {10, 0, 0});
    Mover(car, {-100, 0, 0});
    scene.RunSeconds(31.0f, 0.02f);  // 3100 units
    EXPECT_EQ(CountOf(journal, "coin:TriggerEnter:car"), kPickups);
    EXPECT_EQ(CountOf(journal, "coin:TriggerExit:car"), kPickups);
    EXPECT_EQ(journal.size(), 2u * kPickups);
    EXPECT_EQ(scene.physics().ColliderCount(), 2 * kPickups + 1);
}
