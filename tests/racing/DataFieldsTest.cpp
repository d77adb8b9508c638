// The field table of a data kind is the one source of its loader's check, its JSON Schema and
// its reference: a change to the table shows in all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "assets/AssetFolder.h"
#include "assets/DataFields.h"
#include "config/RacingGameConfigFields.h"
#include "config/RacingGameConfigLoader.h"
#include "core/Scene.h"
#include "resources/ResourceCatalogue.h"

using Json = nlohmann::ordered_json;

namespace {

// Edits a copy of the configuration's field table in each test, then checks the generated schema,
// the reference row and the loader's verdict against that copy. The shipped configuration, or an
// altered version of it, goes through Load, which turns a refusal into its message. The table from
// Racing::GameConfigFields() serves as the control, so edits have to stay in the copy. Both visual
// lookups handed to the code under test answer with the same template object, whatever name is
// asked for.
class DataFieldsTest : public ::testing::Test {
protected:
    DataFieldsTest() : resources(Engine::AssetFolder(), [this](std::string_view) { return &visual; }) {}

    static Json Shipped() {
        std::ifstream in(Engine::AssetFolder().FileOf("Data/GameConfig1"));
        return Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // The configuration `json` loads into under `fields`, or the message of its refusal.
    std::string Load(const Json& json, const Engine::DataKind& fields, float* gameEndTime = nullptr) {
        // An empty result means the configuration was accepted. Only AssetError becomes text;
        // another exception escapes and fails the test. `gameEndTime` is written only on success,
        // so after a refusal it still holds its earlier value.
        try {
            // Going through text exercises the parser too. The name passed here is the prefix of
            // the messages the tests expect.
            const auto document = Engine::AssetDocument::Parse(json.dump(), "GameConfigX.json");
            const auto config = Racing::ReadGameConfig(
                document.Root(), resources, [this](std::string_view) { return &visual; }, fields);
            if (gameEndTime) *gameEndTime = config->racing.gameEndTime;
        } catch (const Engine::AssetError& error) {
            return error.what();
        }
        return "";
    }

    // The row of `key` in the reference of `fields`.
    static std::string ReferenceRow(const Engine::DataKind& fields, const std::string& key) {
        const std::string reference = Engine::ReferenceOf({&fields});
        // Matches a whole cell, backticks included, so a key that is merely part of a longer one
        // is not found. An old spelling is printed in the same cell form, and the first match
        // wins.
        const std::size_t start = reference.find("| `" + key + "` |");
        // On a last row without a line feed the length becomes huge, and substr cuts it to the end
        // of the text.
        return start == std::string::npos ? "" : reference.substr(start, reference.find('\n', start) - start);
    }

    // Declaration order matters: `visual` is created from `scene`, and the lookup given to
    // `resources` hands out the address of `visual`.
    Engine::Scene scene;
    Engine::SceneObject& visual = scene.CreateTemplate("AnyVisual");
    Framework::ResourceCatalogue resources;
};

}  // namespace

TEST_F(DataFieldsTest, ANarrowerBoundShowsInTheSchemaTheReferenceAndTheLoader) {
    const Json shipped = Shipped();
    ASSERT_EQ(Load(shipped, Racing::GameConfigFields()), "");
    // The shipped value must exceed the narrowed maximum of 30 used below, or the refusal at the
    // end could not occur.
    ASSERT_EQ(shipped["policeFinalSpeed"], 38);

    Engine::DataKind changed = Racing::GameConfigFields();
    changed.Field("policeFinalSpeed").bound = Engine::NumberBound{0, 30, false};

    const Json schema = Json::parse(Engine::SchemaOf(changed));
    EXPECT_EQ(schema["properties"]["policeFinalSpeed"]["maximum"], 30);
    // The unedited table still reports 10000, which shows that the edit touched only the copy.
    EXPECT_EQ(Json::parse(
                  Engine::SchemaOf(Racing::GameConfigFields()))["properties"]["policeFinalSpeed"]["maximum"],
              10000);
    EXPECT_NE(ReferenceRow(changed, "policeFinalSpeed").find("| 0 to 30 |"), std::string::npos)
        << ReferenceRow(changed, "policeFinalSpeed");
    EXPECT_EQ(Load(shipped, changed),
              "GameConfigX.json: field \"policeFinalSpeed\": must lie between 0 and 30, found 38");
}

TEST_F(DataFieldsTest, ARenamedKeyKeepsItsOldSpellingInTheSchemaTheReferenceAndTheLoader) {
    Engine::DataKind changed = Racing::GameConfigFields();
    Engine::DataField& field = changed.Field("gameEndTime");
    field.name = "gameEndTime";  // what the loader asks for stays
    field.key = "failWindowDelay";
    field.oldKey = "gameEndTime";

    const Json schema = Json::parse(Engine::SchemaOf(changed));
    EXPECT_TRUE(schema["properties"].contains("failWindowDelay"));
    EXPECT_TRUE(schema["properties"].contains("gameEndTime"));
    // A file that uses only the new key has to satisfy the schema, so the old spelling is allowed
    // but not required.
    EXPECT_EQ(std::count(schema["required"].begin(), schema["required"].end(), "gameEndTime"), 0);
    EXPECT_NE(ReferenceRow(changed, "failWindowDelay").find("| `gameEndTime` |"), std::string::npos);

    const Json shipped = Shipped();
    float delay = 0;
    // The shipped file has only the old spelling, and its value still arrives in the same
    // configuration member.
    EXPECT_EQ(Load(shipped, changed, &delay), "");
    EXPECT_FLOAT_EQ(delay, shipped["gameEndTime"].get<float>());
    Json renamed = shipped;
    renamed.erase("gameEndTime");
    renamed["failWindowDelay"] = 1.5;
    EXPECT_EQ(Load(renamed, changed, &delay), "");
    EXPECT_FLOAT_EQ(delay, 1.5f);
    // The loader does not pick between 1.5 and 0.8: having both spellings is refused.
    renamed["gameEndTime"] = 0.8;
    EXPECT_EQ(Load(renamed, changed),
              "GameConfigX.json: field \"failWindowDelay\": given twice, also under its old spelling "
              "\"gameEndTime\"; keep one of the two");
    // The unchanged table knows no such key, and says which it does know.
    renamed.erase("gameEndTime");
    EXPECT_EQ(Load(renamed, Racing::GameConfigFields()),
              "GameConfigX.json: field \"failWindowDelay\": not a configuration field; the nearest known is "
              "\"gameEndTime\"");
}

TEST_F(DataFieldsTest, ANewFieldIsRequiredByTheSchemaListedInTheReferenceAndAskedForByTheLoader) {
    Engine::DataKind changed = Racing::GameConfigFields();
    // Appended at the end of the table, which is why the schema's required list is expected to end
    // with it.
    changed.fields.push_back(Engine::DataField{.key = "sirenVolume",
                                               .type = Engine::FieldType::Number,
                                               .meaning = "how loud the police siren plays",
                                               .defaultJson = "1",
                                               .bound = Engine::NumberBound{0, 1, false}});

    const Json schema = Json::parse(Engine::SchemaOf(changed));
    EXPECT_EQ(schema["required"].back(), "sirenVolume");
    // The default is held as JSON text, so "1" comes out as the number 1 here and as `1` in the
    // reference.
    EXPECT_EQ(schema["properties"]["sirenVolume"]["default"], 1);
    EXPECT_EQ(ReferenceRow(changed, "sirenVolume"),
              "| `sirenVolume` |  | number | how loud the police siren plays |  | `1` | 0 to 1 |");

    Json edited = Shipped();
    // The default of 1 does not stand in for an absent field: the loader still refuses the file.
    EXPECT_EQ(Load(edited, changed), "GameConfigX.json: field \"sirenVolume\": missing");
    edited["sirenVolume"] = "loud";
    EXPECT_EQ(Load(edited, changed),
              "GameConfigX.json: field \"sirenVolume\": expected a number, found the text \"loud\"");
    edited["sirenVolume"] = 0.5;
    EXPECT_EQ(Load(edited, changed), "");
    EXPECT_NE(
        Load(edited, Racing::GameConfigFields()).find("field \"sirenVolume\": not a configuration field"),
        std::string::npos);
}
