#include "autopilot/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "actors/RunControllerLookup.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "run/RacingCoreGame.h"
#include "session/GameController.h"
#include "windows/VantorelWindow.h"

namespace Vantorel::Debug {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using RacingPrototype::RacingCoreGame;

namespace {

constexpr float kCarHalfLength = 2.1f;
constexpr float kCarHalfWidth = 0.95f;
constexpr float kLaneMargin = 0.35f;  // room kept beside the car when judging a lane
constexpr float kSwipePixels = 160.0f;
constexpr int kFramesBetweenGestures = 3;
constexpr int kFramesAfterMenuClick = 45;

constexpr const char* kPlayButton = "PlayButton";
constexpr const char* kRestartButton = "RestartButton";

bool IsOpen(const Common::VantorelWindow* window) {
    return window && window->object().activeInHierarchy();
}

double Percentile(std::vector<float> values, double share) {
    if (values.empty()) return 0.0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

}  // namespace

std::string AutopilotSummary::ToText() const {
    return fmt::format(
        "runs {}, best score {}, total score {}, coins {}, distance {:.1f}, crashes {}, frames {}, frame ms "
        "median "
        "{:.3f} worst {:.3f}",
        runs, bestScore, totalScore, coins, distance, crashes, frames, medianFrameMs, worstFrameMs);
}

Autopilot::Autopilot(Engine::Scene& scene, float frameTime) : scene_(&scene), frameTime_(frameTime) {
    lanes_.reserve(8);
    scratch_.reserve(32);
}

void Autopilot::RunFor(float seconds) {
    const auto frames = static_cast<long long>(std::llround(static_cast<double>(seconds) / frameTime_));
    if (keepFrameTimes_) frameMs_.reserve(frameMs_.size() + static_cast<std::size_t>(std::max(0LL, frames)));
    for (long long i = 0; i < frames; ++i) Step();
}

void Autopilot::Step() {
    Decide();
    const auto start = std::chrono::steady_clock::now();
    scene_->Tick(frameTime_);
    const auto end = std::chrono::steady_clock::now();
    lastFrameMs_ = std::chrono::duration<double, std::milli>(end - start).count();
    worstMs_ = std::max(worstMs_, lastFrameMs_);
    if (keepFrameTimes_) frameMs_.push_back(static_cast<float>(lastFrameMs_));
    summary_.frames += 1;
    Observe();
}

void Autopilot::Decide() {
    if (!controller_) {
        if (SceneObject* root = scene_->Find("GameController"))
            controller_ = root->GetComponent<Common::GameController>();
    }
    if (!game_) game_ = RacingPrototype::FindRunController(*scene_);
    Engine::Input& input = scene_->input();
    const Vector2 center(static_cast<float>(scene_->services().ScreenWidth()) * 0.5f,
                         static_cast<float>(scene_->services().ScreenHeight()) * 0.5f);
    if (pressed_) {
        Vector2 delta(0.0f);
        switch (pending_) {
            case Gesture::Up:
                delta = {0.0f, kSwipePixels};
                break;
            case Gesture::Down:
                delta = {0.0f, -kSwipePixels};
                break;
            case Gesture::Left:
                delta = {-kSwipePixels, 0.0f};
                break;
            case Gesture::Right:
                delta = {kSwipePixels, 0.0f};
                break;
            case Gesture::None:
                break;
        }
        input.PointerUp(center + delta);
        pressed_ = false;
        pending_ = Gesture::None;
        cooldownFrames_ = kFramesBetweenGestures;
        return;
    }
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return;
    }
    if (menuWaitFrames_ > 0) {
        --menuWaitFrames_;
        return;
    }
    if (!controller_ || !game_ || !controller_->HasStarted()) return;

