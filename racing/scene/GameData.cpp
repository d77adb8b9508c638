/*
 * Loads the designer data and keeps it at stable addresses for the scene to point to.
 * LoadSceneData() fills the fixed parts, and Config() loads configurations on demand into a map
 * keyed by the path as given. Reloading swaps values inside a kept object, so pointers to it stay
 * good.
 */
#include "scene/GameData.h"

#include "ads/AdRewardLoader.h"
#include "assets/AssetDocument.h"
#include "config/RacingGameConfigLoader.h"
#include "playerdata/PlayerDataLoader.h"
#include "sound/SoundClipsLoader.h"

namespace Racing {

// The lookup holds the registry by reference, so the registry must outlive this object. It is
// declared before resources_, which is built with it.
GameData::GameData(const TemplateRegistry& templates, Engine::AssetFolder assets)
    : findTemplate_([&templates](std::string_view name) { return templates.Find(name); }),
      resources_(std::move(assets), findTemplate_) {}

void GameData::LoadSceneData() {
    playerData_ = Framework::LoadPlayerData(kPlayerDataPath, resources_);
    soundClips_ = Framework::LoadSoundClips(assets(), kSoundClipsPath);
    secondChanceReward_ = Framework::LoadAdReward(kSecondChanceRewardPath, resources_);
    coinReward_ = Framework::LoadAdReward(kCoinRewardPath, resources_);
}

namespace {
// Needs at least one character before the ending and matches case: "a.json" (6 characters) is a
// file, ".json" (5) is a resource path.
bool IsConfigFile(std::string_view source) {
    return source.size() > 5 && source.substr(source.size() - 5) == ".json";
}
}  // namespace

std::filesystem::path GameData::ConfigFile(std::string_view source) const {
    return IsConfigFile(source) ? std::filesystem::path(source) : assets().FileOf(source);
}

Racing::GameConfigAsset& GameData::Config(std::string_view path) {
    if (const auto it = configs_.find(path); it != configs_.end()) return *it->second;
    std::unique_ptr<Racing::GameConfigAsset> config =
        IsConfigFile(path) ? Racing::LoadGameConfigFile(path, resources_, findTemplate_)
                           : Racing::LoadGameConfig(path, resources_, findTemplate_);
    config->source = std::string(path);
    Racing::GameConfigAsset& kept = *config;
    // Reached only after a successful load, so a refused configuration is not cached and the next
    // call tries again. Moving the pointer leaves the object, and so the reference, where it was.
    configs_.emplace(std::string(path), std::move(config));
    return kept;
}

void GameData::ReloadConfig(Racing::GameConfigAsset& config) {
    // Loaded completely before anything is assigned, so a throw here leaves the old values whole.
    std::unique_ptr<Racing::GameConfigAsset> fresh =
        IsConfigFile(config.source) ? Racing::LoadGameConfigFile(config.source, resources_, findTemplate_)
                                    : Racing::LoadGameConfig(config.source, resources_, findTemplate_);
    // In place: the configuration in force and the run hold this object.
    config.framework = std::move(fresh->framework);
    config.racing = std::move(fresh->racing);
}

std::unique_ptr<Racing::GameConfigAsset> GameData::ReadConfigText(std::string_view text,
                                                                  const std::string& name) {
    const Engine::AssetDocument document = Engine::AssetDocument::Parse(text, name);
    return Racing::ReadGameConfig(document.Root(), resources_, findTemplate_);
}

Racing::GameConfigAsset* GameData::FindConfig(const Racing::GameConfig* racing) {
    // Matches by address, not by value: an equal copy of a configuration is not found.
    for (const auto& [source, config] : configs_)
        if (&config->racing == racing) return config.get();
    return nullptr;
}

void GameData::BindRun(Framework::SessionRun* run) {
    // Rewards exist only after LoadSceneData(); a call before it binds nothing.
    if (secondChanceReward_) secondChanceReward_->BindRun(run);
    if (coinReward_) coinReward_->BindRun(run);
}

}  // namespace Racing
