/*
 * Gives checked, typed reads over a parsed JSON tree and turns a wrong kind or range into an
 * AssetError that carries the field path. A read by key goes through Field, which makes a child
 * reader with a longer path, and then through the child's own As method, so the error names the
 * value at fault rather than its parent. The optional forms ask Find first and fall back when it
 * gives null. Readers share ownership of the content and point straight into its tree, so making a
 * child copies no JSON.
 */
#include "assets/AssetReader.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "assets/AssetError.h"
#include "assets/detail/AssetContent.h"
#include "log/Console.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

// A value as JSON text for a message; a text that is no valid UTF-8 is shown with replacement
// characters rather than failing the message.
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What a value is, for messages: its kind, and the value itself where it is short.
std::string Found(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            constexpr size_t shown = 40;
            // The limit counts bytes of the raw text, not characters, and leaves out the quotes
            // and escapes that Dump adds.
            if (text.size() <= shown) return fmt::format("the text {}", Dump(value));
            // Cut before a character, never inside one: a UTF-8 continuation byte is 10xxxxxx.
            size_t cut = shown;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            // If a two-byte character fills bytes 39 and 40, text[40] is a continuation byte, so
            // the cut drops to 39 and the character is left out whole.
            return fmt::format("the text {}...", Dump(Json(text.substr(0, cut))));
        }
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        default:
            return Dump(value);  // a number
    }
}

}  // namespace

// The value must lie inside the tree that content owns: value_ is a plain pointer, and only
// content_ keeps its target alive.
AssetReader::AssetReader(std::shared_ptr<const AssetContent> content, const Json* value, std::string path)
    : content_(std::move(content)), value_(value), path_(std::move(path)) {}

const std::string& AssetReader::File() const {
    return content_->file;
}

std::string AssetReader::ChildPath(std::string_view key) const {
    // Under "avatars[2]" the key "PlayerDataTag" gives "avatars[2].PlayerDataTag"; at the top of
    // the document the key stands alone, with no leading dot.
    return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
}

void AssetReader::Fail(std::string_view key, std::string_view problem) const {
    throw AssetError(content_->file, ChildPath(key), std::string(problem));
}

void AssetReader::Fail(std::string_view problem) const {
    throw AssetError(content_->file, path_, std::string(problem));
}

// Typed reads call this before they touch the value, because the JSON library's own get would
// throw its own exception type, which handlers of AssetError do not catch. The failure is put on
// this reader's path, so it must be called on the reader of the value being judged.
void AssetReader::Expect(bool condition, std::string_view wanted) const {
    if (!condition) Fail(fmt::format("expected {}, found {}", wanted, Found(*value_)));
}

bool AssetReader::IsObject() const {
    return value_->is_object();
}
bool AssetReader::IsArray() const {
    return value_->is_array();
}

const Json* AssetReader::Find(std::string_view key) const {
    // The library's find returns end() on a value that is no object. Without this check an array
    // would look like an object lacking the field, and FloatOr would quietly return its fallback.
    Expect(value_->is_object(), "an object");
    const auto it = value_->find(key);
    if (it == value_->end() || it->is_null()) return nullptr;
    return &*it;
}

AssetReader AssetReader::Field(std::string_view key) const {
    Expect(value_->is_object(), "an object");
    const auto it = value_->find(key);
    // Only a key that is not there counts as missing here. An explicit null passes on to the typed
    // read, which fails with "expected a number, found null".
    if (it == value_->end()) Fail(key, "missing");
    return AssetReader(content_, &*it, ChildPath(key));
}

bool AssetReader::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

float AssetReader::Float(std::string_view key) const {
    return Field(key).AsFloat();
}
int AssetReader::Int(std::string_view key) const {
    return Field(key).AsInt();
}
bool AssetReader::Bool(std::string_view key) const {
    return Field(key).AsBool();
}
std::string AssetReader::String(std::string_view key) const {
    return Field(key).AsString();
}

AssetReader AssetReader::Object(std::string_view key) const {
    AssetReader field = Field(key);
    // Called on the child, not on this reader, so the message names the field and shows what the
    // field holds.
    field.Expect(field.value_->is_object(), "an object");
    return field;
}

AssetReader AssetReader::Array(std::string_view key) const {
    AssetReader field = Field(key);
    field.Expect(field.value_->is_array(), "an array");
    return field;
}

std::vector<float> AssetReader::FloatArray(std::string_view key) const {
    const AssetReader array = Array(key);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(array.Size()));
    // Reading through Element gives each value its own path, so a bad fourth entry of "speeds" is
    // reported as "speeds[3]". The first bad element ends the whole read.
    for (int i = 0; i < array.Size(); ++i) out.push_back(array.Element(i).AsFloat());
    return out;
}

std::vector<int> AssetReader::IntArray(std::string_view key) const {
    const AssetReader array = Array(key);
    std::vector<int> out;
    out.reserve(static_cast<size_t>(array.Size()));
    for (int i = 0; i < array.Size(); ++i) out.push_back(array.Element(i).AsInt());
    return out;
}

std::vector<std::string> AssetReader::StringArray(std::string_view key) const {
    const AssetReader array = Array(key);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(array.Size()));
    for (int i = 0; i < array.Size(); ++i) out.push_back(array.Element(i).AsString());
    return out;
}

