/*
 * Keeps a player's saved values in step with the configured defaults and cars. Reads and writes go
 * through PlayerDataStore::Of(scene()), fetched anew for each call, so the module holds no store
 * of its own. CreatePlayerData adds what is missing, ResetPlayerData wipes and writes the
 * defaults, and IsFirstPlay runs the seeding itself. The chosen car lives in the store under
 * "AvatarName", with activeAvatar as the pointer set alongside it. Update retries saves that are
 * still pending.
 */
#include "playerdata/PlayerDataModule.h"

#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "game/ApplicationVersion.h"
#include "game/GameConfig.h"
#include "playerdata/PlayerData.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "resources/PlayerResource.h"
#include "services/Services.h"
#include "store/KeyValueStore.h"

namespace Framework {

namespace {

// The text that "AvatarName" holds before any car was chosen.
constexpr std::string_view kNoAvatarChosen = "defaultValue";

// The avatar a stored choice names: by asset name first, then by the key of its amount (which
// is what SetActiveAvatar stores), so a choice is found whichever of the two it holds.
Avatar* FindAvatar(const std::vector<Avatar*>& avatars, std::string_view choice) {
    // Two full passes, so an asset name anywhere in the list beats a tag match earlier in it; null
    // slots are skipped.
    for (Avatar* avatar : avatars)
        if (avatar && avatar->assetName == choice) return avatar;
    for (Avatar* avatar : avatars)
        if (avatar && avatar->PlayerDataTag == choice) return avatar;
    return nullptr;
}

}  // namespace

// Reading an absent key stores false under it. Seed first: a key read before CreatePlayerData
// counts as present there, and its default is skipped.
bool PlayerDataModule::GetBool(std::string_view key) {
    return PlayerDataStore::Of(scene()).GetBool(key);
}
void PlayerDataModule::SetBool(std::string_view key, bool value) {
    PlayerDataStore::Of(scene()).SetBool(key, value);
}
bool PlayerDataModule::InvertBool(std::string_view key) {
    PlayerDataStore::Of(scene()).InvertBool(key);
    return GetBool(key);
}
int PlayerDataModule::GetInt(std::string_view key) {
    return PlayerDataStore::Of(scene()).GetInt(key);
}
void PlayerDataModule::SetInt(std::string_view key, int value) {
    PlayerDataStore::Of(scene()).SetInt(key, value);
}
// Holds at the int limits: 2147483647 plus 1 stays 2147483647. An absent key starts from NotFound,
// so adding 5 stores -6661.
void PlayerDataModule::UpdateInt(std::string_view key, int delta) {
    PlayerDataStore::Of(scene()).UpdateInt(key, delta);
}
// An absent key is created with defaultValue, so a later call with another default still gets the
// first one.
std::string PlayerDataModule::GetString(std::string_view key, std::string_view defaultValue) {
    return PlayerDataStore::Of(scene()).GetString(key, defaultValue);
}
void PlayerDataModule::SetString(std::string_view key, std::string_view value) {
    PlayerDataStore::Of(scene()).SetString(key, value);
}

// Looks in playerData, not in the store, so the player's own setting has no effect on the result.
bool PlayerDataModule::DefaultBool(std::string_view key) const {
    if (!playerData) return false;
    for (const BoolValue& entry : playerData->boolValues)
        if (entry.key == key) return entry.defaultValue;
    return false;
}

const std::vector<Avatar*>& PlayerDataModule::ConfiguredAvatars() const {
    static const std::vector<Avatar*> none;
    const GameConfig* config = ConfigOf(activeConfig);
    return config ? config->avatars : none;
}

void PlayerDataModule::Update() {
    // The scene's own store, without the fallback that Of() would announce for a scene that has none.
    Engine::KeyValueStore* saved = scene().services().playerStore;
    if (saved == nullptr) return;
    Engine::KeyValueStore& store = *saved;
    // With nothing pending the countdown is refilled, so a fresh failure waits the full second
    // before its first retry.
    if (!store.HasUnsavedChanges()) {
        secondsToSaveRetry_ = saveRetrySeconds;
        return;
    }
    // Unscaled time keeps the countdown running while the game is paused or slowed.
    secondsToSaveRetry_ -= scene().time().unscaledDeltaTime;
    if (secondsToSaveRetry_ > 0.0f) return;
    secondsToSaveRetry_ = saveRetrySeconds;
    store.RetrySave();
}

// Fills gaps only, so it can run at each start: a stored amount of 40 stays 40 even when the
// default is 100.
void PlayerDataModule::CreatePlayerData() {
    // One commit for the whole seeding instead of one per key.
    const Engine::StoreBatch batch(PlayerDataStore::Of(scene()).Store());
    if (playerData) {
        for (BoolValue& entry : playerData->boolValues) {
            if (PlayerDataStore::Of(scene()).HasKey(entry.key)) continue;
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetBool(entry.key, entry.defaultValue);
        }
        for (IntValue& entry : playerData->intValues) {
            if (PlayerDataStore::Of(scene()).HasKey(entry.key)) continue;
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetInt(entry.key, entry.defaultValue);
        }
        for (StringValue& entry : playerData->stringValues) {
            if (PlayerDataStore::Of(scene()).HasKey(entry.key)) continue;
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetString(entry.key, entry.defaultValue);
        }
        for (PlayerResource* resource : playerData->playerResources) {
            if (!resource || PlayerDataStore::Of(scene()).HasKey(resource->PlayerDataTag)) continue;
            PlayerDataStore::Of(scene()).SetInt(resource->PlayerDataTag, resource->initialAmount);
        }
    }
    const std::vector<Avatar*>& avatars = ConfiguredAvatars();
    for (Avatar* avatar : avatars) {
        if (!avatar || PlayerDataStore::Of(scene()).HasKey(avatar->PlayerDataTag)) continue;
        avatar->SetCurrentAmount(PlayerDataStore::Of(scene()), avatar->initialAmount);
    }
    // The default car only when the stored choice names no configured car, so a car chosen in the
    // shop stays the active car across restarts.
    const GameConfig* config = ConfigOf(activeConfig);
    Avatar* defaultAvatar = config ? config->defaultAvatar : nullptr;
    // StoredAvatar returns null for an unknown choice, whereas GetActiveAvatar would fall back to
    // the first car and hide that the default is needed.
    if (defaultAvatar && !StoredAvatar(avatars)) SetActiveAvatar(*defaultAvatar);
    PlayerDataStore::Of(scene()).SetString(PlayerDataTags::CurrentVersion, ApplicationVersionText(scene()));
}

void PlayerDataModule::ResetPlayerData() {
    // Opened before DeleteAll so that the wipe and the new values belong to one commit.
    const Engine::StoreBatch batch(PlayerDataStore::Of(scene()).Store());
    // Removes keys outside the defaults too, such as "FirstPlay"; unless the defaults list it, the
    // next IsFirstPlay returns true.
    PlayerDataStore::Of(scene()).DeleteAll();
    if (playerData) {
        for (BoolValue& entry : playerData->boolValues) {
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetBool(entry.key, entry.defaultValue);
        }
        for (IntValue& entry : playerData->intValues) {
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetInt(entry.key, entry.defaultValue);
        }
        for (StringValue& entry : playerData->stringValues) {
            entry.value = entry.defaultValue;
            PlayerDataStore::Of(scene()).SetString(entry.key, entry.defaultValue);
        }
        for (PlayerResource* resource : playerData->playerResources)
            if (resource)
                PlayerDataStore::Of(scene()).SetInt(resource->PlayerDataTag, resource->initialAmount);
    }
    const std::vector<Avatar*>& avatars = ConfiguredAvatars();
    for (Avatar* avatar : avatars)
        if (avatar) avatar->SetCurrentAmount(PlayerDataStore::Of(scene()), avatar->initialAmount);
    // Comes after the loop, which would otherwise put the first car's amount back to
    // initialAmount.
    if (!avatars.empty() && avatars.front()) {
        avatars.front()->SetCurrentAmount(PlayerDataStore::Of(scene()), 1);
        SetActiveAvatar(*avatars.front());
    }
}

bool PlayerDataModule::IsFirstPlay() {
    // Must be read before CreatePlayerData, which could create the key from the defaults. Presence
    // alone decides; the stored false is not looked at.
    const bool playedBefore = PlayerDataStore::Of(scene()).HasKey("FirstPlay");
    CreatePlayerData();
    if (playedBefore) return false;
    PlayerDataStore::Of(scene()).SetBool("FirstPlay", false);
    return true;
}

// Stores the tag, which FindAvatar matches in its second pass. The module keeps a bare pointer, so
// the avatar must outlive its use here.
void PlayerDataModule::SetActiveAvatar(Avatar& avatar) {
    PlayerDataStore::Of(scene()).SetString("AvatarName", avatar.PlayerDataTag);
    activeAvatar = &avatar;
}

// With no stored choice, GetString writes "defaultValue" under the key; if no car bears that name,
// the first one is returned. An empty list gives null.
Avatar* PlayerDataModule::GetActiveAvatar(const std::vector<Avatar*>& avatars) {
    const std::string choice = PlayerDataStore::Of(scene()).GetString("AvatarName", kNoAvatarChosen);
    if (Avatar* found = FindAvatar(avatars, choice)) return found;
    return avatars.empty() ? nullptr : avatars.front();
}

Avatar* PlayerDataModule::StoredAvatar(const std::vector<Avatar*>& avatars) const {
    if (!PlayerDataStore::Of(scene()).HasKey("AvatarName")) return nullptr;
    return FindAvatar(avatars, PlayerDataStore::Of(scene()).GetString("AvatarName", kNoAvatarChosen));
}

void PlayerDataBasic::OnPlayerRegisteredStart() {
    PlayerDataStore::Of(scene()).SetInt("isPlayerRegistered", 1);
}
// Replaces the stored number with the total it is given, under a key separate from the CoinCount
// tag.
void PlayerDataBasic::OnPlayerEarnedCoin(int totalCoinCount) {
    PlayerDataStore::Of(scene()).SetInt("PlayerCoinCount", totalCoinCount);
}

}  // namespace Framework
