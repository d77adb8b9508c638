#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"

namespace Engine {
class Scene;
class BoxCollider;
}  // namespace Engine

namespace Vantorel::Common {
class GameController;
}

namespace Vantorel::RacingPrototype {
class RacingCoreGame;
}

namespace Vantorel::Debug {

// What an autopilot session did. Frame times are measured on the wall clock; everything else
// follows from the seed.
struct AutopilotSummary {
    int runs = 0;
    int bestScore = 0;
    long long totalScore = 0;
    long long coins = 0;
    double distance = 0.0;  // world units driven forward
    int crashes = 0;
    long long frames = 0;
    double medianFrameMs = 0.0;
    double worstFrameMs = 0.0;
    double p99FrameMs = 0.0;

    // One line: "runs 3, best score 1520, total score 2810, coins 44, distance 5120.5, crashes 3,
    // frames 3600, frame ms median 0.081 worst 0.402".
    std::string ToText() const;
};

// Plays the racing game through the inputs a player has: it presses the main menu's play button,
// swipes up to start and to shift up when its lane is clear, swipes left or right to the lane
// with the most room when something is ahead, swipes down when every lane is blocked, and
// restarts from the fail window after each crash.
//
//   Autopilot pilot(scene);          // a started scene with its GameController
//   pilot.RunFor(600.0f);            // ten minutes of game time at 60 frames per second
//   std::puts(pilot.Summary().ToText().c_str());
class Autopilot {
public:
    explicit Autopilot(Engine::Scene& scene, float frameTime = 1.0f / 60.0f);

    // Decides and feeds this frame's input, then ticks the scene once.
    void Step();
    void RunFor(float seconds);
    // Frame times are kept for the summary; a long session may drop them to save memory.
    void KeepFrameTimes(bool keep) { keepFrameTimes_ = keep; }
    AutopilotSummary Summary() const;
    // The last frame's duration in milliseconds (wall clock).
    double LastFrameMs() const { return lastFrameMs_; }

private:
    enum class Gesture { None, Up, Down, Left, Right };
    struct LaneView {
        float gap = 1e9f;            // free road ahead of the car's nose
        float timeToReach = 1e9f;    // seconds until the car reaches what stands there
        bool blockedBeside = false;  // something next to the car in this lane
    };

    void Decide();
    Gesture DriveDecision();
    void LookAhead(float carSpeed);
    void FeedGesture();
    void Observe();

    Engine::Scene* scene_;
    float frameTime_;
    Common::GameController* controller_ = nullptr;
    RacingPrototype::RacingCoreGame* game_ = nullptr;

    // A gesture is a press in one frame and a release in the next.
    Gesture pending_ = Gesture::None;
    bool pressed_ = false;
    int cooldownFrames_ = 0;
    int menuWaitFrames_ = 0;

    std::vector<LaneView> lanes_;
    std::vector<Engine::BoxCollider*> scratch_;

    // Bookkeeping of the session.
    AutopilotSummary summary_;
    bool wasOnRoad_ = false;
    bool wasRunning_ = false;
    bool wasFailWaiting_ = false;
    float lastCarX_ = 0.0f;
    bool keepFrameTimes_ = true;
    std::vector<float> frameMs_;
    double lastFrameMs_ = 0.0;
    double worstMs_ = 0.0;
};

// The headless session behind `racer --headless --autopilot --seconds N --seed S`: seeds the
// random source, plays N seconds of game time from the main menu and returns the summary.
AutopilotSummary RunAutopilotSession(Engine::Scene& scene, float seconds, std::uint64_t seed);

}  // namespace Vantorel::Debug
