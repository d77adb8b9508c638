#include "assets/DataFields.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "assets/AssetError.h"
#include "assets/AssetReader.h"
#include "log/Console.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

// Edit distance of two keys, for the nearest known key of an unknown one.
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string NamesRule(const std::vector<std::string>& names) {
    std::string rule = "must be one of ";
    for (std::size_t i = 0; i < names.size(); ++i) rule += (i ? ", " : "") + Quoted(names[i]);
    return rule;
}

bool Within(const NumberBound& bound, double value) {
    const bool aboveMin = bound.aboveMin ? value > bound.min : value >= bound.min;
    return aboveMin && value <= bound.max;
}

// Checks one scalar value (an object's field or a list's element) against the field's rules;
// the reader `at` fails on that value.
void CheckScalar(const AssetReader& at, const DataField& field, FieldType type) {
    switch (type) {
        case FieldType::Number: {
            const float value = at.AsFloat();
            if (field.bound && !Within(*field.bound, value))
                at.Fail(BoundRule(*field.bound) + ", found " + NumberText(value));
            break;
        }
        case FieldType::Integer: {
            const int value = at.AsInt();
            if (field.bound && !Within(*field.bound, value))
                at.Fail(BoundRule(*field.bound) + ", found " + std::to_string(value));
            break;
        }
        case FieldType::Boolean:
            at.AsBool();
            break;
        case FieldType::Text: {
            const std::string value = at.AsString();
            if (field.notEmpty && value.empty()) at.Fail("must not be empty, found \"\"");
            if (!field.names.empty() &&
                std::find(field.names.begin(), field.names.end(), value) == field.names.end())
                at.Fail(NamesRule(field.names) + ", found " + Quoted(value));
            break;
        }
        default:
            break;
    }
}

// Collects the problem `work` throws, if any, and tells whether there was none.
template <class Work>
bool Collect(std::vector<AssetError>& problems, Work work) {
    try {
        work();
        return true;
    } catch (const AssetError& error) {
        problems.push_back(error);
        return false;
    }
}

}  // namespace

const DataField& DataKind::Field(std::string_view fieldName) const {
    for (const DataField& field : fields)
        if (field.CodeName() == fieldName) return field;
    throw std::logic_error(fmt::format("the {} table has no field \"{}\"", id, fieldName));
}

DataField& DataKind::Field(std::string_view fieldName) {
    return const_cast<DataField&>(static_cast<const DataKind&>(*this).Field(fieldName));
}

std::string_view SpeltKey(const AssetReader& object, const DataField& field) {
    if (!field.oldKey.empty() && !object.Has(field.key) && object.Has(field.oldKey)) return field.oldKey;
    return field.key;
}

std::string NumberText(double value) {
    const bool asFloat = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
    return asFloat ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
}

std::string BoundRule(const NumberBound& bound) {
    if (bound.aboveMin)
        return fmt::format("must be above {} and at most {}", NumberText(bound.min), NumberText(bound.max));
    return fmt::format("must lie between {} and {}", NumberText(bound.min), NumberText(bound.max));
}

