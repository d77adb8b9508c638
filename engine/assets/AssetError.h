#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A data asset that cannot be loaded or does not hold what its reader asks for. what() names the
// file and the full field path, e.g. `assets/Data/GameConfig1.json: field "avatars[2].PlayerDataTag":
// missing`; a problem of the whole file has no field part.
class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string field, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& Field() const { return field_; }  // empty for the whole file or its top value
    const std::string& Problem() const { return problem_; }

private:
    std::string file_;
    std::string field_;
    std::string problem_;
};

}  // namespace Engine
