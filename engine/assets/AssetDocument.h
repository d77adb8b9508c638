#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "assets/AssetReader.h"

namespace Engine {

// A parsed data asset. Read it through Root().
class AssetDocument {
public:
    // Parses JSON text; `file` names its source in messages. Malformed text throws AssetError
    // with the line and column where parsing stopped.
    static AssetDocument Parse(std::string_view text, std::string file);

    const std::string& File() const;
    AssetReader Root() const;

private:
    explicit AssetDocument(std::shared_ptr<const AssetContent> content) : content_(std::move(content)) {}
    std::shared_ptr<const AssetContent> content_;
};

}  // namespace Engine
