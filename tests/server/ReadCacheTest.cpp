#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "postgres/ReadCache.h"

namespace {

using namespace std::chrono_literals;

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    Stores::ReadCache<int>::Clock Get() {
        return [this] { return now; };
    }
};

}  // namespace

// An entry is served until its time runs out, a write replaces it with a fresh time, and a
// removed one is gone.
TEST(ReadCache, EntriesLastTheirTimeAndWritesReplaceThem) {
    FakeClock clock;
    Stores::ReadCache<int> cache(1000ms, 100, clock.Get());
    EXPECT_FALSE(cache.Find("a"));
    cache.Put("a", 1);
    clock.now += 999ms;
    EXPECT_EQ(cache.Find("a"), 1);
    clock.now += 1ms;
    EXPECT_FALSE(cache.Find("a")) << "served past its time";
    cache.Put("a", 2);
    clock.now += 500ms;
    cache.Put("a", 3);
    clock.now += 800ms;
    EXPECT_EQ(cache.Find("a"), 3) << "a write starts the time again";
    cache.Erase("a");
    EXPECT_FALSE(cache.Find("a"));
}

// However many keys pass through, the cache holds about its capacity, and what it still holds
// is right.
TEST(ReadCache, HoldsNoMoreThanItsCapacity) {
    FakeClock clock;
    Stores::ReadCache<int> cache(60s, 160, clock.Get());
    for (int i = 0; i < 100000; ++i) cache.Put("player-" + std::to_string(i), i);
    int kept = 0;
    for (int i = 0; i < 100000; ++i) {
        if (const auto found = cache.Find("player-" + std::to_string(i))) {
            ++kept;
            EXPECT_EQ(*found, i);
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 160 + 16);  // a part may hold one above its share
}
