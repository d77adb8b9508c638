#include "playerdata/PlayerDataStore.h"

#include <limits>

#include "core/Scene.h"
#include "log/Console.h"
#include "services/Services.h"
#include "store/KeyValueStore.h"
#include "store/MemoryStore.h"

namespace Framework {

namespace {
// The store of a game that was given none (tests, tools): values for the life of the thread.
// Kept per thread, as the live back-end controller is: a game plays on one thread, so games on
// several threads neither race on it nor see each other's values; games without a store on one
// thread share it. The line saying so comes once per process (a static initialised once, under
// the compiler's lock).
Engine::KeyValueStore& Fallback() {
    static thread_local Engine::MemoryStore fallback;
    static const bool said = [] {
        Engine::Console::Error("Player data has no persistent store; using a memory store");
        return true;
    }();
    (void)said;
    return fallback;
}
}  // namespace

// Adds in a wider type so the sum cannot overflow before it is clamped: 2147483647 + 1 gives
// 2147483647.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

PlayerDataStore PlayerDataStore::Of(Engine::Scene& scene) {
    Engine::KeyValueStore* store = scene.services().playerStore;
    return PlayerDataStore(store ? *store : Fallback());
}

bool PlayerDataStore::HasKey(std::string_view key) const {
    return store_->HasKey(key);
}

int PlayerDataStore::GetInt(std::string_view Key) const {
    if (const auto value = store_->GetInt(Key)) return *value;
    Engine::Console::Info("Player Data Key Not Found");
    return NotFound;
}

void PlayerDataStore::SetInt(std::string_view Key, int Value) const {
    store_->SetInt(Key, Value);
}

// A missing key starts from NotFound, which is why the loader insists on seeded counters. Returns
// the clamped value, which may differ from old plus delta.
int PlayerDataStore::UpdateInt(std::string_view key, int deltaValue) const {
    const int old = GetInt(key);
    const int updated = SaturatingAdd(old, deltaValue);
    Engine::Console::Error("Updating :" + std::string(key) + " " + std::to_string(old) + " to " +
                           std::to_string(updated));
    SetInt(key, updated);
    return updated;
}

bool PlayerDataStore::GetBool(std::string_view key) const {
    if (store_->HasKey(key)) {
        // A key that exists but yields no int reads as false and is left unchanged.
        const auto value = store_->GetInt(key);
        return value && *value != 0;
    }
    store_->SetInt(key, 0);
    return false;
}

void PlayerDataStore::SetBool(std::string_view Key, bool value) const {
    store_->SetInt(Key, value ? 1 : 0);
}

bool PlayerDataStore::InvertBool(std::string_view key, bool /*defaultValue: has no effect*/) const {
    const bool current = GetBool(key);
    SetBool(key, !current);
    return GetBool(key);
}

std::string PlayerDataStore::GetString(std::string_view Key, std::string_view defaultValue) const {
    if (store_->HasKey(Key)) {
        if (auto value = store_->GetString(Key)) return *value;
        // An integer where a text is expected: read its decimal form rather than lose it.
        if (auto number = store_->GetInt(Key)) return std::to_string(*number);
    }
    // Reached when the key is missing or yields neither type. The default is stored, so a later
    // call with another default still gets this one.
    store_->SetString(Key, defaultValue);
    return std::string(defaultValue);
}

void PlayerDataStore::SetString(std::string_view Key, std::string_view Value) const {
    store_->SetString(Key, Value);
}

void PlayerDataStore::DeleteAll() const {
    store_->DeleteAll();
}

}  // namespace Framework