std::vector<AssetError> FieldProblems(const AssetReader& object, const DataKind& kind, bool topLevel) {
    std::vector<AssetError> problems;
    if (!Collect(problems, [&] { object.Keys(); })) return problems;  // not an object at all
    // Keys the table does not know.
    for (const std::string& key : object.Keys()) {
        if (topLevel && key == "$schema") continue;
        const bool known = std::any_of(kind.fields.begin(), kind.fields.end(), [&](const DataField& f) {
            return f.key == key || (!f.oldKey.empty() && f.oldKey == key);
        });
        if (known) continue;
        const DataField* nearest = nullptr;
        for (const DataField& field : kind.fields)
            if (!nearest || Distance(key, field.key) < Distance(key, nearest->key)) nearest = &field;
        std::string problem = fmt::format("not a {} field", kind.noun);
        if (nearest) problem += "; the nearest known is " + Quoted(nearest->key);
        Collect(problems, [&] { object.Fail(key, problem); });
    }
    for (const DataField& field : kind.fields) {
        if (!field.oldKey.empty() && object.Has(field.key) && object.Has(field.oldKey)) {
            Collect(problems, [&] {
                object.Fail(field.key, "given twice, also under its old spelling " + Quoted(field.oldKey) +
                                           "; keep one of the two");
            });
            continue;
        }
        const std::string_view key = SpeltKey(object, field);
        if (!object.Has(key)) {
            if (field.required) Collect(problems, [&] { object.Fail(key, "missing"); });
            continue;
        }
        switch (field.type) {
            case FieldType::Number:
            case FieldType::Integer:
            case FieldType::Boolean:
            case FieldType::Text:
                Collect(problems, [&] {
                    const AssetReader value = object.At(key);
                    CheckScalar(value, field, field.type);
                });
                break;
            case FieldType::NumberList:
            case FieldType::TextList:
            case FieldType::ObjectList: {
                std::optional<AssetReader> list;
                if (!Collect(problems, [&] { list = object.Array(key); })) break;
                if (field.notEmpty && list->Size() == 0) {
                    Collect(problems, [&] { list->Fail("must hold at least one value, found none"); });
                    break;
                }
                bool allZero = list->Size() > 0;
                for (int i = 0; i < list->Size(); ++i) {
                    const AssetReader element = list->Element(i);
                    if (field.type == FieldType::ObjectList) {
                        if (!Collect(problems, [&] { element.Keys(); })) continue;
                        std::vector<AssetError> inner = FieldProblems(element, *field.items, false);
                        problems.insert(problems.end(), inner.begin(), inner.end());
                        continue;
                    }
                    const FieldType elementType =
                        field.type == FieldType::NumberList ? FieldType::Number : FieldType::Text;
                    const bool ok = Collect(problems, [&] { CheckScalar(element, field, elementType); });
                    if (ok && elementType == FieldType::Number && element.AsFloat() != 0.0f) allZero = false;
                    if (!ok) allZero = false;
                }
                if (field.type == FieldType::NumberList && field.someAboveZero && allZero)
                    Collect(problems,
                            [&] { list->Fail("must hold at least one value above 0, found only zeros"); });
                break;
            }
            case FieldType::Object: {
                std::optional<AssetReader> inner;
                if (!Collect(problems, [&] { inner = object.Object(key); })) break;
                std::vector<AssetError> found = FieldProblems(*inner, *field.items, false);
                problems.insert(problems.end(), found.begin(), found.end());
                break;
            }
        }
    }
    return problems;
}

void CheckFields(const AssetReader& object, const DataKind& kind, bool topLevel) {
    std::vector<AssetError> problems = FieldProblems(object, kind, topLevel);
    if (!problems.empty()) throw problems.front();
}

std::vector<std::string> ReportFieldProblems(const AssetReader& object, const DataKind& kind) {
    std::vector<std::string> fields;
    for (const AssetError& problem : FieldProblems(object, kind)) {
        Console::Error(std::string(problem.what()) + "; the default is used");
        fields.push_back(problem.Field());
    }
    return fields;
}

}  // namespace Engine

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

const char* TypeName(FieldType type) {
    switch (type) {
        case FieldType::Number:
            return "number";
        case FieldType::Integer:
            return "integer";
        case FieldType::Boolean:
            return "boolean";
        case FieldType::Text:
            return "string";
        case FieldType::Object:
            return "object";
        default:
            return "array";
    }
}

// The schema of a number or a text by the field's rules (also those of a list's elements).
void ScalarRules(Json& schema, const DataField& field, FieldType type) {
    if ((type == FieldType::Number || type == FieldType::Integer) && field.bound) {
        if (field.bound->aboveMin)
            schema["exclusiveMinimum"] = field.bound->min;
        else
            schema["minimum"] = field.bound->min;
        schema["maximum"] = field.bound->max;
    }
    if (type == FieldType::Integer && !field.bound) {
        schema["minimum"] = std::numeric_limits<int>::min();
        schema["maximum"] = std::numeric_limits<int>::max();
    }
    if (type == FieldType::Text) {
        if (field.notEmpty) schema["minLength"] = 1;
        if (!field.names.empty()) schema["enum"] = field.names;
    }
}

