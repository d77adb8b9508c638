#include "assets/AssetDocument.h"

#include <fmt/format.h>

#include <algorithm>

#include "assets/AssetContent.h"
#include "assets/AssetError.h"

namespace Engine {

namespace {

// The line and column (both from 1) of the character at which parsing stopped; `byte` counts the
// characters read, the offending one included.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t byte) {
    const size_t last = std::min(byte, text.size() + 1);
    const size_t before = last > 0 ? last - 1 : 0;  // characters before the offending one
    const std::string_view read = text.substr(0, std::min(before, text.size()));
    const size_t line = 1 + static_cast<size_t>(std::count(read.begin(), read.end(), '\n'));
    const size_t lineStart = read.rfind('\n');
    const size_t column = lineStart == std::string_view::npos ? before + 1 : before - lineStart;
    return {line, column};
}

// The parser's explanation without its own identifier and position.
std::string ParserDetail(const std::string& what) {
    std::string_view detail = what;
    if (detail.rfind("[json.exception.", 0) == 0) {
        const size_t end = detail.find("] ");
        if (end != std::string_view::npos) detail.remove_prefix(end + 2);
    }
    if (detail.rfind("parse error", 0) == 0) {
        const size_t colon = detail.find(": ");
        if (colon != std::string_view::npos) detail.remove_prefix(colon + 2);
    }
    return std::string(detail);
}

}  // namespace

AssetDocument AssetDocument::Parse(std::string_view text, std::string file) {
    auto content = std::make_shared<AssetContent>();
    content->file = std::move(file);
    try {
        content->json = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::parse_error& error) {
        const auto [line, column] = LineAndColumn(text, error.byte);
        throw AssetError(content->file, "",
                         fmt::format("malformed JSON at line {}, column {}: {}", line, column,
                                     ParserDetail(error.what())));
    }
    return AssetDocument(std::move(content));
}

const std::string& AssetDocument::File() const {
    return content_->file;
}

AssetReader AssetDocument::Root() const {
    return AssetReader(content_, &content_->json, "");
}

}  // namespace Engine
