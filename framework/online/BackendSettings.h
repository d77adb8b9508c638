#pragma once
#include <string>

namespace Engine {
class AssetFolder;
class AssetReader;
}  // namespace Engine

namespace Framework {

// The back-end settings of the game (the data asset "Data/BackendSettings"): the game's title
// identifier on the back end, the file name of the embedded back end's database inside the
// user's data folder, and the address of a back-end server to use instead ("backendUrl",
// http://HOST:PORT; empty for the embedded back end). The program's --backend-url overrides it:
// a non-empty `urlOverride` is the address, whatever the asset says.
struct BackendSettings {
    std::string titleId = "VRACER";
    std::string databaseFile = "backend.db";
    std::string backendUrl;

    // A missing field keeps its default; so does one that is not a non-empty text, or a database
    // file that is not a plain file name (a path such as "../x.db" or "/tmp/x.db" would leave the
    // data folder), with an error line naming the file and the field.
    static BackendSettings Read(const Engine::AssetReader& asset);
    // Loads "Data/BackendSettings" of `assets`; when it is missing or unreadable the defaults
    // serve, with an error line. A non-empty `urlOverride` is the address in either case.
    static BackendSettings Load(const Engine::AssetFolder& assets, const std::string& urlOverride = {});
};

}  // namespace Framework
