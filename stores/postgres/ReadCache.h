#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Stores {

// Answers of PostgreSQL kept for a bounded time, so that the reads every request makes (its
// session, the names on a board, the boards' generation) do not each take a round trip. An
// entry is served for at most `timeToLive` after it was read; what this process writes replaces
// its entry at once, and what another process writes is seen once the entry runs out. At most
// `capacity` entries are kept: a full part drops its expired entries, and all of them when none
// has expired. Split in parts, each with its own lock, so that server threads rarely wait on
// each other. Thread-safe.
template <class Value>
class ReadCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ReadCache(std::chrono::milliseconds timeToLive, std::size_t capacity, Clock clock = {})
        : timeToLive_(timeToLive), partCapacity_(capacity / kParts + 1), clock_(std::move(clock)) {}

    std::optional<Value> Find(const std::string& key) {
        Part& part = PartOf(key);
        const auto now = Now();
        std::lock_guard lock(part.mutex);
        const auto found = part.entries.find(key);
        if (found == part.entries.end()) return std::nullopt;
        if (found->second.until <= now) {
            part.entries.erase(found);
            return std::nullopt;
        }
        return found->second.value;
    }

    void Put(const std::string& key, Value value) {
        Part& part = PartOf(key);
        const auto now = Now();
        std::lock_guard lock(part.mutex);
        if (part.entries.size() >= partCapacity_ && !part.entries.count(key)) {
            std::erase_if(part.entries, [&](const auto& entry) { return entry.second.until <= now; });
            if (part.entries.size() >= partCapacity_) part.entries.clear();
        }
        part.entries.insert_or_assign(key, Entry{std::move(value), now + timeToLive_});
    }

    void Erase(const std::string& key) {
        Part& part = PartOf(key);
        std::lock_guard lock(part.mutex);
        part.entries.erase(key);
    }

private:
    static constexpr std::size_t kParts = 16;
    struct Entry {
        Value value;
        std::chrono::steady_clock::time_point until;
    };
    struct Part {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };

    std::chrono::steady_clock::time_point Now() const {
        return clock_ ? clock_() : std::chrono::steady_clock::now();
    }
    Part& PartOf(const std::string& key) { return parts_[std::hash<std::string>{}(key) % kParts]; }

    std::chrono::milliseconds timeToLive_;
    std::size_t partCapacity_;
    Clock clock_;
    std::array<Part, kParts> parts_;
};

}  // namespace Stores
