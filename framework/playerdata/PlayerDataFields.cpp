/*
 * Builds the description of the player-data defaults: three lists of keyed entries, a list of
 * resource paths and a flag. Make assembles it, calling Entries for the nested shape of the keyed
 * lists, and PlayerDataFields hands out the single result. ReadPlayerData passes it to CheckFields
 * before reading a value; the rules that span lists, such as a key listed twice, are checked there
 * in code and appear here only as text.
 */
#include "playerdata/PlayerDataFields.h"

#include <memory>

namespace Framework {

namespace {

using Engine::DataField;
using Engine::DataKind;
using Engine::FieldType;

// One seeded key of a type: its name, its value and the value a reset returns to.
std::shared_ptr<const DataKind> Entries(const char* title, FieldType type, const char* typeWord) {
    DataKind entry;
    entry.id = "PlayerDataEntry";
    entry.title = title;
    entry.noun = "seeded key";
    // Only value may be left out, because ReadEntries then copies defaultValue into it. The
    // typeWord completes the meanings: "number" gives "the number a reset of the player data
    // returns to".
    entry.fields = {
        DataField{.key = "key", .type = FieldType::Text, .meaning = "the stored key", .notEmpty = true},
        DataField{
            .key = "value",
            .type = type,
            .meaning = std::string("the ") + typeWord + " a new player starts with (default: `defaultValue`)",
            .required = false},
        DataField{.key = "defaultValue",
                  .type = type,
                  .meaning = std::string("the ") + typeWord + " a reset of the player data returns to"},
    };
    return std::make_shared<const DataKind>(std::move(entry));
}

DataKind Make() {
    DataKind kind;
    kind.id = "PlayerData";
    kind.title = "Player data defaults";
    kind.noun = "player-data";
    // The key names here are plain text, while the loader takes them from PlayerDataTags, so a
    // change to its required counters or switches has to be repeated here.
    kind.description =
        "The keys a new player's save is seeded with. Every key is listed once across the lists; the "
        "counters `SessionCount`, `GamePlayedCount`, `GamePlayCountToInterstitial` and `CoinCount` (here or "
        "as a player resource's tag) and the switches `Music` and `SFX` must be seeded.";
    kind.assets = {"Data/PlayerData"};
    // ReadPlayerData looks these keys up by the same literals and turns an absent list or flag
    // into empty or false, which the defaultJson values mirror.
    kind.fields = {
        DataField{.key = "boolValues",
                  .type = FieldType::ObjectList,
                  .meaning = "switches (sound, music, flags)",
                  .defaultJson = "[]",
                  .required = false,
                  .items = Entries("a seeded switch", FieldType::Boolean, "switch state")},
        DataField{.key = "intValues",
                  .type = FieldType::ObjectList,
                  .meaning = "counters and numbers",
                  .defaultJson = "[]",
                  .required = false,
                  .items = Entries("a seeded number", FieldType::Integer, "number")},
        DataField{.key = "stringValues",
                  .type = FieldType::ObjectList,
                  .meaning = "texts",
                  .defaultJson = "[]",
                  .required = false,
                  .items = Entries("a seeded text", FieldType::Text, "text")},
        DataField{.key = "playerResources",
                  .type = FieldType::TextList,
                  .meaning = "resources seeded with their initial amount, as resource paths",
                  .defaultJson = "[]",
                  .required = false,
                  .notEmpty = false},
        DataField{.key = "validate",
                  .type = FieldType::Boolean,
                  .meaning = "kept for older files; no part of the game reads it",
                  .defaultJson = "false",
                  .required = false},
    };
    return kind;
}

}  // namespace

const Engine::DataKind& PlayerDataFields() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Engine::DataKind fields = Make();
    return fields;
}

}  // namespace Framework
