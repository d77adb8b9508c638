// Difficulty steps up and down with the score; the police waits, then chases the car from behind,
// never falls more than `maxPoliceDistance` behind, follows lane changes after a delay and is
// slowed when the car changes lane to the left or shifts down.
#include <algorithm>
#include <cstdint>

#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "run/Approach.h"
#include "run/LogText.h"
#include "run/RacingCoreGame.h"
#include "tween/Tweens.h"

namespace Vantorel::RacingPrototype {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

namespace {
// The police can touch the car only this close behind it.
constexpr float kPoliceContactDistance = 10.0f;
}  // namespace

// Copies the level's templates into the two lists that SpawnNPCGroup draws from; groups already on
// the road stay. An index outside the list is still stored, but both lists become empty and no new
// traffic is placed.
void RacingCoreGame::SelectDifficulty(int index) {
    currentDifficultyIndex = index;
    if (index < 0 || index >= static_cast<int>(difficulties.size())) {
        NPCVehicles.clear();
        currentPoliceBarriers.clear();
        return;
    }
    const Difficulty& level = difficulties[static_cast<std::size_t>(index)];
    NPCVehicles = level.vehicleGroup;
    currentPoliceBarriers = level.policeBarriers;
}

// One level at a time, at the first score step more than the interval after the last decision;
// up to the top, then down to the lower limit and up again.
void RacingCoreGame::AdjustDifficulty() {
    const GameConfig& config = Cfg();
    const int score = GetScore();
    // The subtraction is done in 64 bits so that it cannot overflow an int. The comparison is
    // strict: with an interval of 100 and a last decision at 0, a score of 100 changes nothing and
    // 101 does.
    if (static_cast<std::int64_t>(score) - lastDifficultyChangeScore <= config.difficultyChangeInterval)
        return;
    const int top = static_cast<int>(difficulties.size()) - 1;
    // std::clamp needs an upper bound not below the lower one, and top is -1 when there are no
    // levels. With five levels and a limit of 2, the level runs 0, 1, 2, 3, 4, 3, 2, 3 and so on.
    const int lowerLimit = std::clamp(config.difficultyFluctuationLowerLimit, 0, std::max(top, 0));
    if (isDifficultyIncreasing) {
        if (currentDifficultyIndex < top) {
            SelectDifficulty(currentDifficultyIndex + 1);
            // The direction turns on arrival, so the next decision already steps down and does not
            // spend an interval at the top.
            if (currentDifficultyIndex == top) isDifficultyIncreasing = false;
        }
    } else if (currentDifficultyIndex > lowerLimit) {
        SelectDifficulty(currentDifficultyIndex - 1);
        if (currentDifficultyIndex == lowerLimit) isDifficultyIncreasing = true;
    }
    // Recorded even when the level stayed the same, so the next decision is again a full interval
    // away.
    lastDifficultyChangeScore = score;
}

// Parks the police behind the car, which is towards +x, and waits. Until isPoliceStarted is set,
// MovePoliceVehicle only updates the distance limit and leaves the police where it stands.
Engine::Routine RacingCoreGame::StartPolice() {
    isPoliceWaiting = true;
    isPoliceStarted = false;
    if (Engine::Rigidbody* body = policeRigidbody.Get()) body->velocity = Vector3(0.0f);
    const Vector3 car = CarPosition();
    policeMaxPosition = Vector3(car.x + Cfg().maxPoliceDistance, 0.0f, car.z);
    if (SceneObject* police = policeVehicle.Get()) police->transform().SetPosition(policeMaxPosition);
    co_await Engine::WaitForSeconds{Cfg().timeBeforePoliceStarts};
    // There is no suspension from here to the end, so MovePoliceVehicle never sees the police
    // started without its final velocity.
    isPoliceStarted = true;
    isFirstPoliceStart = true;
    finalPoliceVelocity = Vector3(-Cfg().policeFinalSpeed, 0.0f, 0.0f);
    isPoliceWaiting = false;
}

void RacingCoreGame::MovePoliceVehicle() {
    SceneObject* police = policeVehicle.Get();
    Engine::Rigidbody* body = policeRigidbody.Get();
    if (!police) return;
    const GameConfig& config = Cfg();
    const Vector3 car = CarPosition();
    const Vector3 policePosition = police->transform().position();
    // Keeps the police's own z, so that pulling it forward to the limit does not undo a lane
    // change.
    policeMaxPosition = Vector3(car.x + config.maxPoliceDistance, 0.0f, policePosition.z);
    if (!isPoliceStarted || !body) return;
    // The starting speed is set once; from then on the velocity is only blended towards
    // finalPoliceVelocity.
    if (isFirstPoliceStart) {
        body->velocity = Vector3(-config.policeStartingSpeed, 0.0f, 0.0f);
        isFirstPoliceStart = false;
    }
    const float fraction = ApproachFraction(config.policeAccelerationSpeed, scene().time().deltaTime);
    body->velocity = Engine::Lerp(body->velocity, finalPoliceVelocity, fraction);
    // Positive while the police is behind: police at -70 and car at -100 give 30.
    const float gap = policePosition.x - car.x;
    if (gap > config.maxPoliceDistance) police->transform().SetPosition(policeMaxPosition);
    if (Engine::BoxCollider* collider = policeCollider.Get()) {
        // The collider is off beyond the contact distance and on within it. At exactly that
        // distance it keeps its state.
        if (gap > kPoliceContactDistance) collider->SetEnabled(false);
        if (gap < kPoliceContactDistance) collider->SetEnabled(true);
    }
}

void RacingCoreGame::MovePoliceToLane() {
    Console::Info("police is changing lane");
    SceneObject* police = policeVehicle.Get();
    SceneObject* lane = LaneMarker(currentLane);
    if (!police || !lane) return;
    const float duration = FiniteOr(currentLaneChangeSpeed * scene().time().deltaTime, 0.0f);
    Engine::TweenPositionZ(*police, lane->transform().position().z, std::max(duration, 0.0f))
        .SetSnapping(false);
}

// Takes a share off the forward velocity and zeroes the other axes: 25 percent turns -40 into -30.
// The loss is temporary, since MovePoliceVehicle blends the velocity back towards the final one.
void RacingCoreGame::SlowDownPolice(float percentage) {
    Engine::Rigidbody* body = policeRigidbody.Get();
    if (!body) return;
    Console::Info(Joined("Police's Velocity: ", VectorText(body->velocity)));
    const float vx = body->velocity.x;
    body->velocity = Vector3(vx - vx * percentage / 100.0f, 0.0f, 0.0f);
    Console::Info(Joined("Police's Velocity: ", VectorText(body->velocity)));
}

// Clears only the velocity. While isPoliceStarted stays set, the next MovePoliceVehicle speeds the
// police up again.
void RacingCoreGame::StopPoliceVehicle() {
    if (Engine::Rigidbody* body = policeRigidbody.Get()) body->velocity = Vector3(0.0f);
}

}  // namespace Vantorel::RacingPrototype
