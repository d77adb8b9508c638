#include "actors/SpeedFeel.h"

#include "render/CameraKick.h"
#include "road/RunView.h"

namespace Racing {

void SpeedFeel::Update() {
    const RunView* game = coreGame.Get();
    if (!game) return;
    const int step = game->SpeedStep();
    // A shift up from a gear the car was in; the first step of a run (from no step) starts
    // the car and kicks nothing.
    if (step > lastStep_.value && lastStep_.value >= 0)
        if (Engine::CameraKick* camera = kick.Get()) camera->Kick();
    lastStep_.value = step;
    if (Engine::SceneObject* lines = speedLines.Get()) {
        const bool shown = step + 1 >= firstSpeedLineGear && game->IsRoadMoving();
        if (lines->activeSelf() != shown) lines->SetActive(shown);
    }
}

}  // namespace Racing
