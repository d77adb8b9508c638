#pragma once
#include <array>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class MeshRenderer;
class ParticleEffect;
}  // namespace Engine

namespace Racing {

class PowerUp;

// How a running power-up shows on the player's car: a glowing ring on the road around it that
// breathes while the power-up runs and blinks in its last second, and a burst of particles in
// the power-up's colour when it starts. It reads the power-ups' state every frame and changes
// no rule.
class PowerUpAura : public Engine::ComponentOf<PowerUpAura> {
public:
    struct Ring {
        Engine::Ref<PowerUp> powerUp;
        Engine::Ref<Engine::SceneObject> ring;      // the glowing ring, hidden while off
        Engine::Ref<Engine::MeshRenderer> glow;     // its shape, whose colour breathes
        Engine::Ref<Engine::ParticleEffect> burst;  // played when the power-up starts
        float baseAlpha = 0.55f;
    };
    static constexpr int kRings = 2;  // the magnet's and the doubler's
    std::array<Ring, kRings> rings;

    static constexpr float kGrowSeconds = 0.25f;  // the ring swells in from nothing

    void Start() override;
    void Update() override;

private:
    std::array<bool, kRings> shown_{};
    std::array<float, kRings> age_{};
};

}  // namespace Racing
