#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "assets/AssetReader.h"

namespace Engine {

// A parsed data asset. Read it through Root().
class AssetDocument {
public:
    // The deepest nesting of arrays and objects accepted; no data asset comes close.
    static constexpr size_t kMaxDepth = 64;

    // Parses JSON text; `file` names its source in messages. Malformed text throws AssetError
    // with the line and column where parsing stopped; a nesting deeper than kMaxDepth or a number
    // beyond any range throws AssetError naming the field.
    static AssetDocument Parse(std::string_view text, std::string file);

    const std::string& File() const;
    AssetReader Root() const;

private:
    explicit AssetDocument(std::shared_ptr<const AssetContent> content) : content_(std::move(content)) {}
    std::shared_ptr<const AssetContent> content_;
};

}  // namespace Engine