std::string Described(const DataField& field) {
    return field.unit.empty() ? field.meaning : fmt::format("{} ({})", field.meaning, field.unit);
}

Json ObjectSchema(const DataKind& kind, bool topLevel);

Json FieldSchema(const DataField& field) {
    Json schema = Json::object();
    schema["description"] = Described(field);
    if (field.nullable)
        schema["type"] = Json::array({TypeName(field.type), "null"});
    else
        schema["type"] = TypeName(field.type);
    switch (field.type) {
        case FieldType::NumberList:
        case FieldType::TextList: {
            const FieldType element =
                field.type == FieldType::NumberList ? FieldType::Number : FieldType::Text;
            Json items = {{"type", TypeName(element)}};
            ScalarRules(items, field, element);
            schema["items"] = items;
            if (field.notEmpty) schema["minItems"] = 1;
            if (field.someAboveZero) schema["contains"] = {{"type", "number"}, {"exclusiveMinimum", 0}};
            break;
        }
        case FieldType::ObjectList:
            schema["items"] = ObjectSchema(*field.items, false);
            if (field.notEmpty) schema["minItems"] = 1;
            break;
        case FieldType::Object: {
            const Json inner = ObjectSchema(*field.items, false);
            for (auto it = inner.begin(); it != inner.end(); ++it)
                if (it.key() != "description") schema[it.key()] = it.value();
            if (field.nullable) schema["type"] = Json::array({"object", "null"});
            break;
        }
        default:
            ScalarRules(schema, field, field.type);
            break;
    }
    if (!field.defaultJson.empty()) schema["default"] = Json::parse(field.defaultJson);
    return schema;
}

Json ObjectSchema(const DataKind& kind, bool topLevel) {
    Json schema = Json::object();
    schema["description"] = kind.description;
    schema["type"] = "object";
    Json properties = Json::object();
    if (topLevel)
        properties["$schema"] = {{"description", "the schema this file follows, for editors"},
                                 {"type", "string"}};
    Json required = Json::array();
    Json spellings = Json::array();
    for (const DataField& field : kind.fields) {
        properties[field.key] = FieldSchema(field);
        if (!field.oldKey.empty()) {
            Json old = FieldSchema(field);
            old["description"] = fmt::format("old spelling of \"{}\": {}", field.key, Described(field));
            properties[field.oldKey] = old;
            // Either spelling, never both.
            spellings.push_back({{"not", {{"required", {field.key, field.oldKey}}}}});
            if (field.required)
                spellings.push_back(
                    {{"anyOf", {{{"required", {field.key}}}, {{"required", {field.oldKey}}}}}});
        } else if (field.required) {
            required.push_back(field.key);
        }
    }
    schema["properties"] = properties;
    if (!required.empty()) schema["required"] = required;
    if (!spellings.empty()) schema["allOf"] = spellings;
    schema["additionalProperties"] = false;
    return schema;
}

std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string TypeText(const DataField& field) {
    switch (field.type) {
        case FieldType::Number:
            return "number";
        case FieldType::Integer:
            return "integer";
        case FieldType::Boolean:
            return "true/false";
        case FieldType::Text:
            return "text";
        case FieldType::NumberList:
            return "list of numbers";
        case FieldType::TextList:
            return "list of texts";
        case FieldType::Object:
            return "object";
        case FieldType::ObjectList:
            return "list of objects";
    }
    return "";
}

