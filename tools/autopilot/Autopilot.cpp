#include "autopilot/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "actors/AvatarCollision.h"
#include "ads/AdvertisementModule.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "input/Input.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "run/RacingCoreGame.h"
#include "services/Services.h"
#include "session/GameStartUp.h"
#include "ui/EventSystem.h"

namespace Tools {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using Racing::RacingCoreGame;

namespace {

constexpr float kCarHalfLength = 2.1f;
constexpr float kCarHalfWidth = 0.95f;
constexpr float kLaneMargin = 0.35f;  // room kept beside the car when judging a lane
constexpr float kSwipePixels = 160.0f;
constexpr int kFramesBetweenGestures = 3;
constexpr int kFramesAfterMenuClick = 45;

constexpr const char* kPlayButton = "PlayButton";
constexpr const char* kAdCloseButton = "TestAdCloseButton";
constexpr const char* kRestartButton = "RestartButton";
constexpr const char* kPauseButton = "PauseButton";
constexpr const char* kPauseQuitButton = "PauseQuitButton";

// Pickups the pilot may steer for: this far ahead of its nose, no nearer and no further.
constexpr float kPickupNearest = 12.0f;
constexpr float kPickupFurthest = 90.0f;
// A lower step than the top that the pilot may keep to: one below, two below at a low skill.
constexpr float kTwoBelowShare = 0.5f;
// The pilot's dice follow the session's seed without repeating the game's own numbers.
constexpr std::uint64_t kDiceSalt = 0x5EED5EED2C0FFEEull;

}  // namespace

std::string AutopilotSummary::ToText() const {
    return fmt::format(
        "runs {}, best score {}, total score {}, coins {}, distance {:.1f}, crashes {}, frames {}, frame ms "
        "median "
        "{:.3f} worst {:.3f}",
        runs, bestScore, totalScore, coins, distance, crashes, frames, medianFrameMs, worstFrameMs);
}

Autopilot::Autopilot(Engine::Scene& scene, float frameTime, AutopilotSkill skill, std::uint64_t seed)
    : scene_(&scene), frameTime_(frameTime), skill_(skill), dice_(seed ^ kDiceSalt) {
    lanes_.reserve(8);
    scratch_.reserve(32);
    runs_.reserve(256);
    const float frame = frameTime_ > 0.0f ? frameTime_ : 1.0f / 60.0f;
    reactionFrames_ = static_cast<int>(std::lround(skill_.ReactionSeconds() / frame));
}

void Autopilot::RunFor(float seconds) {
    const auto frames = static_cast<long long>(std::llround(static_cast<double>(seconds) / frameTime_));
    for (long long i = 0; i < frames; ++i) Step();
}

void Autopilot::Step() {
    Decide();
    const auto start = std::chrono::steady_clock::now();
    scene_->Tick(frameTime_);
    const auto end = std::chrono::steady_clock::now();
    lastFrameMs_ = std::chrono::duration<double, std::milli>(end - start).count();
    worstMs_ = std::max(worstMs_, lastFrameMs_);
    if (keepFrameTimes_) frameTimes_.Add(lastFrameMs_);
    summary_.frames += 1;
    Observe();
}

void Autopilot::Decide() {
    // The pilot plays the scene from outside, as a player would: it finds what it watches by type.
    if (!startUp_) startUp_ = scene_->FindComponent<Framework::GameStartUp>(true);
    if (!ads_) ads_ = scene_->FindComponent<Framework::AdvertisementModule>(true);
    if (!game_) game_ = scene_->FindComponent<Racing::RacingCoreGame>(true);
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
    if (!startUp_ || !game_ || !startUp_->HasStarted()) return;
    // An ad stops the game while it covers the screen: close it as a player would, once it can be.
    if (ads_ && ads_->IsAdCoveringScreen()) {
        scene_->eventSystem().ClickButtonNamed(kAdCloseButton);
        return;
    }

    const bool onRoad = game_->object().activeInHierarchy();
    if (!onRoad) {
        if (!game_->IsFailing() && UseMenus()) menuWaitFrames_ = kFramesAfterMenuClick;
        return;
    }
    if (quitting_) {
        // The run reached the time limit: pause, then quit from the pause window.
        if (scene_->eventSystem().ClickButtonNamed(kPauseButton)) menuWaitFrames_ = kFramesAfterMenuClick;
        return;
    }
    Gesture gesture = Gesture::None;
    if (game_->isGamePaused) {
        if (!game_->IsFailing()) gesture = Gesture::Up;
    } else {
        Situation now = Situation::Calm;
        const Gesture wanted = DriveDecision(now);
        // Something new on the road is acted on only after the reaction time; a threat or a
        // chance may be misjudged, once for as long as it lasts.
        if (now != situation_) {
            situation_ = now;
            situationFrames_ = 0;
            misjudging_ = now != Situation::Calm && dice_.Chance(skill_.MisjudgeChance());
        }
        if (situationFrames_ < reactionFrames_) {
            ++situationFrames_;
            return;
        }
        gesture = wanted;
        if (gesture == Gesture::Down) PickCruiseStep();
    }
    if (gesture == Gesture::None) return;
    input.PointerDown(center);
    pressed_ = true;
    pending_ = gesture;
}

// Off the road, clicked like a player would: restart from the fail window, quit from the pause
// window (after a run hit the time limit), play from the main menu.
bool Autopilot::UseMenus() {
    Engine::EventSystem& events = scene_->eventSystem();
    return events.ClickButtonNamed(kRestartButton) || events.ClickButtonNamed(kPauseQuitButton) ||
           events.ClickButtonNamed(kPlayButton);
}

// For every lane: how much free road lies ahead of the car's nose, how soon the car would reach
// what stands there at the speeds of both, and whether something is beside the car (a lane
// change into it would hit it). `timeAhead` leaves out what is beside the car: the room a pilot
// who misjudges the gap beside it believes there is.
void Autopilot::LookAhead(float carSpeed) {
    const std::size_t laneCount = game_->parts.lanes.size();
    lanes_.assign(laneCount, LaneView{});
    const Vector3 car = game_->CarPosition();
    const float nose = car.x - kCarHalfLength;
    const float tail = car.x + kCarHalfLength;
    for (const auto& groupRef : game_->Road().Groups()) {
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
                const SceneObject* marker = game_->parts.lanes[lane].Get();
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
                    view.timeAhead = std::min(view.timeAhead, gap / closing);
                }
            }
        }
    }
}

