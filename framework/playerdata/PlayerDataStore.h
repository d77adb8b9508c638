#pragma once
#include <string>
#include <string_view>

namespace Engine {
class KeyValueStore;
}

namespace Framework {

// Typed access to the persistent store with fixed rules for absent keys: an absent integer
// reads as NotFound (-6666) and is not created; an absent bool or text is created with false or
// the given default. Every operation acts on the store at once.
class PlayerDataStore {
public:
    static constexpr int NotFound = -6666;

    // The store behind every operation (set once at start-up; tests set their own).
    static void SetStore(Engine::KeyValueStore* store);
    static Engine::KeyValueStore* Store();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view Key);
    static void SetInt(std::string_view Key, int Value);
    // Adds with saturation at the 32-bit limits and logs "Updating :<key> <old> to <new>".
    static int UpdateInt(std::string_view key, int deltaValue);
    static bool GetBool(std::string_view key);
    static void SetBool(std::string_view Key, bool value);
    static bool InvertBool(std::string_view key, bool defaultValue = false);
    static std::string GetString(std::string_view Key, std::string_view defaultValue);
    static void SetString(std::string_view Key, std::string_view Value);
    static void DeleteAll();
};

// Adds two 32-bit values, holding at the limits instead of overflowing.
int SaturatingAdd(int a, int b);

}  // namespace Framework
