#include "scene/GameData.h"

#include "ads/AdRewardLoader.h"
#include "playerdata/PlayerDataLoader.h"
#include "run/RacingGameConfigLoader.h"
#include "sound/SoundClipsLoader.h"

namespace Racing {

GameData::GameData(const TemplateRegistry& templates, Engine::AssetFolder assets)
    : findTemplate_([&templates](std::string_view name) { return templates.Find(name); }),
      resources_(std::move(assets), findTemplate_) {}

void GameData::LoadSceneData() {
    playerData_ = Framework::LoadPlayerData(kPlayerDataPath, resources_);
    soundClips_ = Framework::LoadSoundClips(assets(), kSoundClipsPath);
    secondChanceReward_ = Framework::LoadAdReward(kSecondChanceRewardPath, resources_);
    coinReward_ = Framework::LoadAdReward(kCoinRewardPath, resources_);
}

Racing::GameConfigAsset& GameData::Config(std::string_view path) {
    if (const auto it = configs_.find(path); it != configs_.end()) return *it->second;
    std::unique_ptr<Racing::GameConfigAsset> config = Racing::LoadGameConfig(path, resources_, findTemplate_);
    Racing::GameConfigAsset& kept = *config;
    configs_.emplace(std::string(path), std::move(config));
    return kept;
}

void GameData::BindRun(Framework::SessionRun* run) {
    if (secondChanceReward_) secondChanceReward_->BindRun(run);
    if (coinReward_) coinReward_->BindRun(run);
}

}  // namespace Racing
