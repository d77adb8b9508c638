#pragma once
// The parsed content that an asset document and all its readers share. Only the asset sources
// include this; callers see AssetDocument and AssetReader.
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

struct AssetContent {
    std::string file;  // the file as named in messages
    nlohmann::ordered_json json;
};

}  // namespace Engine
