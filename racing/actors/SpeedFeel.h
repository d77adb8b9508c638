#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "core/Transient.h"

namespace Engine {
class CameraKick;
}

namespace Racing {

class RunView;

// How the car's speed steps feel in the picture: every shift up kicks the camera (a wider view
// and a short pull back that ease away), and from the step labelled `firstSpeedLineGear` on,
// while the road moves, speed lines rush past the car. It reads the run's step every frame and
// changes no rule (the field of view the run sets stays the run's).
class SpeedFeel : public Engine::ComponentOf<SpeedFeel> {
public:
    Engine::Ref<RunView> coreGame;
    Engine::Ref<Engine::CameraKick> kick;
    Engine::Ref<Engine::SceneObject> speedLines;
    int firstSpeedLineGear = 3;  // as the display labels the gears, from 1

    void Update() override;

private:
    Engine::Transient<int, -1> lastStep_;
};

}  // namespace Racing
