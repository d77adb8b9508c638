#include "ads/AdSettings.h"

#include <fstream>

#include "platform/log/Console.h"

namespace Vantorel::Common {

namespace {

template <class T>
void Read(const nlohmann::json& document, std::string_view assetName, const char* field, T& target) {
    const auto it = document.find(field);
    if (it == document.end()) return;
    const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
    if (!fits) {
        Engine::Console::Error(std::string(assetName) + ": field \"" + field + "\": expected " +
                               (std::is_same_v<T, bool> ? "true or false" : "a text") + ", found " + it->dump() +
                               "; the default is used");
        return;
    }
    target = it->get<T>();
}

}  // namespace

AdSettings AdSettings::FromJson(const nlohmann::json& document, std::string_view assetName) {
    AdSettings settings;
    if (!document.is_object()) {
        Engine::Console::Error(std::string(assetName) + ": expected a JSON object; the default settings are used");
        return settings;
    }
    Read(document, assetName, "androidGameId", settings.androidGameId);
    Read(document, assetName, "iOSGameId", settings.iOSGameId);
    Read(document, assetName, "androidRewardedAdUnitId", settings.androidRewardedAdUnitId);
    Read(document, assetName, "iOSRewardedAdUnitId", settings.iOSRewardedAdUnitId);
    Read(document, assetName, "androidInterstitialAdUnitId", settings.androidInterstitialAdUnitId);
    Read(document, assetName, "iOSInterstitialAdUnitId", settings.iOSInterstitialAdUnitId);
    Read(document, assetName, "testMode", settings.testMode);
    Read(document, assetName, "enablePerPlacementMode", settings.enablePerPlacementMode);
    return settings;
}

AdSettings AdSettings::Load() {
    const std::string path = std::string(RACER_ASSETS_DIR) + "/Data/AdSettings.json";
    std::ifstream file(path);
    const bool opened = file.is_open();
    const nlohmann::json document = opened ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    if (!opened || document.is_discarded()) {
        Engine::Console::Error("Data/AdSettings: cannot read " + path + "; the default settings are used");
        return AdSettings{};
    }
    return FromJson(document, "Data/AdSettings");
}

}  // namespace Vantorel::Common