std::string AllowedText(const DataField& field) {
    std::vector<std::string> rules;
    if (!field.required) rules.push_back("optional");
    if (field.nullable) rules.push_back("null for none");
    if (field.bound) {
        const NumberBound& bound = *field.bound;
        rules.push_back(
            bound.aboveMin ? fmt::format("above {}, at most {}", NumberText(bound.min), NumberText(bound.max))
                           : fmt::format("{} to {}", NumberText(bound.min), NumberText(bound.max)));
    }
    if (!field.names.empty()) {
        std::string names = "one of ";
        for (std::size_t i = 0; i < field.names.size(); ++i)
            names += (i ? ", " : "") + std::string("`") + field.names[i] + "`";
        rules.push_back(names);
    }
    if (field.notEmpty) rules.push_back(field.type == FieldType::Text ? "not empty" : "at least one value");
    if (field.someAboveZero) rules.push_back("not zeros only");
    std::string text;
    for (std::size_t i = 0; i < rules.size(); ++i) text += (i ? "; " : "") + rules[i];
    return text;
}

void KindTable(std::string& out, const DataKind& kind, const std::string& heading, const std::string& level) {
    out += fmt::format("{} {}\n\n", level, heading);
    if (!kind.description.empty()) out += kind.description + "\n\n";
    out += "| key | old spelling | type | meaning | unit | default | allowed |\n";
    out += "| --- | --- | --- | --- | --- | --- | --- |\n";
    std::vector<const DataField*> nested;
    for (const DataField& field : kind.fields) {
        std::string oldKey;
        if (!field.oldKey.empty()) oldKey = fmt::format("`{}`", field.oldKey);
        std::string made;
        if (!field.defaultJson.empty()) made = fmt::format("`{}`", Cell(field.defaultJson));
        out += fmt::format("| `{}` | {} | {} | {} | {} | {} | {} |\n", field.key, oldKey, TypeText(field),
                           Cell(field.meaning), Cell(field.unit), made, Cell(AllowedText(field)));
        if (field.items) nested.push_back(&field);
    }
    out += "\n";
    for (const DataField* field : nested) {
        const std::string suffix = field->type == FieldType::ObjectList ? "[]" : "";
        KindTable(out, *field->items, fmt::format("`{}{}`: {}", field->key, suffix, field->items->title),
                  level + "#");
    }
}

}  // namespace

std::string SchemaOf(const DataKind& kind) {
    Json schema = Json::object();
    schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    schema["$id"] = kind.id + ".schema.json";
    schema["title"] = kind.title;
    const Json body = ObjectSchema(kind, true);
    for (auto it = body.begin(); it != body.end(); ++it) schema[it.key()] = it.value();
    return schema.dump(2) + "\n";
}

std::string ReferenceOf(const std::vector<const DataKind*>& kinds) {
    std::string out =
        "# Data reference\n\n"
        "Every field of the designer data in `assets/`, generated from the field tables in the code that "
        "the loaders check against (do not edit by hand: `build/release/racer-data-docs --write` renews "
        "this page and `schemas/`, and a test fails when they are stale). Each asset names its JSON "
        "Schema in `\"$schema\"`, so an editor completes and checks the fields. A value outside what "
        "`allowed` says is refused at load with the file, the field, the rule and what was found.\n\n";
    for (const DataKind* kind : kinds) {
        std::string assets;
        for (std::size_t i = 0; i < kind->assets.size(); ++i)
            assets += (i ? ", " : "") + std::string("`assets/") + kind->assets[i] + ".json`";
        std::string intro = fmt::format("Schema `schemas/{}.schema.json`", kind->id);
        if (!assets.empty()) intro += "; shipped as " + assets;
        std::string section;
        KindTable(section, *kind, kind->title, "##");
        // The schema and assets line after the heading and description.
        const std::size_t tableStart = section.find("| key |");
        section.insert(tableStart, intro + ".\n\n");
        out += section;
    }
    return out;
}

LenientFields::LenientFields(const AssetReader& object, const DataKind& kind)
    : object_(object), atFault_(ReportFieldProblems(object, kind)) {}

bool LenientFields::Usable(std::string_view key) const {
    return std::find(atFault_.begin(), atFault_.end(), key) == atFault_.end();
}

void LenientFields::Read(std::string_view key, std::string& target) const {
    if (Usable(key)) object_.ReadOrKeep(key, target);
}

void LenientFields::Read(std::string_view key, bool& target) const {
    if (Usable(key)) object_.ReadOrKeep(key, target);
}

}  // namespace Engine
