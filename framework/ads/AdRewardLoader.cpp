#include "ads/AdRewardLoader.h"

#include "assets/AssetReader.h"

namespace Framework {

std::unique_ptr<AdReward> LoadAdReward(std::string_view resourcePath, ResourceCatalogue& resources) {
    const Engine::AssetDocument document = resources.Assets().Load(resourcePath);
    const Engine::AssetReader root = document.Root();
    const std::string type = root.String("type");
    std::unique_ptr<AdReward> reward;
    if (type == "AdReward") {
        reward = std::make_unique<AdReward>();
    } else if (type == "CommonConsumableReward") {
        reward = std::make_unique<CommonConsumableReward>();
    } else if (type == "SecondChanceReward") {
        reward = std::make_unique<SecondChanceReward>();
    } else {
        root.Fail("type", "unknown reward type \"" + type + "\"");
    }
    reward->rewardName = root.String("rewardName");
    if (reward->rewardName.empty()) root.Fail("rewardName", "must not be empty, found \"\"");
    reward->rewardCount = root.IntOr("rewardCount", 0);
    if (root.Has("reward")) reward->reward = &resources.Resolve(root, "reward");
    if (type == "CommonConsumableReward") {
        if (!reward->reward) root.Fail("reward", "a consumable reward must name the resource it adds to");
        if (reward->rewardCount <= 0) root.Fail("rewardCount", "must be positive");
    }
    const std::size_t slash = resourcePath.rfind('/');
    reward->assetName =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    return reward;
}

}  // namespace Framework
