#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Racing {

class RunView;

// On a coin group's root (its direct children are the coins): shows every coin again whenever
// the pool hands the group out, and returns the group once it lies behind the camera.
class CoinGroup : public Engine::ComponentOf<CoinGroup> {
public:
    Engine::Ref<RunView> coreGame;
    float distanceBetweenCamera = 0;

    void OnEnable() override;
    void Update() override;

private:
    void DespawnObject();
    float despawnDistance = 10;
};

// On a power-up pickup: returns it to the pool once it lies behind the camera.
class PowerUpCleaner : public Engine::ComponentOf<PowerUpCleaner> {
public:
    Engine::Ref<RunView> coreGameController;

    void Update() override;

private:
    void Delete();
};

}  // namespace Racing
