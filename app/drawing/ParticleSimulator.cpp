/*
 * Works out an effect's particles afresh on each call, from the time since play, the emitter's
 * present place and hashes of the play count and particle number. What lasts between calls is
 * states_, which remembers which play of an effect was seen last and when it was found stopped.
 * Emit turns that into a span of birth times, then passes the numbers of the burst and of the
 * steady stream to one lambda that places, colours and appends a particle.
 */
#include "drawing/ParticleSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "physics/Rigidbody.h"
#include "render/ParticleEffect.h"

namespace Drawing {
namespace {

using Engine::Vector3;
using Engine::Vector4;

// A well-mixed hash of three integers to [0, 1).
float Hash(std::uint32_t a, std::uint32_t b, std::uint32_t salt) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the top 24 bits, as many as a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is never reached.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// Gives a unit vector whose height is shifted by upBias and then clamped, so the surplus goes
// straight up. With a bias of 0.6 the height runs from -0.4, and hashes above 0.7 (about 30%)
// point exactly upwards.
Vector3 Direction(std::uint32_t play, std::uint32_t n, float upBias) {
    const float z = std::clamp(Hash(play, n, 1) * 2.0f - 1.0f + upBias, -1.0f, 1.0f);
    const float a = Hash(play, n, 2) * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

}  // namespace

// Finds the entry by a linear search or adds one for the current play. The reference holds until
// states_ next grows or is erased from, so it must not be kept beyond the call.
ParticleSimulator::EffectState& ParticleSimulator::StateOf(const Engine::ParticleEffect& effect) {
    for (EffectState& s : states_)
        if (s.effect.Get() == &effect) return s;
    states_.push_back({Engine::Ref<const Engine::ParticleEffect>(&effect), effect.playCount(), -1.0f});
    return states_.back();
}

void ParticleSimulator::EndFrame() {
    states_.erase(
        std::remove_if(states_.begin(), states_.end(), [](const EffectState& s) { return !s.effect; }),
        states_.end());
}

bool ParticleSimulator::Crosses(const KeepOut& keepOut, const Vector3& a, const Vector3& b, float margin) {
    if (!keepOut.valid) return false;
    const Vector4 ca = keepOut.viewProjection * Vector4(a, 1.0f);
    const Vector4 cb = keepOut.viewProjection * Vector4(b, 1.0f);
    if (ca.w <= 0.05f || cb.w <= 0.05f) return true;  // at or behind the eye: it would sweep the screen
    const Engine::Vector2 pa(ca.x / ca.w, ca.y / ca.w), pb(cb.x / cb.w, cb.y / cb.w);
    const Engine::Vector4& r = keepOut.rect;
    const Engine::Vector2 lo(r.x - margin, r.y - margin), hi(r.z + margin, r.w + margin);
    // The segment against the rectangle: clip the segment's parameter range to each slab.
    float t0 = 0.0f, t1 = 1.0f;
    const Engine::Vector2 d = pb - pa;
    for (int axis = 0; axis < 2; ++axis) {
        // A streak almost parallel to this slab would divide by nearly zero: it either lies inside
        // and sets no limit, or misses outright.
        if (std::abs(d[axis]) < 1e-7f) {
            if (pa[axis] < lo[axis] || pa[axis] > hi[axis]) return false;
            continue;
        }
        // The parameters at which the streak enters and leaves the slab. From x = -1 to 1 against
        // -0.2..0.2 they are 0.4 and 0.6; a streak running the other way gives them swapped.
        float ta = (lo[axis] - pa[axis]) / d[axis], tb = (hi[axis] - pa[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // The spans inside the two slabs no longer overlap, so the streak passes the rectangle by.
        if (t0 > t1) return false;
    }
    return true;
}

void ParticleSimulator::Emit(const Engine::ParticleEffect& effect, float sceneTime,
                             std::vector<ParticleItem>& out, const KeepOut& keepOut) {
    (void)sceneTime;
    if (effect.playCount() == 0) return;
    EffectState& state = StateOf(effect);
    // A new play forgets the stop of the one before; without this a replayed effect would stay cut
    // off at the old time.
    if (state.playCount != effect.playCount()) {
        state.playCount = effect.playCount();
        state.stoppedAt = -1.0f;
    }
    const float t = effect.TimeSincePlay();
    // Notes the stop once, at the first call that sees it. An effect that does not loop never gets
    // a stop later than its duration.
    if (!effect.isPlaying() && state.stoppedAt < 0.0f)
        state.stoppedAt = effect.looping ? t : std::min(t, effect.duration);
    // The latest birth time allowed. With a duration of 2 and no loop, t = 3 gives 2, and what was
    // born by then lives on.
    const float emitEnd =
        state.stoppedAt >= 0.0f ? state.stoppedAt : (effect.looping ? t : std::min(t, effect.duration));
    // The floor keeps the divisions by lifetime below away from zero.
    const float lifetime = std::max(effect.lifetime, 0.01f);
    if (t - emitEnd > lifetime) return;  // every particle has died

    const Engine::Transform& transform = effect.transform();
    const Vector3 origin = transform.position();
    const Vector3 forward = transform.Forward();
    const auto play = static_cast<std::uint32_t>(effect.playCount());

    // Speed lines rush backwards past what carries them: against the velocity of the body the
    // effect rides on, at that speed (so they stand in the world), else along -forward at the
    // effect's speed.
    Vector3 rush = -forward;
    float rushSpeed = effect.speed;
    if (effect.kind == Engine::ParticleKind::SpeedLines)
        if (const auto* body = effect.object().GetComponentInParent<Engine::Rigidbody>())
            if (const float v = glm::length(body->velocity); v > 0.5f) {
                rush = -body->velocity / v;
                rushSpeed = std::max(v, effect.speed);
            }
    // A horizontal direction at right angles to the rush. When the rush is nearly vertical the
    // cross product with up shrinks towards zero and could not be normalised, so the x axis stands
    // in.
    const Vector3 across =
        std::abs(rush.y) > 0.9f ? Vector3(1, 0, 0) : glm::normalize(glm::cross(Vector3(0, 1, 0), rush));

    auto emitOne = [&](std::uint32_t n, float emittedAt) {
        const float age = t - emittedAt;
        if (age < 0.0f || age > lifetime) return;
        const float life = age / lifetime;
        // The last argument of Hash picks an independent value for the same particle. Direction
        // uses 1 and 2, so a new property needs a number of its own or it will move in step with
        // another.
        const float jitter = Hash(play, n, 3);
        ParticleItem p;
        p.color = effect.color;
        switch (effect.kind) {
            case Engine::ParticleKind::Burst: {
                const Vector3 velocity = Direction(play, n, 0.6f) * effect.speed * (0.45f + 0.55f * jitter);
                // Constant acceleration in closed form: half of 9.8 times the age squared, so no
                // earlier frame is needed.
                p.position = origin + velocity * age + Vector3(0, -4.9f, 0) * age * age;
                // Debris comes to rest half a unit below the emitter.
                p.position.y = std::max(p.position.y, origin.y - 0.5f);
                p.size = effect.size * (1.0f - 0.5f * life) * (0.5f + 0.8f * Hash(play, n, 4));
                // White hot at first, the effect's colour in the middle of its life, sooty at
                // the end.
                const Vector4 hot{1.0f, 0.95f, 0.75f, p.color.w};
                const Vector4 soot{0.2f, 0.18f, 0.17f, p.color.w};
                p.color = life < 0.35f ? glm::mix(hot, p.color, life / 0.35f)
                                       : glm::mix(p.color, soot, (life - 0.35f) / 0.65f);
                p.color.w *= 1.0f - life * life;
                break;
            }
            case Engine::ParticleKind::Sparks: {
                const Vector3 velocity = Direction(play, n, 0.8f) * effect.speed * (0.8f + 0.7f * jitter);
                const Vector3 v = velocity + Vector3(0, -9.8f, 0) * age;
                p.position = origin + velocity * age + Vector3(0, -4.9f, 0) * age * age;
                // The streak trails against the present velocity, 0.04 seconds' worth of it: 0.4
                // long at speed 10.
                p.stretch = -v * 0.04f;
                p.size = effect.size * 0.35f;
                p.color =
                    Vector4(std::min(1.0f, p.color.x * 1.2f + 0.2f), std::min(1.0f, p.color.y * 1.2f + 0.1f),
                            p.color.z, p.color.w * (1.0f - life));
                break;
            }
            case Engine::ParticleKind::Smoke: {
                // A bias of 1.4 keeps the height at 0.4 or more, so no puff drifts downwards.
                const Vector3 drift = Direction(play, n, 1.4f) * effect.speed * 0.35f;
                p.position = origin + (drift + Vector3(0, effect.speed * 0.25f, 0)) * age;
                p.size = effect.size * (1.0f + 2.5f * life);
                p.color.w *= 0.6f * (1.0f - life);
                break;
            }
            case Engine::ParticleKind::SpeedLines: {
                // Streaks beside and above the carrier (the screen's edges), born ahead and
                // rushing past within their lifetime; any that would cross the carrier's place on
                // the screen are left out, so they pass behind the car, never over it.
                const float side = Hash(play, n, 5) < 0.5f ? -1.0f : 1.0f;
                const float reach = Hash(play, n, 6);
                const float height = Hash(play, n, 8);
                const Vector3 ring =
                    across * (side * (2.6f + 3.4f * reach)) + Vector3(0, 1, 0) * (-0.3f + 4.2f * height);
                const float travel = rushSpeed * lifetime;
                // Starts 35% to 80% of its whole path ahead. At speed 20 and lifetime 0.5 the path
                // is 10, so a streak starts 3.5 to 8 ahead and ends behind the carrier.
                const float ahead = travel * (0.35f + 0.45f * Hash(play, n, 7));
                p.position = origin + ring + rush * (rushSpeed * age - ahead);
                p.stretch = rush * (0.6f + rushSpeed * 0.06f);
                p.size = std::max(effect.size, 0.1f) * 0.25f;
                // Fades in from nothing and out again, strongest at mid-life, so streaks do not
                // pop.
                p.color.w *= std::sin(life * 3.14159265f) * 0.75f;
                if (Crosses(keepOut, p.position, p.position + p.stretch, 0.02f)) return;
                break;
            }
        }
        if (p.color.w > 0.003f && p.size > 0.0f) out.push_back(p);
    };

    // One allowance for burst and stream together; a burst number uses its share even after its
    // particle has died.
    int budget = kMaxPerEffect;
    for (int i = 0; i < effect.burstCount && budget > 0; ++i, --budget)
        emitOne(static_cast<std::uint32_t>(i), 0.0f);
    if (effect.rate > 0.0f) {
        const double rate = effect.rate;
        // The oldest number still alive. At t = 3, lifetime 1 and rate 10 the stream runs from 20
        // to 30.
        const long long first = std::max(0LL, static_cast<long long>(std::ceil((t - lifetime) * rate)));
        const long long last = static_cast<long long>(std::floor(emitEnd * rate));
        // When the stream exceeds the budget its newest particles are kept. Numbers start at
        // 100000 to stay clear of the burst's, which would otherwise share their hashes.
        for (long long k = std::max(first, last - budget + 1); k <= last; ++k)
            emitOne(static_cast<std::uint32_t>(100000 + k),
                    static_cast<float>(static_cast<double>(k) / rate));
    }
}

}  // namespace Drawing