float AssetReader::FloatOr(std::string_view key, float fallback) const {
    // An absent or null field gives the fallback; a field that is there still goes through Float,
    // so a text in its place throws instead of being hidden by the default.
    return Find(key) ? Float(key) : fallback;
}
int AssetReader::IntOr(std::string_view key, int fallback) const {
    return Find(key) ? Int(key) : fallback;
}
bool AssetReader::BoolOr(std::string_view key, bool fallback) const {
    return Find(key) ? Bool(key) : fallback;
}
std::string AssetReader::StringOr(std::string_view key, std::string_view fallback) const {
    return Find(key) ? String(key) : std::string(fallback);
}

void AssetReader::ReadOrKeep(std::string_view key, std::string& target) const {
    try {
        // StringOr returns a new string before the assignment starts, so target may serve as its
        // own fallback, and a throw leaves it unchanged. Find also throws when this value is no
        // object, and that too ends in the console message.
        target = StringOr(key, target);
    } catch (const AssetError& error) {
        Console::Error(std::string(error.what()) + "; the default is used");
    }
}

void AssetReader::ReadOrKeep(std::string_view key, bool& target) const {
    try {
        target = BoolOr(key, target);
    } catch (const AssetError& error) {
        Console::Error(std::string(error.what()) + "; the default is used");
    }
}

std::vector<std::string> AssetReader::Keys() const {
    // Needed because items() also walks arrays, giving their indices as keys "0", "1" and so on.
    // Fields that hold null are listed too, although Has reports them as absent.
    Expect(value_->is_object(), "an object");
    std::vector<std::string> keys;
    keys.reserve(value_->size());
    for (const auto& item : value_->items()) keys.push_back(item.key());
    return keys;
}

int AssetReader::Size() const {
    Expect(value_->is_array(), "an array");
    // JSON text that fits in memory cannot hold more elements than an int counts, but stay exact.
    if (value_->size() > static_cast<size_t>(std::numeric_limits<int>::max())) Fail("too many elements");
    return static_cast<int>(value_->size());
}

AssetReader AssetReader::Element(int index) const {
    const int size = Size();
    const std::string path = fmt::format("{}[{}]", path_, index);
    // The library does not check an index on a const array, so the bounds are settled here. Index
    // 3 of a three-element "laps" fails as "laps[3]"; the path is built beforehand so that the
    // message can name the element asked for.
    if (index < 0 || index >= size)
        throw AssetError(content_->file, path, fmt::format("missing (the array has {} elements)", size));
    return AssetReader(content_, &(*value_)[static_cast<size_t>(index)], path);
}

float AssetReader::AsFloat() const {
    Expect(value_->is_number(), "a number");
    const double value = value_->get<double>();
    // Checked while still a double, because converting a value outside float's range is undefined.
    // 1e39 is refused, as the largest float is about 3.4e38.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(fmt::format("{} is beyond the range of a float", Dump(*value_)));
    return static_cast<float>(value);
}

float AssetReader::FloatIn(std::string_view key, float min, float max) const {
    return Field(key).AsFloatIn(min, max);
}

int AssetReader::IntIn(std::string_view key, int min, int max) const {
    return Field(key).AsIntIn(min, max);
}

std::vector<float> AssetReader::FloatArrayIn(std::string_view key, float min, float max) const {
    const AssetReader array = Array(key);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(array.Size()));
    for (int i = 0; i < array.Size(); ++i) out.push_back(array.Element(i).AsFloatIn(min, max));
    return out;
}

float AssetReader::AsFloatIn(float min, float max) const {
    const float value = AsFloat();
    // Both bounds are allowed. The value has already been rounded to float, as the bounds are, so
    // 0.1 in the file meets a minimum of 0.1f; as a double it would fall just below it.
    if (!(value >= min && value <= max))
        Fail(fmt::format("must lie between {} and {}, found {}", min, max, value));
    return value;
}

int AssetReader::AsIntIn(int min, int max) const {
    const int value = AsInt();
    if (value < min || value > max)
        Fail(fmt::format("must lie between {} and {}, found {}", min, max, value));
    return value;
}

int AssetReader::AsInt() const {
    // The test is on how the number is written: 3 passes, while 3.0 is stored as floating point
    // and refused.
    Expect(value_->is_number_integer(), "a 32-bit integer");
    constexpr int min = std::numeric_limits<int>::min();
    constexpr int max = std::numeric_limits<int>::max();
    // Unsigned values are compared in their own type. Read as int64, 18446744073709551615 would
    // turn into -1 and pass as in range.
    const bool inRange = value_->is_number_unsigned()
                             ? value_->get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                             : value_->get<std::int64_t>() >= min && value_->get<std::int64_t>() <= max;
    if (!inRange) Fail(fmt::format("{} is beyond the range of a 32-bit integer", Dump(*value_)));
    // Within int's range both storage forms convert to int64 without change, so one read serves
    // for the two.
    return static_cast<int>(value_->get<std::int64_t>());
}

bool AssetReader::AsBool() const {
    Expect(value_->is_boolean(), "true or false");
    return value_->get<bool>();
}

std::string AssetReader::AsString() const {
    Expect(value_->is_string(), "a text");
    // Returns a separate string, which stays valid after the reader and its document are gone.
    return value_->get<std::string>();
}

}  // namespace Engine
