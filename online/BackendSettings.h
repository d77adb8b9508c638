#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Vantorel::Common {

// The back-end settings of the game (the data asset "Data/BackendSettings"): the game's title
// identifier on the back end, and the file name of the embedded back end's database inside the
// user's data folder.
struct BackendSettings {
    std::string titleId = "VRACER";
    std::string databaseFile = "backend.db";

    // A missing field keeps its default; a field that is not a non-empty text keeps its default
    // with an error line naming the asset and the field.
    static BackendSettings FromJson(const nlohmann::json& document, std::string_view assetName);
    static BackendSettings Load();
};

}  // namespace Vantorel::Common
