// The floor under BM_EngineFrame: the same busy scene (objects drifting along the road, cars in
// three lanes with triggers in front of every other one, routines, tweens) written by hand on
// flat arrays, with the same fixed-step loop and the same contact rules as the engine's physics
// world (swept boxes, sort and sweep on x, earliest impact first, separation shared by inverse
// mass, velocity passes, begin and end of contacts). It reports the same pairs in touch after
// the warm-up as the engine scene ("contacts"), so the ratio of the two times is what the
// engine's generality costs on this scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <vector>

#include "AllocationCounter.h"
#include "EngineFrameScene.h"
#include "core/Math.h"
#include "core/Random.h"

namespace {

using Engine::Vector3;
namespace Shape = Bench::EngineFrameScene;

// Solid pairs count as touching up to this gap. Both swept boxes are also grown by it, so the sort
// and sweep lets through gaps up to twice as wide and loses no pair that SweepPair would accept.
constexpr float kSkin = 0.01f;
// Includes the pass made while contacts are pushed apart, so the later loop starts at 1 and adds
// three more.
constexpr int kVelocityPasses = 4;

struct Box {
    Vector3 min;
    Vector3 max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
};

// Read the other fields only when `touching` is true, since an early return can leave `axis` set.
// With `touching` true, an axis of -1 means the boxes were already within reach at the start and
// no entry face is known.
struct Sweep {
    bool touching = false;
    bool separatedAtStart = false;
    float time = 0.0f;
    int axis = -1;
    float approach = 0.0f;
};

// Where the moving boxes a and b first come within `skin` of each other during the step.
Sweep SweepPair(const Box& aStart, const Box& aEnd, const Box& bStart, const Box& bEnd, float skin,
                Vector3* reachOut = nullptr, Vector3* offsetOut = nullptr, Vector3* deltaOut = nullptr) {
    const Vector3 aHalf = glm::max(aStart.extents(), aEnd.extents());
    const Vector3 bHalf = glm::max(bStart.extents(), bEnd.extents());
    // Everything is relative to b: a becomes a point at `offset` moving by `delta`, tested against
    // a box of half size `reach` around the origin.
    const Vector3 offset = aStart.center() - bStart.center();
    const Vector3 delta = (aEnd.center() - aStart.center()) - (bEnd.center() - bStart.center());
    const Vector3 reach = aHalf + bHalf;
    if (reachOut) *reachOut = reach;
    if (offsetOut) *offsetOut = offset;
    if (deltaOut) *deltaOut = delta;
    Sweep result;
    float enter = -INFINITY;
    float exit = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float r = reach[axis] + skin;
        // No relative motion on this axis, so dividing is impossible: the pair is either apart
        // here for the whole step or this axis sets no limit.
        if (delta[axis] == 0.0f) {
            if (std::fabs(offset[axis]) > r) return result;
            continue;
        }
        // Times, as fractions of the step, at which the two faces are crossed. With offset 5,
        // delta -4 and r 3.01 they are 2.0025 and 0.4975, so the boxes meet at 0.4975 and approach
        // is -1.
        const float t1 = (-r - offset[axis]) / delta[axis];
        const float t2 = (r - offset[axis]) / delta[axis];
        // The axis entered last is the one that completes the contact. The strict comparison
        // leaves a tie with the lower axis.
        if (std::min(t1, t2) > enter) {
            enter = std::min(t1, t2);
            result.axis = axis;
            result.approach = delta[axis] > 0.0f ? 1.0f : -1.0f;
        }
        exit = std::min(exit, std::max(t1, t2));
    }
    // No touch if one axis separates before another closes, if contact comes after the step, or if
    // it ended before the step began.
    if (enter > exit || enter > 1.0f || exit < 0.0f) return result;
    result.touching = true;
    result.separatedAtStart = enter > 0.0f;
    result.time = std::max(enter, 0.0f);
    if (!result.separatedAtStart) result.axis = -1;
    return result;
}

