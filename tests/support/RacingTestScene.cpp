/*
 * Builds a complete game on an in-memory store for each test, then drives it with simulated clicks
 * and swipes. SetUp must run first, as the helpers use raw pointers into the game it owns. The run
 * helpers build on each other: menu to paused run, to moving, to top speed.
 */
#include "support/RacingTestScene.h"

#include <cmath>

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"

namespace RacingTest {

using Engine::SceneObject;

struct RacingScene::Game {
    Engine::MemoryStore store;
    // Built from the store, so it must be declared after it; it is then also destroyed first.
    Racing::Game game{store};
};

RacingScene::RacingScene() = default;
RacingScene::~RacingScene() = default;

void RacingScene::SetUp() {
    Engine::Console::SetStderrEnabled(false);
    built = std::make_unique<Game>();
    // Seeded before Start, so random draws during start-up repeat from run to run.
    built->game.scene().random().Seed(11);
    ASSERT_TRUE(built->game.Start());
    scene = &built->game.scene();
    parts = &built->game.parts();
    game = built->game.parts().racing.coreGame;
    hud = built->game.parts().racing.hud;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(hud, nullptr);
}

void RacingScene::TearDown() {
    built.reset();
    Engine::Console::SetStderrEnabled(true);
}

void RacingScene::Gesture(Engine::Vector2 delta) {
    const Engine::Vector2 center(270.0f, 480.0f);
    scene->input().PointerDown(center);
    Frames(1);
    scene->input().PointerUp(center + delta);
    Frames(1);
}

void RacingScene::StartRun() {
    Seconds(2.0f);  // the main menu plays in
    ASSERT_TRUE(scene->eventSystem().ClickButtonNamed("PlayButton"));
    ASSERT_TRUE(FramesUntil([&] { return game->object().activeSelf() && IsOpen(hud); }, 600));
    ASSERT_TRUE(game->isGamePaused);
}

void RacingScene::StartDriving() {
    StartRun();
    SwipeUp();
    ASSERT_FALSE(game->isGamePaused);
}

void RacingScene::DriveAtTopSpeed() {
    StartDriving();
    const int steps = static_cast<int>(Config().straightMovementSpeeds.size());
    // Starts at 1 because the swipe in StartDriving leaves the step at 0: with 4 speeds, three
    // more swipes reach step 3.
    for (int i = 1; i < steps; ++i) SwipeUp();
    ASSERT_EQ(game->Lanes().Step(), steps - 1);
    Seconds(1.5f);
}

SceneObject& RacingScene::PlaceTrafficAhead(float ahead) {
    const float carZ = Car().z;
    SceneObject* chosen = nullptr;
    for (const auto& level : game->parts.difficulties)
        for (const auto& groupTemplate : level.vehicleGroup)
            if (!chosen &&
                std::fabs(groupTemplate->GetChild(0)->transform().localPosition().z - carZ) < 0.01f)
                chosen = groupTemplate.Get();
    EXPECT_NE(chosen, nullptr) << "no traffic group has its front car in the lane at z " << carZ;
    SceneObject& attach = scene->CreateObject("TestAttachPoint");
    // Forward is towards negative x. Subtracting the front car's own offset measures the distance
    // to that car, not the group's origin: car at 0, ahead 30, offset -2 gives -28.
    attach.transform().SetPosition(
        {Car().x - ahead - chosen->GetChild(0)->transform().localPosition().x, 0.0f, 0.0f});
    return game->PlaceTrafficGroup(*chosen, attach);
}

}  // namespace RacingTest
