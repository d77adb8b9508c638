#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Vantorel::Common {

// The advertising settings of the game (the data asset "Data/AdSettings"): the service's game
// identifier and the rewarded and interstitial ad unit identifiers per platform, and the
// service's modes.
struct AdSettings {
    std::string androidGameId = "1000001";
    std::string iOSGameId = "1000002";
    std::string androidRewardedAdUnitId = "Rewarded_Android";
    std::string iOSRewardedAdUnitId = "Rewarded_iOS";
    std::string androidInterstitialAdUnitId = "Interstitial_Android";
    std::string iOSInterstitialAdUnitId = "Interstitial_iOS";
    bool testMode = true;
    bool enablePerPlacementMode = true;

    // Reads the settings from a parsed asset; a missing field keeps its default, a field of the
    // wrong kind keeps its default with an error line naming the asset and the field.
    static AdSettings FromJson(const nlohmann::json& document, std::string_view assetName);
    // Loads "Data/AdSettings"; when it is missing or unreadable the defaults serve, with an error line.
    static AdSettings Load();
};

}  // namespace Vantorel::Common
