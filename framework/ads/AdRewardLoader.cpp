/*
 * Turns an ad reward asset into an object of the matching reward class. The field table is checked
 * first, then `type` picks the class, and the shared fields are filled in before the extra rules
 * for a consumable reward are applied to them.
 */
#include "ads/AdRewardLoader.h"

#include "ads/AdDataFields.h"
#include "assets/AssetReader.h"
#include "assets/DataFields.h"

namespace Framework {

std::unique_ptr<AdReward> LoadAdReward(std::string_view resourcePath, ResourceCatalogue& resources) {
    const Engine::AssetDocument document = resources.Assets().Load(resourcePath);
    const Engine::AssetReader root = document.Root();
    Engine::CheckFields(root, AdRewardFields());
    const std::string type = root.String("type");
    std::unique_ptr<AdReward> reward;
    if (type == "AdReward") {
        reward = std::make_unique<AdReward>();
    } else if (type == "CommonConsumableReward") {
        reward = std::make_unique<CommonConsumableReward>();
    } else if (type == "SecondChanceReward") {
        reward = std::make_unique<SecondChanceReward>();
    } else {
        // This relies on Fail not returning, because `reward` is still null here and is
        // dereferenced just below.
        root.Fail("type", "unknown reward type \"" + type + "\"");
    }
    reward->rewardName = root.String("rewardName");
    reward->rewardCount = root.IntOr("rewardCount", 0);
    // The pointer is borrowed, so the catalogue must outlive the reward.
    if (root.Has("reward")) reward->reward = &resources.Resolve(root, "reward");
    if (type == "CommonConsumableReward") {
        if (!reward->reward) root.Fail("reward", "a consumable reward must name the resource it adds to");
        if (reward->rewardCount <= 0)
            root.Fail("rewardCount", "must be above 0 for a consumable reward, found " +
                                         std::to_string(reward->rewardCount));
    }
    // "Data/AdRewards/FreeCoins" has its last slash at index 14, so the name is "FreeCoins". A
    // path without a slash is used whole.
    const std::size_t slash = resourcePath.rfind('/');
    reward->assetName =
        std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    return reward;
}

}  // namespace Framework