// Times in seconds until the car would reach what is ahead of it.
namespace {
constexpr float kReactTime = 1.4f;      // something closer in time than this: get out of its lane
constexpr float kCrossTime = 0.35f;     // a lane crossed on the way needs this much room
constexpr float kBrakeTime = 0.6f;      // no way out and this close: shift down
constexpr float kClearTime = 2.6f;      // this much room: shift up
constexpr float kPoliceNear = 10.0f;    // the police this close behind: shift up
constexpr float kStandingSpeed = 0.5f;  // slower than this the car counts as standing
}  // namespace

// A lane is reachable when nothing stands beside the car in it or in the lanes on the way, and
// the lanes on the way leave room to cross them. A misjudging pilot takes that for granted.
bool Autopilot::Reachable(int lane, int target) const {
    if (misjudging_) return true;
    const int step = target > lane ? 1 : -1;
    for (int l = lane + step;; l += step) {
        const LaneView& view = lanes_[static_cast<std::size_t>(l)];
        if (view.blockedBeside) return false;
        if (l == target) return true;
        if (view.timeToReach < kCrossTime) return false;
    }
}

int Autopilot::LaneOf(float z) const {
    int best = -1;
    float bestDistance = 1e9f;
    for (std::size_t lane = 0; lane < game_->parts.lanes.size(); ++lane) {
        const SceneObject* marker = game_->parts.lanes[lane].Get();
        if (!marker) continue;
        const float distance = std::fabs(marker->transform().position().z - z);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(lane);
        }
    }
    return best;
}

