#include "playerdata/PlayerDataStore.h"

#include <limits>

#include "log/Console.h"
#include "store/KeyValueStore.h"
#include "store/MemoryStore.h"

namespace Framework {

namespace {
Engine::KeyValueStore* current = nullptr;

Engine::KeyValueStore& Backing() {
    if (!current) {
        // Nothing set: keep the game running on a store that forgets, and say so once.
        static Engine::MemoryStore fallback;
        Engine::Console::Error("Player data has no persistent store; using a memory store");
        current = &fallback;
    }
    return *current;
}
}  // namespace

int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void PlayerDataStore::SetStore(Engine::KeyValueStore* store) {
    current = store;
}
Engine::KeyValueStore* PlayerDataStore::Store() {
    return &Backing();
}

bool PlayerDataStore::HasKey(std::string_view key) {
    return Backing().HasKey(key);
}

int PlayerDataStore::GetInt(std::string_view Key) {
    if (const auto value = Backing().GetInt(Key)) return *value;
    Engine::Console::Info("Player Data Key Not Found");
    return NotFound;
}

void PlayerDataStore::SetInt(std::string_view Key, int Value) {
    Backing().SetInt(Key, Value);
}

int PlayerDataStore::UpdateInt(std::string_view key, int deltaValue) {
    const int old = GetInt(key);
    const int updated = SaturatingAdd(old, deltaValue);
    Engine::Console::Error("Updating :" + std::string(key) + " " + std::to_string(old) + " to " +
                           std::to_string(updated));
    SetInt(key, updated);
    return updated;
}

bool PlayerDataStore::GetBool(std::string_view key) {
    if (Backing().HasKey(key)) {
        const auto value = Backing().GetInt(key);
        return value && *value != 0;
    }
    Backing().SetInt(key, 0);
    return false;
}

void PlayerDataStore::SetBool(std::string_view Key, bool value) {
    Backing().SetInt(Key, value ? 1 : 0);
}

bool PlayerDataStore::InvertBool(std::string_view key, bool /*defaultValue: has no effect*/) {
    const bool current = GetBool(key);
    SetBool(key, !current);
    return GetBool(key);
}

std::string PlayerDataStore::GetString(std::string_view Key, std::string_view defaultValue) {
    if (Backing().HasKey(Key)) {
        if (auto value = Backing().GetString(Key)) return *value;
        // An integer where a text is expected: read its decimal form rather than lose it.
        if (auto number = Backing().GetInt(Key)) return std::to_string(*number);
    }
    Backing().SetString(Key, defaultValue);
    return std::string(defaultValue);
}

void PlayerDataStore::SetString(std::string_view Key, std::string_view Value) {
    Backing().SetString(Key, Value);
}

void PlayerDataStore::DeleteAll() {
    Backing().DeleteAll();
}

}  // namespace Framework
