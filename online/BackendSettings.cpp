/*
 * Builds the back-end settings from a JSON file, starting from the defaults and replacing only the
 * fields that hold usable text. Load reads and parses the file, then hands the document to
 * FromJson, which passes each field through ReadText. Problems are reported on the console, and
 * the caller still gets a full set of settings.
 */
#include "online/BackendSettings.h"

#include <fstream>

#include "platform/log/Console.h"

namespace Vantorel::Common {

namespace {

void ReadText(const nlohmann::json& document, std::string_view assetName, const char* field, std::string& target) {
    const auto it = document.find(field);
    if (it == document.end()) return;
    // The type is tested first, because get<std::string> throws on a value such as a number.
    if (!it->is_string() || it->get<std::string>().empty()) {
        Engine::Console::Error(std::string(assetName) + ": field \"" + field + "\": expected a non-empty text, found " +
                               it->dump() + "; the default is used");
        return;
    }
    target = it->get<std::string>();
}

}  // namespace

BackendSettings BackendSettings::FromJson(const nlohmann::json& document, std::string_view assetName) {
    BackendSettings settings;
    if (!document.is_object()) {
        Engine::Console::Error(std::string(assetName) + ": expected a JSON object; the default settings are used");
        return settings;
    }
    ReadText(document, assetName, "titleId", settings.titleId);
    ReadText(document, assetName, "databaseFile", settings.databaseFile);
    return settings;
}

BackendSettings BackendSettings::Load() {
    const std::string path = std::string(RACER_ASSETS_DIR) + "/Data/BackendSettings.json";
    std::ifstream file(path);
    const bool opened = file.is_open();
    // With false as the third argument, malformed text gives a discarded value instead of an
    // exception, so it is handled together with a file that did not open.
    const nlohmann::json document = opened ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    if (!opened || document.is_discarded()) {
        Engine::Console::Error("Data/BackendSettings: cannot read " + path + "; the default settings are used");
        return BackendSettings{};
    }
    return FromJson(document, "Data/BackendSettings");
}

}  // namespace Vantorel::Common
