/*
 * A scene is driven frame by frame with chosen frame times, and a counting component shows how
 * many fixed steps and updates each frame produced. Scaled frame time gathers until it covers a
 * fixed step, 0.02 seconds unless a test sets another, while Update runs once per frame
 * regardless. Work posted to the scene waits for the next frame, and a frame can also wait for
 * answers promised by other threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Scene.h"

using namespace Engine;

namespace {
class Counter : public ComponentOf<Counter> {
public:
    int fixed = 0;
    int frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};
}  // namespace

TEST(FrameLoop, FixedStepsByAccumulator) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;
    };
    // Time left over carries into the next frame: 0.05 pays for two steps and leaves 0.01, so the
    // next frame makes three. The counts are exact, so rounding in the sums must not cost a step.
    const Case cases[] = {
        {0.02f, 10, 10},         // one step per frame
        {0.01f, 10, 5},          // one step every other frame
        {0.05f, 4, 10},          // 2.5 steps per frame, accumulated
        {1.0f / 60.0f, 60, 50},  // a second at 60 fps: 50 steps
    };
    for (const Case& c : cases) {
        // A new scene per case starts with no leftover time from the one before.
        Scene scene;
        Counter& counter = scene.CreateObject("c").AddComponent<Counter>();
        scene.RunFrames(c.frames, c.frame);
        EXPECT_EQ(counter.fixed, c.expectedSteps) << "frame " << c.frame;
        EXPECT_EQ(counter.frames, c.frames);
    }
}

TEST(FrameLoop, TimeAndSettableStep) {
    Scene scene;
    scene.time().fixedDeltaTime = 0.01f;
    Counter& counter = scene.CreateObject("c").AddComponent<Counter>();
    scene.RunFrames(10, 0.02f);
    // Ten frames of 0.02 make 0.2 seconds, which is 20 steps of 0.01.
    EXPECT_EQ(counter.fixed, 20);
    EXPECT_NEAR(scene.time().time, 0.2, 1e-6);
    EXPECT_EQ(scene.time().frameCount, 10);
    EXPECT_FLOAT_EQ(scene.time().deltaTime, 0.02f);
}

TEST(FrameLoop, LongAndBadFramesAreBounded) {
    Scene scene;
    Counter& counter = scene.CreateObject("c").AddComponent<Counter>();
    scene.Tick(10.0f);  // a stall: cut to the maximum frame time
    // Uncut, ten seconds would take 500 steps; 17 steps cover 0.34 seconds.
    EXPECT_LE(counter.fixed, 17);
    scene.Tick(-1.0f);
    scene.Tick(std::numeric_limits<float>::quiet_NaN());
    // Negative and NaN frames still count as frames and run Update. A NaN added to the clock would
    // stay there for good, hence the check below.
    EXPECT_EQ(counter.frames, 3);
    EXPECT_FALSE(std::isnan(scene.time().time));
}

TEST(FrameLoop, PostedWorkRunsOnNextFrame) {
    Scene scene;
    int ran = 0;
    scene.Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    scene.Tick(0.02f);
    EXPECT_EQ(ran, 1);
    scene.Tick(0.02f);
    EXPECT_EQ(ran, 1);
}

TEST(FrameLoop, AStoppedTimeScaleHaltsTheSimulationButNotTheClock) {
    struct Case {
        float scale;
        int expectedSteps;
        float expectedDelta;
    };
    const Case cases[] = {
        {1.0f, 10, 0.02f},
        {0.5f, 5, 0.01f},
        {0.0f, 0, 0.0f},
        {-1.0f, 0, 0.0f},  // below zero reads as stopped
        {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f},
    };
    for (const Case& c : cases) {
        Scene scene;
        Counter& counter = scene.CreateObject("c").AddComponent<Counter>();
        // At half scale ten frames give 0.1 simulated seconds, so five steps.
        scene.time().timeScale = c.scale;
        scene.RunFrames(10, 0.02f);
        EXPECT_EQ(counter.fixed, c.expectedSteps) << c.scale;
        EXPECT_EQ(counter.frames, 10) << "Update runs on";
        EXPECT_FLOAT_EQ(scene.time().deltaTime, c.expectedDelta) << c.scale;
        EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime, 0.02f);
        EXPECT_NEAR(scene.time().time, 0.2, 1e-6) << "routines, delayed calls and tweens keep the clock";
    }
}

TEST(FrameLoop, AFrameWaitsForPromisedAnswersFromOtherThreadsOnlyWhenAsked) {
    Engine::Scene scene;
    std::vector<int> answers;
    auto promised = scene.mainThread().Promise();
    // The worker resets its own copy, which is why the lambda is mutable. The handle outside stays
    // held during the Tick, so the posted answer is what ends the wait.
    std::thread worker([promised, &answers, &scene]() mutable {
        promised->Post([&answers] { answers.push_back(1); });
        promised.reset();
        scene.mainThread().Promise();  // dropped at once: counts as kept
    });
    scene.Tick(0.02f);  // waits for the answer promised before it
    EXPECT_EQ(answers, std::vector<int>{1});
    // The worker refers to scene and answers, so it must finish before they go out of scope.
    worker.join();

    scene.SetAwaitPromisedAnswers(false);
    auto unanswered = scene.mainThread().Promise();
    // The answer is posted by this same thread further down, so a frame that waited here would
    // never return.
    scene.Tick(0.02f);  // a real-time frame does not wait
    unanswered->Post([&answers] { answers.push_back(2); });
    scene.Tick(0.02f);
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
}
