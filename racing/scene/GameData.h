#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdReward.h"
#include "config/RacingGameConfig.h"
#include "playerdata/PlayerData.h"
#include "resources/ResourceCatalogue.h"
#include "scene/TemplateRegistry.h"
#include "sound/SoundModule.h"

namespace Engine {
class Scene;
}

namespace Racing {

// The designer data of the game, loaded from the JSON assets under assets/ and owned here for
// the life of the game: resources and cars, the player-data defaults, the clip table, the ad
// rewards and the configurations. Assets name scene templates, which `templates` resolves, so
// the templates are registered before anything is loaded. Everything is read from the game's
// assets folder. Bad data throws Engine::AssetError with a message that names the file and the
// field.
class GameData {
public:
    static constexpr std::string_view kPlayerDataPath = "Data/PlayerData";
    static constexpr std::string_view kSoundClipsPath = "Data/SoundClips";
    static constexpr std::string_view kSecondChanceRewardPath = "Data/AdRewards/SecondChance";
    static constexpr std::string_view kCoinRewardPath = "Data/AdRewards/FreeCoins";

    GameData(const TemplateRegistry& templates, Engine::AssetFolder assets);

    // Loads everything the scene is wired with (not the configurations, which start-up loads).
    void LoadSceneData();
    // The configuration at a resource path ("Data/GameConfig2") or in a file ("saved/GameConfig1.json",
    // any path ending in .json), loaded on first use and kept.
    Racing::GameConfigAsset& Config(std::string_view path);
    // The file a configuration source names.
    std::filesystem::path ConfigFile(std::string_view source) const;
    // Loads the configuration again from its file and, when it loads, puts its values in place
    // of the kept ones (whoever plays on it plays the new values from their next read); when it
    // is refused the kept values stay and the AssetError is thrown.
    void ReloadConfig(Racing::GameConfigAsset& config);
    // Reads configuration text as a file of this game's data would be read (its cars, its
    // templates), throwing Engine::AssetError naming `name` when it is refused.
    std::unique_ptr<Racing::GameConfigAsset> ReadConfigText(std::string_view text, const std::string& name);
    // The kept configuration whose racing part is `racing`, or null.
    Racing::GameConfigAsset* FindConfig(const Racing::GameConfig* racing);
    // Every configuration loaded so far, by source.
    const std::map<std::string, std::unique_ptr<Racing::GameConfigAsset>, std::less<>>& Configs() const {
        return configs_;
    }
    // The rewards act on this run.
    void BindRun(Framework::SessionRun* run);

    const Engine::AssetFolder& assets() const { return resources_.Assets(); }
    Framework::ResourceCatalogue& resources() { return resources_; }
    Framework::PlayerData& playerData() { return *playerData_; }
    Framework::SoundClips& soundClips() { return *soundClips_; }
    Framework::AdReward& secondChanceReward() { return *secondChanceReward_; }
    Framework::AdReward& coinReward() { return *coinReward_; }

private:
    Framework::TemplateLookup findTemplate_;
    Framework::ResourceCatalogue resources_;
    std::unique_ptr<Framework::PlayerData> playerData_;
    std::unique_ptr<Framework::SoundClips> soundClips_;
    std::unique_ptr<Framework::AdReward> secondChanceReward_;
    std::unique_ptr<Framework::AdReward> coinReward_;
    std::map<std::string, std::unique_ptr<Racing::GameConfigAsset>, std::less<>> configs_;
};

}  // namespace Racing
