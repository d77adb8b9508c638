#pragma once
#include <memory>
#include <string_view>

#include "ads/AdReward.h"
#include "resources/ResourceCatalogue.h"

namespace Framework {

// Loads an ad reward asset (for example "Data/AdRewards/SecondChance"): "type" (AdReward,
// CommonConsumableReward or SecondChanceReward), "rewardName", "reward" (a resource path, or
// null) and "rewardCount". A consumable reward must name its resource and give a positive count.
std::unique_ptr<AdReward> LoadAdReward(std::string_view resourcePath, ResourceCatalogue& resources);

}  // namespace Framework
