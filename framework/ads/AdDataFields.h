#pragma once
#include "assets/DataFields.h"

namespace Framework {

// The fields of the advertising settings ("Data/AdSettings") and of an ad reward
// ("Data/AdRewards/FreeCoins"), which their loaders check against and the schemas and reference
// are made from.
const Engine::DataKind& AdSettingsFields();
const Engine::DataKind& AdRewardFields();

}  // namespace Framework
