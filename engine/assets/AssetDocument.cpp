#include "assets/AssetDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "assets/AssetError.h"
#include "assets/detail/AssetContent.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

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

// Where the parser is, as a field path ("avatars[2].PlayerDataTag"), kept up to date from the
// parser's events. It also ends parsing at a nesting deeper than AssetDocument::kMaxDepth, which
// no data asset needs and which would let a small file exhaust the stack of any code that walks
// the document recursively.
class ParsePosition {
public:
    struct TooDeep {
        std::string path;
    };
    // A key given twice in one object: a designer's second value would silently win.
    struct GivenTwice {
        std::string path;
    };

    bool OnEvent(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                EnterElement();
                if (frames_.size() >= AssetDocument::kMaxDepth) throw TooDeep{Path()};
                frames_.push_back({event == Json::parse_event_t::array_start, -1, {}, {}});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!frames_.empty() && parsed.is_string()) {
                    Frame& frame = frames_.back();
                    frame.key = parsed.get<std::string>();
                    if (!frame.keys.insert(frame.key).second) throw GivenTwice{Path()};
                }
                break;
            case Json::parse_event_t::value:
                // A container's end is reported as a value too; only scalars start an element.
                if (!parsed.is_structured()) EnterElement();
                break;
        }
        return true;
    }

    // The path of the value being read: the last key of an object, the current element of an
    // array, or with `upcoming` the element whose reading has not been reported yet.
    std::string Path(bool upcoming = false) const {
        std::string path;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            if (frame.isArray) {
                const int index = frame.index + (upcoming && i + 1 == frames_.size() ? 1 : 0);
                path += fmt::format("[{}]", std::max(index, 0));
            } else if (!frame.key.empty()) {
                if (!path.empty()) path += '.';
                path += frame.key;
            }
        }
        return path;
    }

private:
    struct Frame {
        bool isArray;
        int index;                             // the element being read, for an array
        std::string key;                       // the field being read, for an object
        std::unordered_set<std::string> keys;  // the fields of an object read so far
    };

    void EnterElement() {
        if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
    }

    std::vector<Frame> frames_;
};

}  // namespace

AssetDocument AssetDocument::Parse(std::string_view text, std::string file) {
    auto content = std::make_shared<AssetContent>();
    content->file = std::move(file);
    if (text.size() > kMaxBytes)
        throw AssetError(content->file, "",
                         fmt::format("is {} bytes, more than the {} bytes (4 MiB) a data asset may hold",
                                     text.size(), kMaxBytes));
    ParsePosition position;
    try {
        content->json =
            Json::parse(text.begin(), text.end(), [&position](int, Json::parse_event_t event, Json& parsed) {
                return position.OnEvent(event, parsed);
            });
    } catch (const ParsePosition::TooDeep& deep) {
        throw AssetError(content->file, deep.path,
                         fmt::format("nested deeper than {} levels", AssetDocument::kMaxDepth));
    } catch (const ParsePosition::GivenTwice& twice) {
        throw AssetError(content->file, twice.path, "given twice in one object; keep one of the two");
    } catch (const Json::parse_error& error) {
        const auto [line, column] = LineAndColumn(text, error.byte);
        throw AssetError(content->file, "",
                         fmt::format("malformed JSON at line {}, column {}: {}", line, column,
                                     ParserDetail(error.what())));
    } catch (const Json::out_of_range& error) {
        // A number beyond what a double holds (1e309): the parser names the number, not its place.
        std::string detail = ParserDetail(error.what());
        const size_t quote = detail.find('\'');
        const size_t endQuote = quote == std::string::npos ? quote : detail.find('\'', quote + 1);
        if (endQuote != std::string::npos)
            detail = fmt::format("the number {} is beyond any range",
                                 detail.substr(quote + 1, endQuote - quote - 1));
        throw AssetError(content->file, position.Path(true), detail);
    } catch (const Json::exception& error) {
        throw AssetError(content->file, position.Path(true), ParserDetail(error.what()));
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