Autopilot::Gesture Autopilot::DriveDecision(Situation& situation) {
    situation = Situation::Calm;
    const Engine::Rigidbody* body = game_->parts.avatarRigidbody.Get();
    const float speed = body ? std::max(0.0f, -body->velocity.x) : 0.0f;
    LookAhead(speed);
    const int laneCount = static_cast<int>(lanes_.size());
    if (laneCount == 0) return Gesture::None;
    const int steps = static_cast<int>(game_->Cfg().straightMovementSpeeds.size());
    const int lane = std::clamp(game_->Lanes().Lane(), 0, laneCount - 1);
    const float here = lanes_[static_cast<std::size_t>(lane)].timeToReach;
    // Stopped on a step that stands still (the first, on some configurations): lanes change only
    // while the car moves, so it waits until the road ahead leaves room to react at the next
    // step, then shifts up.
    const std::vector<float>& speeds = game_->Cfg().straightMovementSpeeds;
    const int stepIndex = game_->Lanes().Step();
    if (speed < kStandingSpeed && stepIndex >= 0 && stepIndex < steps - 1 &&
        speeds[static_cast<std::size_t>(stepIndex)] <= 0.0f) {
        const float room = lanes_[static_cast<std::size_t>(lane)].gap;
        return room > speeds[static_cast<std::size_t>(stepIndex) + 1] * kReactTime ? Gesture::Up
                                                                                   : Gesture::None;
    }
    if (here < kReactTime) {
        situation = Situation::Threat;
        return Evade(lane, laneCount);
    }
    if (game_->Lanes().IsChangingLane()) return Gesture::None;
    if (const Gesture toPickup = SteerForPickup(lane, laneCount); toPickup != Gesture::None) {
        situation = Situation::Chance;
        return toPickup;
    }
    if (game_->Lanes().Step() >= steps - 1) return Gesture::None;
    const SceneObject* police = game_->parts.policeVehicle.Get();
    const float policeGap = police ? police->transform().position().x - game_->CarPosition().x : 1e9f;
    // The police close behind: up whatever step it meant to keep. A less skilled pilot looks
    // into the mirror less and sees it only nearer.
    if (policeGap < kPoliceNear * skill_.Clamped()) return Gesture::Up;
    if (here > kClearTime && game_->Lanes().Step() < cruiseStep_) return Gesture::Up;
    return Gesture::None;
}

// Out of a lane that something blocks ahead: to the reachable lane with the most time before
// its next obstacle, else a step down when it is close.
Autopilot::Gesture Autopilot::Evade(int lane, int laneCount) {
    const auto room = [&](int l) {
        const LaneView& view = lanes_[static_cast<std::size_t>(l)];
        return misjudging_ && l != lane ? view.timeAhead : view.timeToReach;
    };
    const float here = room(lane);
    int best = lane;
    float bestTime = here;
    for (int offset : {1, -1, 2, -2}) {
        const int target = lane + offset;
        if (target < 0 || target >= laneCount || !Reachable(lane, target)) continue;
        if (room(target) > bestTime + 0.2f) {
            best = target;
            bestTime = room(target);
        }
    }
    // Higher lane indices lie to the left.
    if (best > lane) return Gesture::Left;
    if (best < lane) return Gesture::Right;
    if (here < kBrakeTime && game_->Lanes().Step() > 0) return Gesture::Down;
    return Gesture::None;
}

// With room to spare, one lane towards the nearest coin or power-up ahead, unless the pilot
// lets that one go (judged once per coin group or power-up).
Autopilot::Gesture Autopilot::SteerForPickup(int lane, int laneCount) {
    const float nose = game_->CarPosition().x - kCarHalfLength;
    SceneObject* nearestKey = nullptr;
    float nearestAhead = kPickupFurthest;
    float nearestZ = 0.0f;
    const auto consider = [&](SceneObject& key, const SceneObject& pickup) {
        const Engine::BoxCollider* box = pickup.GetComponent<Engine::BoxCollider>();
        if (!box || !box->IsActiveAndEnabled()) return;
        const float ahead = nose - pickup.transform().position().x;
        if (ahead < kPickupNearest || ahead >= nearestAhead) return;
        nearestKey = &key;
        nearestAhead = ahead;
        nearestZ = pickup.transform().position().z;
    };
    if (SceneObject* coins = game_->parts.spawnedCoins.Get()) {
        for (SceneObject* group : coins->Children()) {
            if (!group->activeInHierarchy()) continue;
            for (const SceneObject* coin : group->Children()) consider(*group, *coin);
        }
    }
    if (SceneObject* powerUps = game_->parts.spawnedPowerUps.Get()) {
        for (SceneObject* pickup : powerUps->Children())
            if (pickup->activeInHierarchy()) consider(*pickup, *pickup);
    }
    if (!nearestKey) return Gesture::None;
    if (judgedPickup_.Get() != nearestKey) {
        judgedPickup_ = nearestKey;
        goesForPickup_ = !dice_.Chance(skill_.MissPickupChance());
    }
    if (!goesForPickup_) return Gesture::None;
    const int target = LaneOf(nearestZ);
    if (target < 0 || target == lane) return Gesture::None;
    const int next = target > lane ? lane + 1 : lane - 1;
    if (next < 0 || next >= laneCount || !Reachable(lane, next)) return Gesture::None;
    const LaneView& view = lanes_[static_cast<std::size_t>(next)];
    const float room = misjudging_ ? view.timeAhead : view.timeToReach;
    if (room < kClearTime || (!misjudging_ && view.gap < nearestAhead + kCarHalfLength)) return Gesture::None;
    return next > lane ? Gesture::Left : Gesture::Right;
}

