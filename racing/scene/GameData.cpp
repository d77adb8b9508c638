#include "scene/GameData.h"

#include "ads/AdRewardLoader.h"
#include "playerdata/PlayerDataLoader.h"
#include "run/RacingGameConfigLoader.h"
#include "sound/SoundClipsLoader.h"

namespace Vantorel::Scenes {

GameData::GameData(const TemplateRegistry& templates)
    : findTemplate_([&templates](std::string_view name) { return templates.Find(name); }),
      resources_(findTemplate_) {}

void GameData::LoadSceneData() {
    playerData_ = Common::LoadPlayerData(kPlayerDataPath, resources_);
    soundClips_ = Common::LoadSoundClips(kSoundClipsPath);
    secondChanceReward_ = Common::LoadAdReward(kSecondChanceRewardPath, resources_);
    coinReward_ = Common::LoadAdReward(kCoinRewardPath, resources_);
}

RacingPrototype::GameConfigAsset& GameData::Config(std::string_view path) {
    if (const auto it = configs_.find(path); it != configs_.end()) return *it->second;
    std::unique_ptr<RacingPrototype::GameConfigAsset> config =
        RacingPrototype::LoadGameConfig(path, resources_, findTemplate_);
    RacingPrototype::GameConfigAsset& kept = *config;
    configs_.emplace(std::string(path), std::move(config));
    return kept;
}

void GameData::BindRun(Common::CoreGame* run) {
    if (secondChanceReward_) secondChanceReward_->BindRun(run);
    if (coinReward_) coinReward_->BindRun(run);
}

}  // namespace Vantorel::Scenes
