#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Image;
}

namespace Racing {

class RunView;

// A timed power-up with an on-screen indicator whose "Counter" image empties over the duration.
class PowerUp : public Engine::ComponentOf<PowerUp> {
public:
    Engine::Ref<Engine::SceneObject> cooldownIndicator;
    Engine::Ref<Engine::Image> cooldownCounter;
    bool isActive = false;
    float timer = 0;

    void Start() override;
    void Update() override;

    // Starts, or restarts with the full duration (durations do not add up).
    void StartPowerUp();
    virtual void TurnOffPowerUp();
    // Write-only: the duration of one activation in seconds.
    void BaseTimer(float seconds) { baseTimer = seconds; }

protected:
    virtual void TurnOnPowerUp() {}
    float baseTimer = 5;

private:
    void Cooldown();
};

// Switches the magnet's trigger volume on the car: coins that touch it are pulled in.
class Magnet : public Engine::ComponentOf<Magnet, PowerUp> {
public:
    Engine::Ref<Engine::SceneObject> magnetTrigger;

    void TurnOffPowerUp() override;

protected:
    void TurnOnPowerUp() override;
};

// Doubles the score per advancing step and the worth of each coin, as the configuration allows.
class Double : public Engine::ComponentOf<Double, PowerUp> {
public:
    Engine::Ref<RunView> coreGame;

    void TurnOffPowerUp() override;

protected:
    void TurnOnPowerUp() override;
};

}  // namespace Racing
