#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdReward.h"
#include "playerdata/PlayerData.h"
#include "resources/ResourceCatalogue.h"
#include "run/RacingGameConfig.h"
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
    // The configuration at a resource path, loaded on first use and kept.
    Racing::GameConfigAsset& Config(std::string_view path);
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
