#pragma once
#include <vector>

#include "core/Ref.h"
#include "desktop/RenderList.h"

namespace Engine {
class ParticleEffect;
}

namespace Desktop {

// Turns the particle effects of the model into particles to draw. Each particle follows from the
// effect's data alone (its number, the seconds since the effect started and a hash of both), so
// nothing is stored per particle and a replayed scene shows the same particles. Particles move
// with their emitter, which suits effects riding on a car (speed lines) and bursts alike.
class ParticleSimulator {
public:
    void Emit(const Engine::ParticleEffect& effect, float sceneTime, std::vector<ParticleItem>& out);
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

}  // namespace Desktop
