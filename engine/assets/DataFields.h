#pragma once
// The description of one kind of data asset, field by field: the key as files spell it (and an
// old spelling still accepted), what the field means, its unit, its default and what values it
// may take. One table per kind is the single source of three things that must agree: the check
// its loader runs (CheckFields), the JSON Schema a designer's editor completes and checks with
// (SchemaOf), and the reference page designers read (ReferenceOf). A loader reads its values
// after the check, so what the table allows is what loads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetReader.h"

namespace Engine {

class AssetError;

enum class FieldType {
    Number,      // a float
    Integer,     // a 32-bit integer
    Boolean,     // true or false
    Text,        // a string
    NumberList,  // an array of floats
    TextList,    // an array of strings
    Object,      // an object of the fields of `items`
    ObjectList,  // an array of objects of the fields of `items`
};

// The range a number (or each number of a list) must lie in. `aboveMin`: strictly above `min`
// ("must be above 0 and at most 60").
struct NumberBound {
    double min = 0;
    double max = 0;
    bool aboveMin = false;
};

struct DataKind;

struct DataField {
    std::string key;     // as files spell it
    std::string oldKey;  // an older spelling also accepted, never together with `key`; "" for none
    std::string name;    // what loaders ask for; "" means `key` (a renamed key keeps its name)
    FieldType type = FieldType::Number;
    std::string meaning;               // one sentence for the reference and the schema's description
    std::string unit;                  // "s", "world units/s", "degrees", ...; "" for none
    std::string defaultJson;           // the value a new asset carries, as JSON text; "" for none
    bool required = true;              // a loader refuses the asset when the field is absent
    bool nullable = false;             // null is allowed and counts as absent
    std::optional<NumberBound> bound;  // numbers and number lists
    std::vector<std::string> names;    // the texts allowed (a text or each text of a list)
    bool notEmpty = false;             // a text of at least one character, a list of at least one element
    bool someAboveZero = false;        // a number list that is not zeros only
    std::shared_ptr<const DataKind> items;  // the fields of an object or of each object of a list

    const std::string& CodeName() const { return name.empty() ? key : name; }
};

struct DataKind {
    std::string id;                   // the schema's file name: schemas/<id>.schema.json
    std::string title;                // "Racing configuration"
    std::string noun;                 // for refusals: "not a <noun> field"
    std::string description;          // a paragraph for the reference
    std::vector<std::string> assets;  // the shipped assets of this kind ("Data/GameConfig1")
    std::vector<DataField> fields;

    // The field loaders know as `name` (its CodeName). Throws std::logic_error when there is
    // none: a loader asking for a field its table lacks is a fault of the program.
    const DataField& Field(std::string_view name) const;
    DataField& Field(std::string_view name);
};

// The key of `field` as `object` spells it: the old spelling when only that is given.
std::string_view SpeltKey(const AssetReader& object, const DataField& field);

// Every problem of `object` against `kind`, in field order, each an AssetError of the one shape
// "FILE: field "KEY": RULE, found VALUE": unknown keys (with the nearest known one), a key given
// under both spellings, missing required fields, values of the wrong type, numbers outside
// their bound, texts outside their names, empty texts or lists where they must not be, lists
// of zeros only. A top-level "$schema" key (a designer's editor reads it) is allowed.
std::vector<AssetError> FieldProblems(const AssetReader& object, const DataKind& kind, bool topLevel = true);
// Throws the first of them.
void CheckFields(const AssetReader& object, const DataKind& kind, bool topLevel = true);
// For settings that may be left out or be wrong (a field at fault keeps its default): logs each
// problem as an error line ending "; the default is used" and returns the fields at fault.
std::vector<std::string> ReportFieldProblems(const AssetReader& object, const DataKind& kind);

// A settings object read leniently, as the optional settings assets are: the object is checked
// against its kind once, each problem logged as ReportFieldProblems does, and a field at fault
// (or absent) then leaves its target as it was, at its default.
class LenientFields {
public:
    LenientFields(const AssetReader& object, const DataKind& kind);

    // Whether the field passed the check (an absent field passes: reading it keeps the default).
    bool Usable(std::string_view key) const;
    // `target` takes the field's value when it passed and is given, and keeps its own otherwise.
    void Read(std::string_view key, std::string& target) const;
    void Read(std::string_view key, bool& target) const;

private:
    AssetReader object_;
    std::vector<std::string> atFault_;
};

// The bound as a rule: "must lie between 0 and 1", "must be above 0 and at most 60".
std::string BoundRule(const NumberBound& bound);
// A number as data files and messages write it (shortest form that reads back the same float).
std::string NumberText(double value);

// The JSON Schema (draft 2020-12) of the kind, as the text written to schemas/<id>.schema.json.
std::string SchemaOf(const DataKind& kind);
// The reference of the kinds in Markdown, as written to docs/data-reference.md.
std::string ReferenceOf(const std::vector<const DataKind*>& kinds);

}  // namespace Engine
