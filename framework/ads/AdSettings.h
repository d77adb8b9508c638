#pragma once
#include <string>

namespace Engine {
class AssetFolder;
class AssetReader;
}  // namespace Engine

namespace Framework {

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

    // Reads the settings from the asset; a missing field keeps its default, and so does a field
    // of the wrong kind, with an error line naming the file and the field.
    static AdSettings Read(const Engine::AssetReader& asset);
    // Loads "Data/AdSettings" of `assets`; when it is missing or unreadable the defaults serve,
    // with an error line.
    static AdSettings Load(const Engine::AssetFolder& assets);
};

}  // namespace Framework
