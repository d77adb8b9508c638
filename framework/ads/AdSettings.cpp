#include "ads/AdSettings.h"

#include <algorithm>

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
    const std::vector<std::string> atFault = Engine::ReportFieldProblems(asset, AdSettingsFields());
    const auto read = [&](const char* key, auto& target) {
        if (std::find(atFault.begin(), atFault.end(), key) == atFault.end()) asset.ReadOrKeep(key, target);
    };
    read("androidGameId", settings.androidGameId);
    read("iOSGameId", settings.iOSGameId);
    read("androidRewardedAdUnitId", settings.androidRewardedAdUnitId);
    read("iOSRewardedAdUnitId", settings.iOSRewardedAdUnitId);
    read("androidInterstitialAdUnitId", settings.androidInterstitialAdUnitId);
    read("iOSInterstitialAdUnitId", settings.iOSInterstitialAdUnitId);
    read("testMode", settings.testMode);
    read("enablePerPlacementMode", settings.enablePerPlacementMode);
    return settings;
}

AdSettings AdSettings::Load(const Engine::AssetFolder& assets) {
    try {
        return Read(assets.Load("Data/AdSettings").Root());
    } catch (const Engine::AssetError& error) {
        Engine::Console::Warning(std::string(error.what()) + "; the default advertising settings are used");
        return AdSettings{};
    }
}

}  // namespace Framework