// The step the pilot shifts up to until it next slows down: the top, or at times one below
// (two below, now and then, at a low skill); never a standstill.
void Autopilot::PickCruiseStep() {
    const int steps = game_ ? static_cast<int>(game_->Cfg().straightMovementSpeeds.size()) : 0;
    const int top = steps - 1;
    if (top <= 0) {
        cruiseStep_ = std::max(top, 0);
        return;
    }
    int below = 0;
    if (!dice_.Chance(skill_.TopStepChance())) {
        const float lack = 1.0f - skill_.Clamped();
        below = dice_.Chance(kTwoBelowShare * lack * lack) ? 2 : 1;
    }
    const float firstSpeed = game_->Cfg().straightMovementSpeeds.front();
    const int lowest = firstSpeed > 0.0f ? 0 : 1;
    cruiseStep_ = std::max(top - below, std::min(lowest, top));
}

void Autopilot::Observe() {
    if (!game_) return;
    const bool onRoad = game_->object().activeInHierarchy();
    const bool running = onRoad && !game_->isGamePaused;
    const float carX = game_->CarPosition().x;
    if (running && wasRunning_) summary_.distance += std::max(0.0f, lastCarX_ - carX);
    lastCarX_ = carX;
    // The road comes back for every run: from the menu and at every restart.
    if (onRoad && !wasOnRoad_) {
        summary_.runs += 1;
        runOpen_ = true;
        runSeconds_ = 0.0;
        quitting_ = false;
        PickCruiseStep();
    }
    if (running && runOpen_) runSeconds_ += frameTime_;
    if (game_->IsFailing() && !wasFailWaiting_) {
        summary_.crashes += 1;
        const int score = game_->GetScore();
        summary_.bestScore = std::max(summary_.bestScore, score);
        summary_.totalScore += score;
        summary_.coins += game_->GetCoinsEarnedInThisSession();
        if (runOpen_) {
            RunEnd end = RunEnd::Traffic;
            const Racing::AvatarCollision* collision = game_->parts.avatarCollision.Get();
            if (const SceneObject* hit = collision ? collision->colliderVehicle.Get() : nullptr) {
                if (hit->CompareTag("Police")) end = RunEnd::Police;
                if (hit->CompareTag("PoliceBarrier")) end = RunEnd::Barrier;
            }
            EndRun(end);
        }
    }
    if (runOpen_ && runTimeLimit_ > 0.0f && runSeconds_ >= static_cast<double>(runTimeLimit_)) {
        EndRun(RunEnd::TimeLimit);
        quitting_ = true;
    }
    wasOnRoad_ = onRoad;
    wasRunning_ = running;
    wasFailWaiting_ = game_->IsFailing();
}

void Autopilot::EndRun(RunEnd end) {
    runOpen_ = false;
    runs_.push_back(RunRecord{runSeconds_, game_ ? game_->GetScore() : 0, end});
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
    summary.medianFrameMs = frameTimes_.Percentile(0.5);
    summary.p99FrameMs = frameTimes_.Percentile(0.99);
    summary.worstFrameMs = worstMs_;
    return summary;
}

AutopilotSummary RunAutopilotSession(Engine::Scene& scene, float seconds, std::uint64_t seed,
                                     AutopilotSkill skill) {
    scene.random().Seed(seed);
    Autopilot pilot(scene, 1.0f / 60.0f, skill, seed);
    pilot.RunFor(seconds);
    return pilot.Summary();
}

std::vector<RunRecord> PlayAutopilotRuns(Engine::Scene& scene, int runs, AutopilotSkill skill,
                                         std::uint64_t seed, float runTimeLimit) {
    constexpr float kFrame = 1.0f / 60.0f;
    scene.random().Seed(seed);
    Autopilot pilot(scene, kFrame, skill, seed);
    pilot.KeepFrameTimes(false);
    pilot.SetRunTimeLimit(runTimeLimit);
    // Room for every run to reach the limit (or ten minutes without one) and to go through the
    // menus; a game that stops offering runs ends the session there.
    const double perRun = (runTimeLimit > 0.0f ? runTimeLimit : 600.0f) + 30.0f;
    const auto budget = static_cast<long long>(std::max(runs, 0) * perRun / kFrame);
    const auto wanted = static_cast<std::size_t>(std::max(runs, 0));
    for (long long frame = 0; frame < budget && pilot.Runs().size() < wanted; ++frame) pilot.Step();
    std::vector<RunRecord> records = pilot.Runs();
    if (records.size() > wanted) records.resize(wanted);
    return records;
}

}  // namespace Tools
