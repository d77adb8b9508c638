#pragma once
// The whole game scene, headless, for the racing scenario suites: start-up has run and the main
// menu is open. Helpers drive it the way a player does (menu clicks, swipes, keys) and read
// what a player would see.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Random.h"
#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "hud/CoreGameScreen.h"
#include "physics/Rigidbody.h"
#include "run/RacingCoreGame.h"
#include "scene/GameScene.h"
#include "windows/SessionScreens.h"

namespace RacingTest {

using Racing::GameConfig;
using Racing::RacingCoreGame;

inline constexpr float kFrame = 1.0f / 60.0f;

class RacingScene : public ::testing::Test {
protected:
    RacingScene();
    ~RacingScene() override;
    void SetUp() override;
    void TearDown() override;

    void Frames(int count) { scene->RunFrames(count, kFrame); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // A pointer gesture across the middle of the screen: press in one frame, release in the next.
    void Gesture(Engine::Vector2 delta);
    void SwipeUp() { Gesture({0.0f, 150.0f}); }
    void SwipeDown() { Gesture({0.0f, -150.0f}); }
    void SwipeLeft() { Gesture({-150.0f, 0.0f}); }
    void SwipeRight() { Gesture({150.0f, 0.0f}); }
    // The main menu's play button; returns once the run waits for its first upward swipe.
    void StartRun();
    // A run that has begun to move: StartRun, then an upward swipe.
    void StartDriving();
    // A run at the top speed step, where the car outruns the police.
    void DriveAtTopSpeed();
    // Runs frames until the condition holds (at most `maxFrames`); false if it never did.
    template <class Condition>
    bool FramesUntil(Condition condition, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }
    // A traffic group of the first difficulty level placed `ahead` units in front of the car, in
    // the car's lane, through the run controller's own placement.
    Engine::SceneObject& PlaceTrafficAhead(float ahead);

    Engine::Vector3 Car() const { return game->CarPosition(); }
    float CarVelocityX() const { return game->parts.avatarRigidbody->velocity.x; }
    Engine::Rigidbody& PoliceBody() const {
        return *game->parts.policeVehicle->GetComponent<Engine::Rigidbody>();
    }
    float PoliceGap() const { return game->parts.policeVehicle->transform().position().x - Car().x; }
    bool IsOpen(const Framework::AnimatedWindow* window) const {
        return window && window->object().activeInHierarchy();
    }
    GameConfig& Config() { return *game->TunedConfig(); }

    struct Game;
    std::unique_ptr<Game> built;
    Engine::Scene* scene = nullptr;
    Racing::GameSceneParts* parts = nullptr;
    RacingCoreGame* game = nullptr;
    Racing::CoreGameScreen* hud = nullptr;
};

}  // namespace RacingTest
