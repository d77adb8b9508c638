#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class Text;
}

namespace Framework {

// Shows a smoothed frame rate in a label: an exponential moving average (factor 0.1) of the
// frame time, shown as the next whole number of frames per second.
class ShowFPS : public Engine::ComponentOf<ShowFPS> {
public:
    Engine::Ref<Engine::Text> fpsText;
    float deltaTime = 0.0f;  // the smoothed frame time in seconds

    void Update() override;
};

// Writes its object's world position to the console once, before its first frame.
class ShowPosition : public Engine::ComponentOf<ShowPosition> {
public:
    void Start() override;
};

// Scales the playback speed of its object's animator once, before its first frame.
class AnimationSpeedSetter : public Engine::ComponentOf<AnimationSpeedSetter> {
public:
    float animationSpeedMultiplier = 1.0f;

    void Start() override;
};

}  // namespace Framework
