/*
 * Turns a resource path into a JSON file under a root folder and reads that file into a parsed
 * document. Load takes the path through FileOf, which judges it by its text alone, and then
 * through LoadAssetFile, which checks the file's kind and size before its bytes go to
 * AssetDocument::Parse. The root is settled at construction, so a later change of the environment
 * variable does not move an existing folder.
 */
#include "assets/AssetFolder.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {
std::filesystem::path DefaultRoot() {
    const char* fromEnvironment = std::getenv("RACER_ASSETS");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return RACER_ASSETS_DIR;
}
}  // namespace

AssetFolder::AssetFolder() : root_(DefaultRoot()) {}

AssetFolder::AssetFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetFolder::FileOf(std::string_view resourcePath) const {
    const std::filesystem::path relative(resourcePath);
    bool climbs = false;
    // Whole path parts are compared, so "Data/..x" passes, while "Data/../Cars" is refused even
    // though it would end inside the root.
    for (const auto& part : relative) climbs = climbs || part == "..";
    if (resourcePath.empty() || relative.is_absolute() || climbs) {
        throw AssetError(std::string(resourcePath), "",
                         "not a resource path (it must be relative and stay inside the assets folder)");
    }
    std::filesystem::path file = root_ / relative;
    // Appends rather than replacing an extension: "Data/Track1.5" becomes "Track1.5.json", where
    // replace_extension would lose the ".5".
    file += ".json";
    return file;
}

bool AssetFolder::Exists(std::string_view resourcePath) const {
    std::error_code error;
    // A failed query counts as false, but a bad resource path still throws from FileOf.
    return std::filesystem::is_regular_file(FileOf(resourcePath), error);
}

AssetDocument AssetFolder::Load(std::string_view resourcePath) const {
    return LoadAssetFile(FileOf(resourcePath));
}

AssetDocument LoadAssetFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before the error code, which may also be set for a missing file.
    if (status.type() == std::filesystem::file_type::not_found) throw AssetError(name, "", "file not found");
    if (error) throw AssetError(name, "", fmt::format("cannot be read ({})", error.message()));
    if (status.type() != std::filesystem::file_type::regular)
        throw AssetError(name, "", "cannot be read (not a file)");
    // Refused before reading: a huge file would be read and parsed whole before any check.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // On failure file_size returns the largest uintmax_t, so the error must be tested first or the
    // file would be reported as huge.
    if (!error && size > AssetDocument::kMaxBytes)
        throw AssetError(name, "",
                         fmt::format("is {} bytes, more than the {} bytes (4 MiB) a data asset may hold",
                                     size, AssetDocument::kMaxBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(name, "", "cannot be read (no permission or an input error)");
    // At most one byte past the bound, so a file that grew since it was measured is refused by
    // the parse without being read whole.
    std::string text(static_cast<std::size_t>(error ? AssetDocument::kMaxBytes : size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A 10-byte file is asked for 11 bytes and yields 10, which sets eofbit and failbit. The count
    // read is therefore the true length, and only bad() below means a real input error.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw AssetError(name, "", "cannot be read (an input error)");
    return AssetDocument::Parse(text, name);
}

}  // namespace Engine