    const bool onRoad = game_->object().activeInHierarchy();
    if (!onRoad) {
        if (game_->isFailWaiting) return;
        // From the fail window: restart; from the main menu: play. Clicked like a player would.
        if (IsOpen(controller_->failScreen)) {
            if (scene_->eventSystem().ClickButtonNamed(kRestartButton))
                menuWaitFrames_ = kFramesAfterMenuClick;
        } else if (scene_->eventSystem().ClickButtonNamed(kPlayButton)) {
            menuWaitFrames_ = kFramesAfterMenuClick;
        }
        return;
    }
    Gesture gesture = Gesture::None;
    if (game_->isGamePaused) {
        if (!game_->isFailWaiting) gesture = Gesture::Up;
    } else {
        gesture = DriveDecision();
    }
    if (gesture == Gesture::None) return;
    input.PointerDown(center);
    pressed_ = true;
    pending_ = gesture;
}

// For every lane: how much free road lies ahead of the car's nose, how soon the car would reach
// what stands there at the speeds of both, and whether something is beside the car (a lane
// change into it would hit it).
void Autopilot::LookAhead(float carSpeed) {
    const std::size_t laneCount = game_->lanes.size();
    lanes_.assign(laneCount, LaneView{});
    const Vector3 car = game_->CarPosition();
    const float nose = car.x - kCarHalfLength;
    const float tail = car.x + kCarHalfLength;
    for (const auto& groupRef : game_->spawnedVehicleGroups) {
        const SceneObject* group = groupRef.Get();
        if (!group || !group->activeInHierarchy()) continue;
        const Engine::Rigidbody* body = group->GetComponent<Engine::Rigidbody>();
        const float obstacleSpeed = body && !body->isKinematic ? std::max(0.0f, -body->velocity.x) : 0.0f;
        const float closing = std::max(carSpeed - obstacleSpeed, 0.5f);
        scratch_.clear();
        group->GetComponentsInChildren(scratch_);
        for (const Engine::BoxCollider* box : scratch_) {
            if (box->isTrigger || !box->IsActiveAndEnabled()) continue;
            const SceneObject& owner = box->object();
            if (!owner.CompareTag("NPCVehicle") && !owner.CompareTag("PoliceBarrier")) continue;
            const Engine::Bounds b = box->bounds();
            if (b.min.x > tail + 1.5f) continue;  // behind the car
            for (std::size_t lane = 0; lane < laneCount; ++lane) {
                const SceneObject* marker = game_->lanes[lane].Get();
                if (!marker) continue;
                const float z = marker->transform().position().z;
                const float half = kCarHalfWidth + kLaneMargin;
                if (b.max.z < z - half || b.min.z > z + half) continue;
                LaneView& view = lanes_[lane];
                if (b.max.x >= nose - 1.0f) {
                    view.blockedBeside = true;
                    view.gap = 0.0f;
                    view.timeToReach = 0.0f;
                } else {
                    const float gap = nose - b.max.x;
                    view.gap = std::min(view.gap, gap);
                    view.timeToReach = std::min(view.timeToReach, gap / closing);
                }
            }
        }
    }
}

// Times in seconds until the car would reach what is ahead of it.
namespace {
constexpr float kReactTime = 1.4f;    // something closer in time than this: get out of its lane
constexpr float kCrossTime = 0.35f;   // a lane crossed on the way needs this much room
constexpr float kBrakeTime = 0.6f;    // no way out and this close: shift down
constexpr float kClearTime = 2.6f;    // this much room: shift up
constexpr float kPoliceNear = 10.0f;  // the police this close behind: shift up if there is room
}  // namespace

Autopilot::Gesture Autopilot::DriveDecision() {
    const Engine::Rigidbody* body = game_->avatarRigidbody.Get();
    const float speed = body ? std::max(0.0f, -body->velocity.x) : 0.0f;
    LookAhead(speed);
    const int laneCount = static_cast<int>(lanes_.size());
    if (laneCount == 0) return Gesture::None;
    const int steps = static_cast<int>(game_->Cfg().straightMovementSpeeds.size());
    const int lane = std::clamp(game_->currentLane, 0, laneCount - 1);
    const auto view = [&](int l) -> const LaneView& { return lanes_[static_cast<std::size_t>(l)]; };

    // A lane is reachable when nothing stands beside the car in it or in the lanes on the way,
    // and the lanes on the way leave room to cross them.
    const auto reachable = [&](int target) {
        const int step = target > lane ? 1 : -1;
        for (int l = lane + step;; l += step) {
            if (view(l).blockedBeside) return false;
            if (l == target) return true;
            if (view(l).timeToReach < kCrossTime) return false;
        }
    };
    const float here = view(lane).timeToReach;
    if (here < kReactTime) {
        int best = lane;
        float bestTime = here;
        for (int offset : {1, -1, 2, -2}) {
            const int target = lane + offset;
            if (target < 0 || target >= laneCount || !reachable(target)) continue;
            if (view(target).timeToReach > bestTime + 0.2f) {
                best = target;
                bestTime = view(target).timeToReach;
            }
        }
        // Higher lane indices lie to the left.
        if (best > lane) return Gesture::Left;
        if (best < lane) return Gesture::Right;
        if (here < kBrakeTime && game_->currentSpeedIndex > 0) return Gesture::Down;
        return Gesture::None;
    }
    if (game_->isChangingLane || game_->currentSpeedIndex >= steps - 1) return Gesture::None;
    const SceneObject* police = game_->policeVehicle.Get();
    const float policeGap = police ? police->transform().position().x - game_->CarPosition().x : 1e9f;
    if (here > kClearTime || (policeGap < kPoliceNear && here > kReactTime)) return Gesture::Up;
    return Gesture::None;
}

void Autopilot::Observe() {
    if (!game_) return;
    const bool onRoad = game_->object().activeInHierarchy();
    const bool running = onRoad && !game_->isGamePaused;
    const float carX = game_->CarPosition().x;
    if (running && wasRunning_) summary_.distance += std::max(0.0f, lastCarX_ - carX);
    lastCarX_ = carX;
    // The road comes back for every run: from the menu and at every restart.
    if (onRoad && !wasOnRoad_) summary_.runs += 1;
    if (game_->isFailWaiting && !wasFailWaiting_) {
        summary_.crashes += 1;
        const int score = game_->GetScore();
        summary_.bestScore = std::max(summary_.bestScore, score);
        summary_.totalScore += score;
        summary_.coins += game_->GetCoinsEarnedInThisSession();
    }
    wasOnRoad_ = onRoad;
    wasRunning_ = running;
    wasFailWaiting_ = game_->isFailWaiting;
}

AutopilotSummary Autopilot::Summary() const {
    AutopilotSummary summary = summary_;
    // A run still on the road counts with what it has so far.
    if (game_ && game_->object().activeInHierarchy()) {
        const int score = game_->GetScore();
        summary.bestScore = std::max(summary.bestScore, score);
        summary.totalScore += score;
        summary.coins += game_->GetCoinsEarnedInThisSession();
    }
    summary.medianFrameMs = Percentile(frameMs_, 0.5);
    summary.p99FrameMs = Percentile(frameMs_, 0.99);
    summary.worstFrameMs = worstMs_;
    return summary;
}

AutopilotSummary RunAutopilotSession(Engine::Scene& scene, float seconds, std::uint64_t seed) {
    Engine::Random::Seed(seed);
    Autopilot pilot(scene);
    pilot.RunFor(seconds);
    return pilot.Summary();
}

}  // namespace Vantorel::Debug
