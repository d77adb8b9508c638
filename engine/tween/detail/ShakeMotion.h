#pragma once
#include <cstdint>

#include "core/Math.h"

namespace Engine {

// The path of a position shake, as offsets from the start position. The shake is split into
// `vibrato` × duration equal moves (at least 2); each move ends at a random point `strength`
// away (shrinking step by step to 0 when fading out), in a direction at most `randomness`
// degrees away from straight back towards where the last move came from; the last move returns
// to the start. The points come from a small generator of the shake's own, seeded once from the
// program's seeded random source, so a shake draws from that source only when it is created.
class ShakeMotion {
public:
    void Begin(float duration, float strength, int vibrato, float randomness, bool fadeOut,
               std::uint64_t seed);
    // The offset `elapsed` seconds into the shake; times must not decrease between calls.
    Vector3 OffsetAt(float elapsed);
    int MoveCount() const { return moves_; }

private:
    Vector3 NextPoint();
    float NextUnit();  // uniform in [0, 1)
    Vector3 RandomDirection();

    std::uint64_t generator_ = 0;
    int moves_ = 0;
    int move_ = 0;  // the move now travelled, from `from_` to `to_`
    float moveLength_ = 0.0f;
    float strength_ = 0.0f;
    float randomness_ = 0.0f;
    bool fadeOut_ = true;
    Vector3 from_{0.0f};
    Vector3 to_{0.0f};
    Vector3 direction_{1.0f, 0.0f, 0.0f};
};

}  // namespace Engine
