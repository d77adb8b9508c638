#pragma once
#include "core/Math.h"
#include "core/Transient.h"
#include "road/RoadEvent.h"
#include "road/RunParts.h"
#include "session/CoreGame.h"

namespace Engine {
class Component;
}

namespace Racing {

// A crash as the car's collision reports it.
struct CrashContact {
    Engine::SceneObject& car;
    Engine::SceneObject& other;  // what the car hit
    Engine::Vector3 point;       // where
};

// What happens on the road, raised by the road's actors (the car's collision, the traffic, the
// police, the sectors, the power-ups) and bound by the run when the scene is built. The actors
// tell what happened; what follows is the run's business.
struct RoadEvents {
    RoadEvent<> sectorReached;                       // the car entered a sector's start
    RoadEvent<Engine::SceneObject&> trafficPassed;   // a traffic group lies behind the camera
    RoadEvent<Engine::SceneObject&> trafficBlocked;  // a group's car stopped: those behind it slow down
    RoadEvent<Engine::SceneObject&> barrierPassed;   // a police barrier lies behind the camera
    // The chasing police ran into traffic at the point; the police car's component owns the
    // chase's restart, so the restart stops with it.
    RoadEvent<Engine::Component&, const Engine::Vector3&> policeHitTraffic;
    RoadEvent<> policeCrashOver;                   // the police's crash effect has played out
    RoadEvent<float, float> carHit;                // the car touched something it crashes on (shake)
    RoadEvent<const CrashContact&> carCrashed;     // the crash that ends the run
    RoadEvent<> carCrashOver;                      // the car's crash effect has played out
    RoadEvent<Engine::SceneObject&> wreckCleared;  // a continue clears the car the player hit
    RoadEvent<> coinTaken;                         // a coin reached its icon
    RoadEvent<> magnetTaken;                       // a magnet reached its icon
    RoadEvent<> doublerTaken;                      // a doubler reached its icon
    RoadEvent<bool, bool> doublingStarted;         // the doubler doubles coins, score
    RoadEvent<> doublingEnded;
};

// The run as the road's actors and the heads-up display see it: the parts the scene handed it,
// its configuration, where the car and the camera are, whether the road moves, and the road's
// events to raise. They read it and raise events on it; they never drive the run.
class RunView : public Framework::CoreGame {
public:
    // Handed over by the scene before start-up.
    RunParts parts;
    // Raised by the road's actors, bound by the run when the scene is built.
    RoadEvents events;

    // The racing part of the configuration in use; null before start-up loaded one.
    const GameConfig* Config() const { return config_; }
    // What every step reads: the configuration in use, or the defaults when there is none.
    const GameConfig& Cfg() const;
    Engine::Vector3 CarPosition() const;
    float CameraX() const;
    // From the crash until the fail window opens.
    bool IsFailing() const { return isFailWaiting.value; }
    // The road's traffic drives only while the run is on and not failing.
    bool IsRoadMoving() const { return !isGamePaused && !isFailWaiting.value; }
    // The car's speed step, -1 before the first upward swipe.
    virtual int SpeedStep() const = 0;
    // How close the chasing police is, 0 (far, or not chasing) to 1 (at the car).
    virtual float PoliceCloseness() const = 0;

protected:
    Engine::Transient<bool, false> isFailWaiting;
    GameConfig* config_ = nullptr;
};

}  // namespace Racing
