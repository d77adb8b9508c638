/*
 * Runs timed power-ups: StartPowerUp fills the timer and calls the TurnOnPowerUp hook, and
 * Cooldown counts down each frame until it calls the virtual TurnOffPowerUp. Magnet and Double put
 * their effects into these two hooks.
 */
#include "actors/PowerUp.h"

#include "core/Scene.h"
#include "log/Console.h"
#include "road/RunView.h"
#include "ui/Image.h"

namespace Racing {

void PowerUp::Start() {
    if (Engine::SceneObject* indicator = cooldownIndicator.Get()) {
        Engine::SceneObject* counter = indicator->FindChild("Counter");
        cooldownCounter = counter ? counter->GetComponent<Engine::Image>() : nullptr;
        indicator->SetActive(false);
    }
}

void PowerUp::Update() {
    Cooldown();
}

void PowerUp::StartPowerUp() {
    Engine::Console::Debug("power up started");
    // Assigning rather than adding makes a second pickup restart the full duration.
    timer = baseTimer;
    TurnOnPowerUp();
    if (Engine::SceneObject* indicator = cooldownIndicator.Get()) indicator->SetActive(true);
    isActive = true;
}

void PowerUp::TurnOffPowerUp() {
    if (Engine::SceneObject* indicator = cooldownIndicator.Get()) indicator->SetActive(false);
    isActive = false;
}

void PowerUp::Cooldown() {
    if (!isActive) return;
    timer -= scene().time().deltaTime;
    // A duration that is not positive shows an empty indicator and ends at once.
    const float share = baseTimer > 0.0f ? timer / baseTimer : 0.0f;
    // With 2 of 5 seconds left the image fills to 0.4; a timer below zero is shown as 0.
    if (Engine::Image* counter = cooldownCounter.Get()) counter->fillAmount = share < 0.0f ? 0.0f : share;
    if (timer <= 0.0f || !(baseTimer > 0.0f)) TurnOffPowerUp();
}

void Magnet::TurnOnPowerUp() {
    if (Engine::SceneObject* trigger = magnetTrigger.Get()) trigger->SetActive(true);
}

void Magnet::TurnOffPowerUp() {
    // The base call hides the indicator and clears isActive, so an override must keep it or
    // Cooldown would go on calling this.
    PowerUp::TurnOffPowerUp();
    if (Engine::SceneObject* trigger = magnetTrigger.Get()) trigger->SetActive(false);
}

void Double::TurnOnPowerUp() {
    RunView* game = coreGame.Get();
    const GameConfig* config = game ? game->Config() : nullptr;
    if (!game || !config) return;
    game->events.doublingStarted.Raise(config->isDoublingCoins, config->isDoublingScore);
}

void Double::TurnOffPowerUp() {
    PowerUp::TurnOffPowerUp();
    // Raised even if no doublingStarted came before, for example without a configuration.
    if (RunView* game = coreGame.Get()) game->events.doublingEnded.Raise();
}

}  // namespace Racing
