/*
 * Builds the advertising settings by laying the asset's fields over the defaults in the struct, so
 * the caller gets usable settings even when the asset is missing.
 */
#include "ads/AdSettings.h"

#include "assets/AssetFolder.h"
#include "log/Console.h"

namespace Framework {

AdSettings AdSettings::Read(const Engine::AssetReader& asset) {
    AdSettings settings;
    if (!asset.IsObject()) {
        Engine::Console::Warning(asset.File() + ": expected an object; the default settings are used");
        return settings;
    }
    // Each field goes in already holding its default, which is what remains when the asset has
    // nothing to put there.
    asset.ReadOrKeep("androidGameId", settings.androidGameId);
    asset.ReadOrKeep("iOSGameId", settings.iOSGameId);
    asset.ReadOrKeep("androidRewardedAdUnitId", settings.androidRewardedAdUnitId);
    asset.ReadOrKeep("iOSRewardedAdUnitId", settings.iOSRewardedAdUnitId);
    asset.ReadOrKeep("androidInterstitialAdUnitId", settings.androidInterstitialAdUnitId);
    asset.ReadOrKeep("iOSInterstitialAdUnitId", settings.iOSInterstitialAdUnitId);
    asset.ReadOrKeep("testMode", settings.testMode);
    asset.ReadOrKeep("enablePerPlacementMode", settings.enablePerPlacementMode);
    return settings;
}

AdSettings AdSettings::Load(const Engine::AssetFolder& assets) {
    try {
        // The loaded document is a temporary that lives until Read has returned, and the settings
        // are plain copies.
        return Read(assets.Load("Data/AdSettings").Root());
    } catch (const Engine::AssetError& error) {
        // Only asset errors are turned into defaults; another kind of exception passes on to the
        // caller.
        Engine::Console::Warning(std::string(error.what()) + "; the default advertising settings are used");
        return AdSettings{};
    }
}

}  // namespace Framework
