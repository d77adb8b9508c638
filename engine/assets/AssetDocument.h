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
    // The largest asset text read: the biggest shipped asset is a few KiB, and a file of tens of
    // megabytes would hold the start-up for minutes before its first field is checked.
    static constexpr size_t kMaxBytes = 4u << 20;

    // Parses JSON text; `file` names its source in messages. Malformed text throws AssetError
    // with the line and column where parsing stopped; a text over kMaxBytes, a nesting deeper
    // than kMaxDepth, a key given twice in one object or a number beyond any range throws
    // AssetError (naming the field where there is one).
    static AssetDocument Parse(std::string_view text, std::string file);

    const std::string& File() const;
    AssetReader Root() const;

private:
    explicit AssetDocument(std::shared_ptr<const AssetContent> content) : content_(std::move(content)) {}
    std::shared_ptr<const AssetContent> content_;
};

}  // namespace Engine
