#pragma once
#include <vector>

#include "core/Ref.h"
#include "drawing/RenderList.h"

namespace Engine {
class ParticleEffect;
}

namespace Drawing {

// Turns the particle effects of the model into particles to draw. Each particle follows from the
// effect's data alone (its number, the seconds since the effect started and a hash of both), so
// nothing is stored per particle and a replayed scene shows the same particles. Particles move
// with their emitter, which suits effects riding on a car (speed lines) and bursts alike.
// A rectangle of the screen that streaks of speed lines must not cross (the car that carries
// them), in normalised device coordinates of `viewProjection`.
struct SpeedLineKeepOut {
    Engine::Matrix4 viewProjection{1.0f};
    Engine::Vector4 rect{0.0f};  // min x, min y, max x, max y
    bool valid = false;
};

class ParticleSimulator {
public:
    using KeepOut = SpeedLineKeepOut;
    void Emit(const Engine::ParticleEffect& effect, float sceneTime, std::vector<ParticleItem>& out,
              const KeepOut& keepOut = {});
    // True when the streak from `a` to `b` (world) comes within `margin` (device units) of the
    // rectangle, or is too close to the camera to tell.
    static bool Crosses(const KeepOut& keepOut, const Engine::Vector3& a, const Engine::Vector3& b,
                        float margin);
    // Forgets effects that were destroyed.
    void EndFrame();

    static constexpr int kMaxPerEffect = 600;

private:
    struct EffectState {
        Engine::Ref<const Engine::ParticleEffect> effect;
        int playCount = 0;
        float stoppedAt = -1.0f;  // seconds after the start when it was seen stopped; -1 while emitting
    };
    EffectState& StateOf(const Engine::ParticleEffect& effect);
    std::vector<EffectState> states_;
};

}  // namespace Drawing
