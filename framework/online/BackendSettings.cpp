#include "online/BackendSettings.h"

#include <string_view>

#include <algorithm>
#include <vector>

#include "assets/AssetFolder.h"
#include "assets/DataFields.h"
#include "log/Console.h"
#include "online/BackendSettingsFields.h"

namespace Framework {

namespace {

void ReadText(const Engine::AssetReader& asset, const char* field, std::string& target) {
    try {
        std::string value = asset.StringOr(field, target);
        if (value.empty()) asset.Fail(field, "must not be empty");
        target = std::move(value);
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the default is used");
    }
}

// A plain file name: the database stays inside the data folder, whatever the asset says.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

BackendSettings BackendSettings::Read(const Engine::AssetReader& asset) {
    BackendSettings settings;
    if (!asset.IsObject()) {
        Engine::Console::Error(asset.File() + ": expected an object; the default settings are used");
        return settings;
    }
    // A field the table refuses keeps its default (said once, in the table's words).
    const std::vector<std::string> atFault = Engine::ReportFieldProblems(asset, BackendSettingsFields());
    const auto usable = [&](const char* key) {
        return std::find(atFault.begin(), atFault.end(), key) == atFault.end();
    };
    if (usable("titleId")) ReadText(asset, "titleId", settings.titleId);
    std::string databaseFile = settings.databaseFile;
    if (usable("databaseFile")) ReadText(asset, "databaseFile", databaseFile);
    if (IsPlainFileName(databaseFile)) {
        settings.databaseFile = std::move(databaseFile);
    } else {
        Engine::Console::Error(asset.File() +
                               ": field \"databaseFile\": must be a plain file name inside the data "
                               "folder, found \"" +
                               databaseFile + "\"; the default is used");
    }
    if (!usable("backendUrl")) return settings;
    try {
        settings.backendUrl = asset.StringOr("backendUrl", "");
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the embedded back end is used");
    }
    return settings;
}

BackendSettings BackendSettings::Load(const Engine::AssetFolder& assets, const std::string& urlOverride) {
    BackendSettings settings;
    try {
        settings = Read(assets.Load("Data/BackendSettings").Root());
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the default back-end settings are used");
    }
    if (!urlOverride.empty()) settings.backendUrl = urlOverride;
    return settings;
}

}  // namespace Framework
