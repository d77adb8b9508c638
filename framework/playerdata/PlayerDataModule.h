#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "game/Module.h"

namespace Framework {

class ActiveGameConfig;
class Avatar;
struct PlayerData;

// Seeds, resets and reads the persisted player data, detects the first play and keeps the
// active car.
class PlayerDataModule : public Engine::ComponentOf<PlayerDataModule, Module> {
public:
    PlayerData* playerData = nullptr;
    Avatar* activeAvatar = nullptr;
    // The configuration whose cars the seeding and the reset use, wired by the scene.
    Engine::Ref<ActiveGameConfig> activeConfig;

    bool GetBool(std::string_view key);
    void SetBool(std::string_view key, bool value);
    bool InvertBool(std::string_view key);
    int GetInt(std::string_view key);
    void SetInt(std::string_view key, int value);
    void UpdateInt(std::string_view key, int delta);
    std::string GetString(std::string_view key, std::string_view defaultValue);
    void SetString(std::string_view key, std::string_view value);

    // The designer's default of a bool entry of the defaults asset; false when it lists none.
    bool DefaultBool(std::string_view key) const;

    void CreatePlayerData();
    void ResetPlayerData();
    bool IsFirstPlay();
    void SetActiveAvatar(Avatar& avatar);
    // The avatar the stored choice ("AvatarName") names, by asset name or PlayerDataTag; the
    // first avatar when it names none.
    Avatar* GetActiveAvatar(const std::vector<Avatar*>& avatars);

    // A save that failed (the file busy with another program, a full disk) is tried again once a
    // second of real time until it goes through; the try never waits for the file.
    void Update() override;
    static constexpr float saveRetrySeconds = 1.0f;

private:
    const std::vector<Avatar*>& ConfiguredAvatars() const;
    float secondsToSaveRetry_ = saveRetrySeconds;
    // The avatar the stored choice names, without creating the key; null when it names none.
    Avatar* StoredAvatar(const std::vector<Avatar*>& avatars) const;
};

// Two handlers that scene bindings may use.
class PlayerDataBasic : public Engine::ComponentOf<PlayerDataBasic> {
public:
    void OnPlayerRegisteredStart();
    void OnPlayerEarnedCoin(int totalCoinCount);
};

}  // namespace Framework