// Two mirrored halves that meet at 0.5: t = 0.25 gives about 0.146, and t = 0.5 gives 1 - 1/2 =
// 0.5.
float InOutSine(float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    const auto in = [](float x) { return 1.0f - std::cos(x * pi / 2.0f); };
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

// Cars and colliders are plain indices into parallel arrays, and colliderCar_ links a collider to
// the car that carries it. Collider boxes are derived from the car's position, so moving a car
// moves both its body and its front trigger.
class FloorScene {
public:
    // Draws one speed per object, then one per car, from the shared seed, in the same order as
    // BusyScene. Changing the order or adding a draw would give the two scenes different speeds
    // and contacts.
    FloorScene(int objects, int cars, int routines, int tweens) {
        Engine::Random random;
        random.Seed(Shape::kSeed);
        for (int i = 0; i < objects; ++i) {
            objectPosition_.push_back({static_cast<float>(i) * -Shape::kDrifterSpacing, 0,
                                       static_cast<float>(i % Shape::kLanes) * Shape::kLaneWidth});
            objectSpeed_.push_back(random.Range(Shape::kDrifterMinSpeed, Shape::kDrifterMaxSpeed));
        }
        const Vector3 carHalf = Vector3(Shape::kCarSize[0], Shape::kCarSize[1], Shape::kCarSize[2]) * 0.5f;
        const Vector3 frontHalf =
            Vector3(Shape::kFrontSize[0], Shape::kFrontSize[1], Shape::kFrontSize[2]) * 0.5f;
        for (int i = 0; i < cars; ++i) {
            carPosition_.push_back({static_cast<float>(i) * -Shape::kCarSpacing, Shape::kCarHeight,
                                    static_cast<float>(i % Shape::kLanes) * Shape::kLaneWidth});
            carVelocity_.push_back({-random.Range(Shape::kCarMinSpeed, Shape::kCarMaxSpeed), 0, 0});
            // Colliders in the order they were made, which is also the order of their ids.
            AddCollider(i, Vector3(0.0f), carHalf, false);
            if (i % 2 == 0) AddCollider(i, Vector3(Shape::kFrontOffset, 0, 0), frontHalf, true);
        }
        carCorrection_.resize(carPosition_.size());
        start_.resize(colliderCar_.size());
        end_.resize(colliderCar_.size());
        swept_.resize(colliderCar_.size());
        // The infinite key is a placeholder: Step refreshes minX before sorting. Afterwards this
        // list is only reordered, never resized.
        for (int i = 0; i < static_cast<int>(colliderCar_.size()); ++i) order_.push_back({INFINITY, i});
        blinkWake_.assign(static_cast<std::size_t>(routines), 0.0);
        blinkWaiting_.assign(static_cast<std::size_t>(routines), false);
        blinks_.assign(static_cast<std::size_t>(routines), 0);
        tweenElapsed_.assign(static_cast<std::size_t>(tweens), 0.0f);
        tweenPosition_.assign(static_cast<std::size_t>(tweens), Vector3(0.0f));
        // Room for every car touching the ones beside it, so that no frame allocates.
        const std::size_t room = colliderCar_.size() * 4;
        solid_.reserve(room);
        triggers_.reserve(room);
        touching_.reserve(room);
        previous_.reserve(room);
        for (int i = 0; i < Shape::kWarmFrames; ++i) Tick(Shape::kFrameTime);
    }

    // Advances one frame: the physics steps that are due, then objects, routines and tweens. At 60
    // frames per second a frame adds about 0.0167 s, so the first one takes no step and six frames
    // take five.
    void Tick(float dt) {
        time_ += dt;
        accumulator_ += dt;
        constexpr double step = 0.02;
        // The small tolerance lets a sum that rounding left just under 0.02 still take its step in
        // this frame.
        while (accumulator_ + 1e-9 >= step) {
            accumulator_ -= step;
            Step(static_cast<float>(step));
        }
        for (std::size_t i = 0; i < objectPosition_.size(); ++i)
            objectPosition_[i] = objectPosition_[i] + Vector3(-objectSpeed_[i] * dt, 0, 0);
        for (std::size_t i = 0; i < blinks_.size(); ++i) {
            // Each routine makes at most one change per frame: it either sets its wake time or,
            // once that time is reached, counts a blink. The next wait therefore starts a frame
            // after the blink, as with NextFrame in Blinker.
            if (!blinkWaiting_[i]) {
                blinkWake_[i] = time_ + Shape::kBlinkWait;
                blinkWaiting_[i] = true;
            } else if (time_ >= blinkWake_[i]) {
                ++blinks_[i];
                blinkWaiting_[i] = false;
            }
        }
        for (std::size_t i = 0; i < tweenPosition_.size(); ++i) {
            tweenElapsed_[i] += dt;
            // Clamped so that a finished tween rests at its full rise.
            const float t = std::min(tweenElapsed_[i] / Shape::kTweenDuration, 1.0f);
            tweenPosition_[i] = Vector3(0, Shape::kTweenRise, 0) * InOutSine(t);
        }
    }

    // Step ends by swapping the current list into previous_, so this counts the solid and trigger
    // pairs of the latest step.
    int ContactCount() const { return static_cast<int>(previous_.size()); }

private:
    struct Key {
        int first;  // collider indices, lower first (the order of ids)
        int second;
        bool trigger;
        bool operator<(const Key& o) const {
            return std::tie(first, second, trigger) < std::tie(o.first, o.second, o.trigger);
        }
        bool operator==(const Key& o) const {
            return first == o.first && second == o.second && trigger == o.trigger;
        }
    };
    // a and b stand in sweep order, not id order, so code that compares or stores pairs must order
    // them first. An axis of -1 drops the contact for the rest of the step; impulse is the running
    // total over the velocity passes.
    struct Contact {
        int a;
        int b;
        float time;
        float normal;  // along x: +1 or -1, from b towards a
        int axis;
        Vector3 point;
        float impulse;
    };
    // Ties in minX fall back to the collider index, so the sorted order does not depend on the
    // order left by the last step.
    struct Order {
        float minX;
        int collider;
        bool operator<(const Order& o) const {
            return minX < o.minX || (minX == o.minX && collider < o.collider);
        }
    };

    void AddCollider(int car, const Vector3& offset, const Vector3& half, bool trigger) {
        colliderCar_.push_back(car);
        colliderOffset_.push_back(offset);
        colliderHalf_.push_back(half);
        colliderTrigger_.push_back(trigger);
    }

    Box Measure(int collider) const {
        const Vector3 c =
            colliderOffset_[static_cast<std::size_t>(collider)] +
            carPosition_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(collider)])];
        const Vector3& h = colliderHalf_[static_cast<std::size_t>(collider)];
        return {c - h, c + h};
    }
    // end_ stays as measured before any push; adding the car's correction so far lets each contact
    // see the pushes made by earlier ones.
    Box CurrentEnd(int collider) const {
        const Box& e = end_[static_cast<std::size_t>(collider)];
        const Vector3& d =
            carCorrection_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(collider)])];
        return {e.min + d, e.max + d};
    }

    void Step(float dt) {
        const std::size_t count = colliderCar_.size();
        // Must run before the cars move, because Measure reads their current positions.
        for (std::size_t i = 0; i < count; ++i) start_[i] = Measure(static_cast<int>(i));
        for (std::size_t c = 0; c < carPosition_.size(); ++c) {
            carPosition_[c] = carPosition_[c] + carVelocity_[c] * dt;
            carCorrection_[c] = Vector3(0.0f);
        }
        for (std::size_t i = 0; i < count; ++i) {
            end_[i] = Measure(static_cast<int>(i));
            // Covers the whole path of the step, so a fast car cannot jump past another between
            // its start and end boxes.
            swept_[i] = {glm::min(start_[i].min, end_[i].min) - Vector3(kSkin),
                         glm::max(start_[i].max, end_[i].max) + Vector3(kSkin)};
        }

        // Sort and sweep on x; the order of the last step is nearly right.
        for (Order& o : order_) o.minX = swept_[static_cast<std::size_t>(o.collider)].min.x;
        // Insertion sort, close to linear when few colliders have changed places since the last
        // step.
        for (std::size_t i = 1; i < order_.size(); ++i) {
            const Order key = order_[i];
            std::size_t j = i;
            for (; j > 0 && key < order_[j - 1]; --j) order_[j] = order_[j - 1];
            order_[j] = key;
        }
        solid_.clear();
        triggers_.clear();
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const int p = order_[i].collider;
            const Box& a = swept_[static_cast<std::size_t>(p)];
            // Keys ascend, so the first box starting beyond a.max.x ends the search: all later
            // ones start at least as far away. This also settles the overlap on x, leaving y and z
            // to test.
            for (std::size_t j = i + 1; j < order_.size() && order_[j].minX <= a.max.x; ++j) {
                const int q = order_[j].collider;
                const Box& b = swept_[static_cast<std::size_t>(q)];
                if (!(a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z && b.min.z <= a.max.z))
                    continue;
                // A car must not touch its own front trigger.
                if (colliderCar_[static_cast<std::size_t>(p)] == colliderCar_[static_cast<std::size_t>(q)])
                    continue;
                if (colliderTrigger_[static_cast<std::size_t>(p)] ||
                    colliderTrigger_[static_cast<std::size_t>(q)]) {
                    // Only noted here, because whether a trigger is touched depends on where the
                    // cars end up after being pushed apart. Two triggers can form a pair as well.
                    triggers_.push_back({std::min(p, q), std::max(p, q), true});
                    continue;
                }
                // This sweep ignores corrections and supplies the time for sorting; Resolve sweeps
                // again with them.
                const Sweep s =
                    SweepPair(start_[static_cast<std::size_t>(p)], end_[static_cast<std::size_t>(p)],
                              start_[static_cast<std::size_t>(q)], end_[static_cast<std::size_t>(q)], kSkin);
                if (s.touching) solid_.push_back({p, q, s.time, 0.0f, 0, Vector3(0.0f), 0.0f});
            }
        }
        std::sort(solid_.begin(), solid_.end(), [](const Contact& x, const Contact& y) {
            if (x.time != y.time) return x.time < y.time;
            return std::minmax(x.a, x.b) < std::minmax(y.a, y.b);
        });

        // Push apart along x, earliest impact first, then remove the approach in a few passes.
        // Cars move on x only and weigh the same, so each side takes half.
        touching_.clear();
        for (Contact& c : solid_) {
            // An earlier push may already have cleared this pair. Marking it with -1 keeps it out
            // of the velocity passes and the touching list.
            if (!Resolve(c)) {
                c.axis = -1;
                continue;
            }
            Separate(c);
            SolveVelocity(c);
        }
        // Solving one pair changes the speed of a car that may touch another, so the passes repeat
        // to spread the change along a row of cars.
        for (int pass = 1; pass < kVelocityPasses; ++pass)
            for (Contact& c : solid_)
                if (c.axis >= 0) SolveVelocity(c);
        // Corrections are kept after being applied, since CurrentEnd still needs them for the
        // triggers below; it adds them to end_, not to carPosition_, so nothing counts twice.
        for (std::size_t c = 0; c < carPosition_.size(); ++c)
            carPosition_[c] = carPosition_[c] + carCorrection_[c];

        for (const Contact& c : solid_)
            if (c.axis >= 0) touching_.push_back({std::min(c.a, c.b), std::max(c.a, c.b), false});
        for (const Key& k : triggers_) {
            if (SweepPair(start_[static_cast<std::size_t>(k.first)], CurrentEnd(k.first),
                          start_[static_cast<std::size_t>(k.second)], CurrentEnd(k.second), 0.0f)
                    .touching)
                touching_.push_back(k);
        }
        // Begins and ends: what is touching now against what touched after the last step.
        std::sort(touching_.begin(), touching_.end());
        std::size_t i = 0;
        std::size_t j = 0;
        // Merges two sorted lists. If A and B touched before and B and C touch now, A ends, B goes
        // on and C begins.
        while (i < previous_.size() || j < touching_.size()) {
            if (j == touching_.size() || (i < previous_.size() && previous_[i] < touching_[j])) {
                ++ends_;
                ++i;
            } else if (i < previous_.size() && previous_[i] == touching_[j]) {
                ++i;
                ++j;
            } else {
                ++begins_;
                ++j;
            }
        }
        // Swapping keeps both buffers and their capacity; the old list is cleared in the next
        // step.
        previous_.swap(touching_);
    }

    // Sweeps the pair again with the corrections so far and fills in the contact's axis and
    // normal. Returns false when the pair no longer touches.
    bool Resolve(Contact& c) const {
        const Box aStart = start_[static_cast<std::size_t>(c.a)];
        const Box bStart = start_[static_cast<std::size_t>(c.b)];
        const Box aEnd = CurrentEnd(c.a);
        const Box bEnd = CurrentEnd(c.b);
        Vector3 reach;
        Vector3 offset;
        Vector3 delta;
        const Sweep s = SweepPair(aStart, aEnd, bStart, bEnd, kSkin, &reach, &offset, &delta);
        if (!s.touching) return false;
        if (s.separatedAtStart && s.axis >= 0) {
            // Overlap at the moment of impact. If another axis overlaps by less than the skin, the
            // boxes only graze at an edge, and the face is chosen by least depth below instead.
            const Vector3 overlap = reach - glm::abs(offset + delta * s.time);
            bool face = true;
            for (int axis = 0; axis < 3; ++axis)
                if (axis != s.axis && overlap[axis] < kSkin) face = false;
            if (face) {
                c.axis = s.axis;
                c.normal = -s.approach;
                return true;
            }
        }
        const Box& aAt = s.separatedAtStart ? aEnd : aStart;
        const Box& bAt = s.separatedAtStart ? bEnd : bStart;
        float best = INFINITY;
        for (int axis = 0; axis < 3; ++axis) {
            // Distance a must move up or down the axis to clear b; the smallest one wins. With a
            // on 0 to 4 and b on 3 to 7, up is 7 and down is 1, so the normal is -1.
            const float up = bAt.max[axis] - aAt.min[axis];
            const float down = aAt.max[axis] - bAt.min[axis];
            if (std::min(up, down) < best) {
                best = std::min(up, down);
                c.axis = axis;
                c.normal = up <= down ? 1.0f : -1.0f;
            }
        }
        return true;
    }

    // Needs the axis and normal set by Resolve. A depth of 1 with normal -1 moves a by -0.5 and b
    // by +0.5, leaving the faces flush and within the skin.
    void Separate(Contact& c) {
        const int axis = c.axis;
        const bool up = c.normal > 0.0f;
        Box aEnd = CurrentEnd(c.a);
        Box bEnd = CurrentEnd(c.b);
        const float depth = up ? bEnd.max[axis] - aEnd.min[axis] : aEnd.max[axis] - bEnd.min[axis];
        // Only x moves: a push on another axis has nobody to take it.
        if (depth > 0.0f && axis == 0) {
            const float push = c.normal * depth;
            carCorrection_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(c.a)])].x +=
                push * 0.5f;
            carCorrection_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(c.b)])].x -=
                push * 0.5f;
            // Measured again so that the contact point lies between the boxes as they stand after
            // the push.
            aEnd = CurrentEnd(c.a);
            bEnd = CurrentEnd(c.b);
        }
        for (int i = 0; i < 3; ++i) {
            if (i == axis) {
                c.point[i] = 0.5f * ((up ? aEnd.min[i] : aEnd.max[i]) + (up ? bEnd.max[i] : bEnd.min[i]));
            } else {
                c.point[i] = 0.5f * (std::max(aEnd.min[i], bEnd.min[i]) + std::min(aEnd.max[i], bEnd.max[i]));
            }
        }
    }

    // With normal +1, va = -20 and vb = -10, approach is -10 and the impulse 5, leaving both at
    // -15. The divisor 2 is the sum of two inverse masses of 1.
    void SolveVelocity(Contact& c) {
        if (c.axis != 0) return;  // nothing can move on the other axes
        float& va = carVelocity_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(c.a)])].x;
        float& vb = carVelocity_[static_cast<std::size_t>(colliderCar_[static_cast<std::size_t>(c.b)])].x;
        const float approach = (va - vb) * c.normal;
        const float previous = c.impulse;
        // The total is clamped, not the change, so a later pass can take back part of an earlier
        // impulse but the contact never pulls the cars together.
        c.impulse = std::max(previous + (0.0f - approach) / 2.0f, 0.0f);
        const float impulse = c.impulse - previous;
        va += c.normal * impulse;
        vb -= c.normal * impulse;
    }

    double time_ = 0.0;
    double accumulator_ = 0.0;
    std::vector<Vector3> objectPosition_;
    std::vector<float> objectSpeed_;
    std::vector<Vector3> carPosition_;
    std::vector<Vector3> carVelocity_;
    std::vector<Vector3> carCorrection_;
    std::vector<int> colliderCar_;
    std::vector<Vector3> colliderOffset_;
    std::vector<Vector3> colliderHalf_;
    std::vector<bool> colliderTrigger_;
    std::vector<Box> start_;
    std::vector<Box> end_;
    std::vector<Box> swept_;
    std::vector<Order> order_;
    std::vector<Contact> solid_;
    std::vector<Key> triggers_;
    std::vector<Key> touching_;
    std::vector<Key> previous_;
    // begins_ minus ends_ equals the size of previous_ after each step.
    long long begins_ = 0;
    long long ends_ = 0;
    // Meaningful only while the matching blinkWaiting_ entry is true.
    std::vector<double> blinkWake_;
    std::vector<bool> blinkWaiting_;
    std::vector<int> blinks_;
    std::vector<float> tweenElapsed_;
    std::vector<Vector3> tweenPosition_;
};

// The scene is built and warmed up before the allocation scope opens, so its setup does not count.
// Contacts are read before the loop because the number of measured frames varies between runs.
void RunFloor(benchmark::State& state, int objects, int cars) {
    FloorScene scene(objects, cars, Shape::kRoutines, Shape::kTweens);
    const int contactsWhenWarm = scene.ContactCount();
    std::uint64_t frames = 0;
    const Bench::AllocationScope allocations;
    for (auto _ : state) {
        scene.Tick(Shape::kFrameTime);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()) / static_cast<double>(frames));
    state.counters["contacts"] = contactsWhenWarm;
    state.counters["cars"] = cars;
    state.SetComplexityN(cars);
}

void BM_EngineFrameFloor(benchmark::State& state) {
    RunFloor(state, static_cast<int>(state.range(0)), Shape::kCars);
}
BENCHMARK(BM_EngineFrameFloor)->Arg(500)->Unit(benchmark::kMicrosecond);

// Here the argument is the number of cars, with the objects fixed at 500; in BM_EngineFrameFloor
// it is the number of objects.
void BM_EngineFrameCarsFloor(benchmark::State& state) {
    RunFloor(state, 500, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EngineFrameCarsFloor)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
