#include "physics/detail/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void BroadPhase::Add(int proxy) {
    keys_.push_back({INFINITY, proxy});
    ++addedSinceSort_;
}

void BroadPhase::Remove(int proxy, int movedFrom) {
    const auto gone =
        std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k.proxy == proxy; });
    if (gone != keys_.end()) keys_.erase(gone);  // erase keeps the order of the rest
    if (movedFrom == proxy) return;
    for (Key& k : keys_) {
        if (k.proxy == movedFrom) {
            k.proxy = proxy;
            break;
        }
    }
}

void BroadPhase::FindPairs(const std::vector<Bounds>& bounds, std::vector<ProxyPair>& out) {
    out.clear();
    for (Key& k : keys_) k.minX = bounds[static_cast<std::size_t>(k.proxy)].min.x;

    // Many new proxies at once (a scene being built) are cheaper to sort from scratch; otherwise
    // the previous order is nearly right and insertion sort fixes it in about linear time.
    if (static_cast<std::size_t>(addedSinceSort_) * 8 > keys_.size()) {
        std::sort(keys_.begin(), keys_.end());
    } else {
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            const Key key = keys_[i];
            std::size_t j = i;
            for (; j > 0 && key < keys_[j - 1]; --j) keys_[j] = keys_[j - 1];
            keys_[j] = key;
        }
    }
    addedSinceSort_ = 0;

    const std::size_t count = keys_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds& a = bounds[static_cast<std::size_t>(keys_[i].proxy)];
        if (a.IsEmpty()) continue;
        for (std::size_t j = i + 1; j < count && keys_[j].minX <= a.max.x; ++j) {
            const Bounds& b = bounds[static_cast<std::size_t>(keys_[j].proxy)];
            if (a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z && b.min.z <= a.max.z &&
                b.min.x <= b.max.x) {
                out.push_back({keys_[i].proxy, keys_[j].proxy});
            }
        }
    }
}

}  // namespace Engine
