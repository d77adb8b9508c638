/*
 * Turns resource paths into files under a configurable root and loads them as parsed documents.
 * Load passes the path through FileOf, which validates it and joins it to Root(), then LoadFile
 * checks, reads and parses the file. The root is worked out afresh on each call, so SetRoot
 * affects later lookups and not documents already loaded.
 */
#include "assets/Assets.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Engine::Assets {

namespace {
std::filesystem::path& Override() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

std::filesystem::path Root() {
    if (!Override().empty()) return Override();
    const char* fromEnvironment = std::getenv("RACER_ASSETS");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return RACER_ASSETS_DIR;
}

void SetRoot(std::filesystem::path root) {
    Override() = std::move(root);
}

std::filesystem::path FileOf(std::string_view resourcePath) {
    const std::filesystem::path relative(resourcePath);
    bool climbs = false;
    // Compares whole path components, so "Data/../x" is refused while a name such as "a..b"
    // passes.
    for (const auto& part : relative) climbs = climbs || part == "..";
    if (resourcePath.empty() || relative.is_absolute() || climbs) {
        throw AssetError(std::string(resourcePath), "",
                         "not a resource path (it must be relative and stay inside the assets folder)");
    }
    std::filesystem::path file = Root() / relative;
    // Appends rather than replaces an extension: "Data/Level.1" becomes "Data/Level.1.json".
    file += ".json";
    return file;
}

bool Exists(std::string_view resourcePath) {
    // The error code turns file system failures into false, but a malformed resource path still
    // throws from FileOf.
    std::error_code error;
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

AssetDocument Load(std::string_view resourcePath) {
    return LoadFile(FileOf(resourcePath));
}

AssetDocument LoadFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before `error`, because status() may set the error code for a missing file too, which
    // would then get the vaguer message below.
    if (status.type() == std::filesystem::file_type::not_found) throw AssetError(name, "", "file not found");
    if (error) throw AssetError(name, "", fmt::format("cannot be read ({})", error.message()));
    if (status.type() != std::filesystem::file_type::regular)
        throw AssetError(name, "", "cannot be read (not a file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(name, "", "cannot be read (no permission or an input error)");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw AssetError(name, "", "cannot be read (an input error)");
    return AssetDocument::Parse(text, name);
}

}  // namespace Engine::Assets
