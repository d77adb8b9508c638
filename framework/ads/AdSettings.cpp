/*
 * Fills an AdSettings on top of its built-in defaults, so that a missing asset, a root that is not
 * an object or a refused field falls back instead of failing. Load fetches the asset and passes
 * its root to Read.
 */
#include "ads/AdSettings.h"

#include "ads/AdDataFields.h"
#include "assets/AssetFolder.h"
#include "assets/DataFields.h"
#include "log/Console.h"

namespace Framework {

AdSettings AdSettings::Read(const Engine::AssetReader& asset) {
    AdSettings settings;
    if (!asset.IsObject()) {
        Engine::Console::Warning(asset.File() + ": expected an object; the default settings are used");
        return settings;
    }
    // A field the table refuses keeps its default (said once, in the table's words).
    const Engine::LenientFields fields(asset, AdSettingsFields());
    // Each key must also stand in AdSettingsFields with a matching type, as that table decides
    // what is accepted.
    fields.Read("androidGameId", settings.androidGameId);
    fields.Read("iOSGameId", settings.iOSGameId);
    fields.Read("androidRewardedAdUnitId", settings.androidRewardedAdUnitId);
    fields.Read("iOSRewardedAdUnitId", settings.iOSRewardedAdUnitId);
    fields.Read("androidInterstitialAdUnitId", settings.androidInterstitialAdUnitId);
    fields.Read("iOSInterstitialAdUnitId", settings.iOSInterstitialAdUnitId);
    fields.Read("testMode", settings.testMode);
    fields.Read("enablePerPlacementMode", settings.enablePerPlacementMode);
    return settings;
}

AdSettings AdSettings::Load(const Engine::AssetFolder& assets) {
    try {
        // Read runs inside the try, so an AssetError from it is caught too. The loaded document
        // lives until this full expression ends, which keeps its root readable meanwhile.
        return Read(assets.Load("Data/AdSettings").Root());
    } catch (const Engine::AssetError& error) {
        Engine::Console::Warning(std::string(error.what()) + "; the default advertising settings are used");
        return AdSettings{};
    }
}

}  // namespace Framework
