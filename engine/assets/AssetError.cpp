/*
 * Builds the message of an asset error and keeps its three parts for separate reading.
 */
#include "assets/AssetError.h"

#include <fmt/format.h>

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& field, const std::string& problem) {
    if (field.empty()) return fmt::format("{}: {}", file, problem);
    return fmt::format("{}: field \"{}\": {}", file, field, problem);
}
}  // namespace

// The base class is initialised first, so Compose reads the strings before they are moved into the
// members.
AssetError::AssetError(std::string file, std::string field, std::string problem)
    : std::runtime_error(Compose(file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace Engine
