#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AssetContent;

// A typed view of one value in a data asset: an object's fields, an array's elements, or the value
// itself. Every read checks the kind and throws AssetError naming the file and the field path
// ("avatars[2].PlayerDataTag") when the value is missing or of the wrong kind. A reader keeps its
// document alive, so it may outlive the AssetDocument it came from.
//
// Numbers: an integer serves where a float is wanted; where a 32-bit integer is wanted only an
// integer literal within range does. JSON null counts as absent for Has and the ...Or forms.
class AssetReader {
public:
    const std::string& File() const;
    // The field path of this value; empty at the top of the document.
    const std::string& Path() const { return path_; }

    // Fields of an object.
    bool Has(std::string_view key) const;
    float Float(std::string_view key) const;
    int Int(std::string_view key) const;
    bool Bool(std::string_view key) const;
    std::string String(std::string_view key) const;
    AssetReader Object(std::string_view key) const;
    // The field's value whatever its kind (fails when absent).
    AssetReader At(std::string_view key) const { return Field(key); }
    AssetReader Array(std::string_view key) const;
    std::vector<float> FloatArray(std::string_view key) const;
    std::vector<int> IntArray(std::string_view key) const;
    std::vector<std::string> StringArray(std::string_view key) const;
    // Designer numbers with the range in which the game can play them; a value outside fails with
    // "must lie between MIN and MAX, found VALUE" on its field.
    float FloatIn(std::string_view key, float min, float max) const;
    int IntIn(std::string_view key, int min, int max) const;
    std::vector<float> FloatArrayIn(std::string_view key, float min, float max) const;
    // The field's value, or `fallback` when the field is absent (a field of the wrong kind still fails).
    float FloatOr(std::string_view key, float fallback) const;
    int IntOr(std::string_view key, int fallback) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string StringOr(std::string_view key, std::string_view fallback) const;
    // Settings that may be left out or be wrong: `target` takes the field's value when it is
    // usable, and keeps its own otherwise, with one console error naming the file and field.
    void ReadOrKeep(std::string_view key, std::string& target) const;
    void ReadOrKeep(std::string_view key, bool& target) const;
    // The object's field names in file order.
    std::vector<std::string> Keys() const;

    // Elements of an array.
    int Size() const;
    AssetReader Element(int index) const;

    // This value itself.
    float AsFloat() const;
    int AsInt() const;
    float AsFloatIn(float min, float max) const;
    int AsIntIn(int min, int max) const;
    bool AsBool() const;
    std::string AsString() const;
    bool IsObject() const;
    bool IsArray() const;

    // Ends loading with a rule of the caller's own, e.g. Fail("gameEndTime", "must be positive").
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;
    // The same for this value itself.
    [[noreturn]] void Fail(std::string_view problem) const;

private:
    friend class AssetDocument;
    AssetReader(std::shared_ptr<const AssetContent> content, const nlohmann::ordered_json* value,
                std::string path);

    std::string ChildPath(std::string_view key) const;
    // The field, or null when absent (JSON null included); fails when this is no object.
    const nlohmann::ordered_json* Find(std::string_view key) const;
    AssetReader Field(std::string_view key) const;  // fails when absent
    void Expect(bool condition, std::string_view wanted) const;

    std::shared_ptr<const AssetContent> content_;
    const nlohmann::ordered_json* value_;
    std::string path_;
};

}  // namespace Engine
