/*
 * Describes the keys, types and defaults of the back-end settings asset in one table, built on
 * first use and then shared, against which BackendSettings::Read checks what it loads.
 */
#include "online/BackendSettingsFields.h"

#include "online/BackendSettings.h"

namespace Framework {

namespace {

using Engine::DataField;
using Engine::FieldType;

// The title and file defaults come from a default-constructed BackendSettings, so table and struct
// cannot drift apart. They are put in quotes to form JSON text but not escaped, so neither may
// hold a quote or backslash.
Engine::DataKind Make() {
    const BackendSettings made;
    Engine::DataKind kind;
    kind.id = "BackendSettings";
    kind.title = "Back-end settings";
    kind.noun = "back-end-settings";
    kind.description =
        "Where the leaderboards and statistics live. Every field is optional; a field that is missing or "
        "refused keeps its default, with a line in the log. `--backend-url` overrides `backendUrl`.";
    kind.assets = {"Data/BackendSettings"};
    // The keys must match those BackendSettings::Read asks for. Only backendUrl omits notEmpty,
    // because empty is its default.
    kind.fields = {
        DataField{.key = "titleId",
                  .type = FieldType::Text,
                  .meaning = "the game's title on the back end",
                  .defaultJson = "\"" + made.titleId + "\"",
                  .required = false,
                  .notEmpty = true},
        DataField{.key = "databaseFile",
                  .type = FieldType::Text,
                  .meaning = "the embedded back end's database: a plain file name inside the data folder",
                  .defaultJson = "\"" + made.databaseFile + "\"",
                  .required = false,
                  .notEmpty = true},
        DataField{.key = "backendUrl",
                  .type = FieldType::Text,
                  .meaning = "a racer-server to play against (http://HOST:PORT); empty for the embedded one",
                  .defaultJson = "\"\"",
                  .required = false},
    };
    return kind;
}

}  // namespace

const Engine::DataKind& BackendSettingsFields() {
    static const Engine::DataKind fields = Make();
    return fields;
}

}  // namespace Framework
