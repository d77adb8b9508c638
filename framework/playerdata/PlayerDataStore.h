#pragma once
#include <string>
#include <string_view>

namespace Engine {
class KeyValueStore;
class Scene;
}  // namespace Engine

namespace Framework {

// Typed access to a persistent store with fixed rules for absent keys: an absent integer reads
// as NotFound (-6666) and is not created; an absent bool or text is created with false or the
// given default. Every operation acts on the store at once. A light handle: copy it freely; the
// store must outlive it.
class PlayerDataStore {
public:
    static constexpr int NotFound = -6666;

    explicit PlayerDataStore(Engine::KeyValueStore& store) : store_(&store) {}
    // The player store of the game the scene belongs to (its services' playerStore). A scene
    // without one keeps running on a store that forgets, and says so once.
    static PlayerDataStore Of(Engine::Scene& scene);

    Engine::KeyValueStore& Store() const { return *store_; }

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view Key) const;
    void SetInt(std::string_view Key, int Value) const;
    // Adds with saturation at the 32-bit limits and logs "Updating :<key> <old> to <new>".
    int UpdateInt(std::string_view key, int deltaValue) const;
    bool GetBool(std::string_view key) const;
    void SetBool(std::string_view Key, bool value) const;
    bool InvertBool(std::string_view key, bool defaultValue = false) const;
    std::string GetString(std::string_view Key, std::string_view defaultValue) const;
    void SetString(std::string_view Key, std::string_view Value) const;
    void DeleteAll() const;

private:
    Engine::KeyValueStore* store_;
};

// Adds two 32-bit values, holding at the limits instead of overflowing.
int SaturatingAdd(int a, int b);

}  // namespace Framework
