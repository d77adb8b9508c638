#pragma once
#include <string>

namespace Engine {
class AssetReader;
}

namespace Vantorel::Common {

// The back-end settings of the game (the data asset "Data/BackendSettings"): the game's title
// identifier on the back end, and the file name of the embedded back end's database inside the
// user's data folder.
struct BackendSettings {
    std::string titleId = "VRACER";
    std::string databaseFile = "backend.db";

    // A missing field keeps its default; so does one that is not a non-empty text, with an error
    // line naming the file and the field.
    static BackendSettings Read(const Engine::AssetReader& asset);
    static BackendSettings Load();
};

}  // namespace Vantorel::Common
