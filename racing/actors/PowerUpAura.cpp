/*
 * Compares each power-up's isActive with the state remembered from the last frame, and animates
 * the ring's scale and glow while it runs. The arrays shown_ and age_ use the same index as rings.
 */
#include "actors/PowerUpAura.h"

#include <algorithm>
#include <cmath>

#include "actors/PowerUp.h"
#include "core/Scene.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"

namespace Racing {

void PowerUpAura::Start() {
    for (Ring& ring : rings)
        if (Engine::SceneObject* object = ring.ring.Get()) object->SetActive(false);
}

void PowerUpAura::Update() {
    const float dt = scene().time().deltaTime;
    const auto now = static_cast<float>(scene().time().time);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Ring& ring = rings[i];
        const PowerUp* powerUp = ring.powerUp.Get();
        Engine::SceneObject* object = ring.ring.Get();
        const bool running = powerUp && powerUp->isActive;
        // True on the first running frame only; a restart while running plays no new burst.
        if (running && !shown_[i]) {
            age_[i] = 0.0f;
            if (Engine::ParticleEffect* burst = ring.burst.Get()) burst->Play();
        }
        shown_[i] = running;
        if (!object) continue;
        if (object->activeSelf() != running) object->SetActive(running);
        if (!running) continue;
        age_[i] += dt;
        // Swells in with a little overshoot, then breathes; blinks in the last second.
        const float grow = std::min(age_[i] / kGrowSeconds, 1.0f);
        // Halfway through the growth the result is 0.5 * 1.25 = 0.625.
        const float swell = grow < 1.0f ? grow * (1.0f + 0.25f * std::sin(grow * 3.14159265f)) : 1.0f;
        // The offset per index keeps the rings from breathing in step.
        const float breath = 1.0f + 0.06f * std::sin(now * 6.0f + static_cast<float>(i) * 1.7f);
        // The floor keeps the scale above zero when the age is still 0.
        const float scale = std::max(swell * breath, 0.01f);
        object->transform().SetLocalScale({scale, 1.0f, scale});
        if (Engine::MeshRenderer* glow = ring.glow.Get()) {
            // Swings between 0.6 and 1.0 of baseAlpha, so 0.55 gives 0.33 to 0.55.
            float alpha = ring.baseAlpha * (0.8f + 0.2f * std::sin(now * 9.0f));
            if (powerUp->timer < 1.0f && std::fmod(now, 0.2f) < 0.08f) alpha *= 0.25f;
            glow->color.w = alpha;
        }
    }
}

}  // namespace Racing
