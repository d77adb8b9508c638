#pragma once
#include <vector>

#include "physics/Bounds.h"

namespace Engine {

// Two proxies (indices into the world's collider list) whose bounds intersect.
struct ProxyPair {
    int a;
    int b;
};

// Sort and sweep along x. The proxies stay sorted by the low x of their bounds from one step to
// the next, so that an insertion sort costs close to linear time when things move a little
// each step; pairs are reported by walking forward while the next low x is within reach.
// Along a long road most colliders are far apart in x, which keeps the walk short.
class BroadPhase {
public:
    BroadPhase() { keys_.reserve(256); }

    // A new proxy at index `proxy`.
    void Add(int proxy);
    // Proxy `proxy` is gone, and the proxy that was at `movedFrom` now has its index (the
    // world removes by moving its last proxy into the gap).
    void Remove(int proxy, int movedFrom);
    int Count() const { return static_cast<int>(keys_.size()); }

    // Every pair whose bounds intersect (touching counts), from `bounds` indexed by proxy. Empty
    // bounds take part in no pair. Writes into `out`, which is cleared first.
    void FindPairs(const std::vector<Bounds>& bounds, std::vector<ProxyPair>& out);

private:
    struct Key {
        float minX;
        int proxy;
        bool operator<(const Key& other) const {
            return minX < other.minX || (minX == other.minX && proxy < other.proxy);
        }
    };
    std::vector<Key> keys_;
    int addedSinceSort_ = 0;
};

}  // namespace Engine
