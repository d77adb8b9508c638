#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/AutopilotSkill.h"
#include "autopilot/FrameTimeHistogram.h"
#include "autopilot/RunLengthReport.h"
#include "core/Math.h"
#include "core/Ref.h"

namespace Engine {
class Scene;
class SceneObject;
class BoxCollider;
}  // namespace Engine

namespace Framework {
class AdvertisementModule;
class GameStartUp;
}  // namespace Framework

namespace Racing {
class RacingCoreGame;
}

namespace Tools {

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
// with the most room when something is ahead (and, with room to spare, towards a coin group or a
// power-up), swipes down when every lane is blocked, and restarts from the fail window after
// each crash. Its skill (1 unless set) sets how late it reacts and how often it errs.
//
//   Autopilot pilot(scene);          // a started scene with its start-up
//   pilot.RunFor(600.0f);            // ten minutes of game time at 60 frames per second
//   std::puts(pilot.Summary().ToText().c_str());
class Autopilot {
public:
    explicit Autopilot(Engine::Scene& scene, float frameTime = 1.0f / 60.0f, AutopilotSkill skill = {},
                       std::uint64_t seed = 1);

    // Decides and feeds this frame's input, then ticks the scene once.
    void Step();
    void RunFor(float seconds);
    // Frame times are kept for the summary; a long session may drop them to save memory.
    void KeepFrameTimes(bool keep) { keepFrameTimes_ = keep; }
    // A run that lasts this many game seconds is ended by the pilot: it pauses and quits to the
    // main menu, and the run counts as ended by the time limit. 0 (the default): no limit.
    void SetRunTimeLimit(float seconds) { runTimeLimit_ = seconds; }
    AutopilotSummary Summary() const;
    // Every run that has ended, in order.
    const std::vector<RunRecord>& Runs() const { return runs_; }
    // The last frame's duration in milliseconds (wall clock).
    double LastFrameMs() const { return lastFrameMs_; }

private:
    enum class Gesture { None, Up, Down, Left, Right };
    // What the pilot is reacting to; a new situation is acted on after the reaction time.
    enum class Situation { Calm, Threat, Chance };
    struct LaneView {
        float gap = 1e9f;            // free road ahead of the car's nose
        float timeToReach = 1e9f;    // seconds until the car reaches what stands there
        float timeAhead = 1e9f;      // the same, leaving out what is beside the car
        bool blockedBeside = false;  // something next to the car in this lane
    };

    void Decide();
    bool UseMenus();
    Gesture DriveDecision(Situation& situation);
    Gesture Evade(int lane, int laneCount);
    Gesture SteerForPickup(int lane, int laneCount);
    void LookAhead(float carSpeed);
    bool Reachable(int lane, int target) const;
    int LaneOf(float z) const;
    void PickCruiseStep();
    void Observe();
    void EndRun(RunEnd end);

    Engine::Scene* scene_;
    float frameTime_;
    Framework::GameStartUp* startUp_ = nullptr;
    Framework::AdvertisementModule* ads_ = nullptr;
    Racing::RacingCoreGame* game_ = nullptr;

    // The pilot's nature and its own dice.
    AutopilotSkill skill_;
    PilotDice dice_;
    int reactionFrames_ = 0;
    Situation situation_ = Situation::Calm;
    int situationFrames_ = 0;
    bool misjudging_ = false;
    int cruiseStep_ = 1 << 20;  // the step it shifts up to; the top unless it keeps below
    Engine::Ref<Engine::SceneObject> judgedPickup_;
    bool goesForPickup_ = false;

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
    FrameTimeHistogram frameTimes_;  // a fixed size however long the session
    double lastFrameMs_ = 0.0;
    double worstMs_ = 0.0;

    // The run on the road: its game time while running, and whether it is still to be recorded.
    float runTimeLimit_ = 0.0f;
    bool runOpen_ = false;
    double runSeconds_ = 0.0;
    bool quitting_ = false;
    std::vector<RunRecord> runs_;
};

// The headless session behind `racer --headless --autopilot --seconds N --seed S`: seeds the
// random source, plays N seconds of game time from the main menu and returns the summary.
AutopilotSummary RunAutopilotSession(Engine::Scene& scene, float seconds, std::uint64_t seed,
                                     AutopilotSkill skill = {});

// The runs behind `racer --headless --autopilot --runs N --skill S --seed K`: seeds the random
// source and plays from the main menu until `runs` runs have ended, each cut at
// `runTimeLimit` game seconds (0: never), and returns them in order. Stops early, with the runs
// it has, should the game stop offering new runs.
std::vector<RunRecord> PlayAutopilotRuns(Engine::Scene& scene, int runs, AutopilotSkill skill,
                                         std::uint64_t seed, float runTimeLimit);

}  // namespace Tools
