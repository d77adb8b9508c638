#pragma once
#include <string>

namespace Engine {
class AssetReader;
}

namespace Framework {

// The back-end settings of the game (the data asset "Data/BackendSettings"): the game's title
// identifier on the back end, the file name of the embedded back end's database inside the
// user's data folder, and the address of a back-end server to use instead ("backendUrl",
// http://HOST:PORT; empty for the embedded back end). The program's --backend-url overrides it.
struct BackendSettings {
    std::string titleId = "VRACER";
    std::string databaseFile = "backend.db";
    std::string backendUrl;

    // The address every later Load gives, whatever the asset says (set once at start-up).
    static void OverrideBackendUrl(std::string url);

    // A missing field keeps its default; so does one that is not a non-empty text, or a database
    // file that is not a plain file name (a path such as "../x.db" or "/tmp/x.db" would leave the
    // data folder), with an error line naming the file and the field.
    static BackendSettings Read(const Engine::AssetReader& asset);
    static BackendSettings Load();
};

}  // namespace Framework
