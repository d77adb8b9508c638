#include "online/BackendSettings.h"

#include <string_view>

#include "assets/AssetFolder.h"
#include "assets/DataFields.h"
#include "log/Console.h"
#include "online/BackendSettingsFields.h"

namespace Framework {

namespace {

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
    // A field the table refuses (an empty text among them) keeps its default, said once in the
    // table's words.
    const Engine::LenientFields fields(asset, BackendSettingsFields());
    fields.Read("titleId", settings.titleId);
    std::string databaseFile = settings.databaseFile;
    fields.Read("databaseFile", databaseFile);
    if (IsPlainFileName(databaseFile)) {
        settings.databaseFile = std::move(databaseFile);
    } else {
        Engine::Console::Error(asset.File() +
                               ": field \"databaseFile\": must be a plain file name inside the data "
                               "folder, found \"" +
                               databaseFile + "\"; the default is used");
    }
    fields.Read("backendUrl", settings.backendUrl);  // refused or absent: the embedded back end
    return settings;
}

BackendSettings BackendSettings::Load(const Engine::AssetFolder& assets, const std::string& urlOverride) {
    BackendSettings settings;
    try {
        settings = Read(assets.Load("Data/BackendSettings").Root());
    } catch (const Engine::AssetError& error) {
        Engine::Console::Error(std::string(error.what()) + "; the default back-end settings are used");
    }
    // Placed after the try block so that the override also counts when the asset could not be
    // loaded.
    if (!urlOverride.empty()) settings.backendUrl = urlOverride;
    return settings;
}

}  // namespace Framework
