#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class Collider;
}

namespace Racing {

class RunView;

// On a road sector's root, next to a trigger volume at the sector's start: the player's car
// entering it raises the road's sectorReached (the run places the next sector).
class SectorStartTrigger : public Engine::ComponentOf<SectorStartTrigger> {
public:
    Engine::Ref<RunView> coreGame;

    void SetCoreGame(RunView& game);
    void OnTriggerEnter(Engine::Collider& other) override;
};

// Also on sectors; the end of a sector needs no action, since the next start trigger does it.
class SectorEndTrigger : public Engine::ComponentOf<SectorEndTrigger> {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Racing
