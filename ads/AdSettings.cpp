/*
 * Turns the advertising data asset into an AdSettings value whose fields start out at their
 * defaults. Load fetches the asset and hands its root to Read, which passes each field through
 * ReadField. An asset error is caught at the level where it arises, so one bad field costs that
 * field alone, while a failed load yields the full defaults.
 */
#include "ads/AdSettings.h"

#include "platform/assets/Assets.h"
#include "platform/log/Console.h"

namespace Vantorel::Common {

namespace {

// One field, or its default when the field is absent or unusable.
template <class T>
void ReadField(const Engine::AssetReader& asset, const char* field, T& target) {
    // The target's present value is passed as the fallback, so it must already hold the default.
    // If the reader throws, the assignment never happens and that default stands.
    try {
        if constexpr (std::is_same_v<T, bool>) {
            target = asset.BoolOr(field, target);
        } else {
            target = asset.StringOr(field, target);
        }
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the default is used");
    }
}

}  // namespace

AdSettings AdSettings::Read(const Engine::AssetReader& asset) {
    AdSettings settings;
    // A root that is not an object has no fields to look up, so one error line replaces one for
    // each field.
    if (!asset.IsObject()) {
        Engine::Console::Error(asset.File() + ": expected an object; the default settings are used");
        return settings;
    }
    ReadField(asset, "androidGameId", settings.androidGameId);
    ReadField(asset, "iOSGameId", settings.iOSGameId);
    ReadField(asset, "androidRewardedAdUnitId", settings.androidRewardedAdUnitId);
    ReadField(asset, "iOSRewardedAdUnitId", settings.iOSRewardedAdUnitId);
    ReadField(asset, "androidInterstitialAdUnitId", settings.androidInterstitialAdUnitId);
    ReadField(asset, "iOSInterstitialAdUnitId", settings.iOSInterstitialAdUnitId);
    ReadField(asset, "testMode", settings.testMode);
    ReadField(asset, "enablePerPlacementMode", settings.enablePerPlacementMode);
    return settings;
}

AdSettings AdSettings::Load() {
    try {
        return Read(Engine::Assets::Load("Data/AdSettings").Root());
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the default advertising settings are used");
        return AdSettings{};
    }
}

}  // namespace Vantorel::Common
