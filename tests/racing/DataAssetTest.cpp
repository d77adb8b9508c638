// The shipped designer data loads, and data the game cannot run on is rejected with a message
// that names the file and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/AdRewardLoader.h"
#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "assets/AssetFolder.h"
#include "config/RacingGameConfigLoader.h"
#include "core/Scene.h"
#include "playerdata/PlayerDataLoader.h"
#include "resources/ResourceCatalogue.h"
#include "sound/SoundClipsLoader.h"
#include "support/GameTestSupport.h"

using Json = nlohmann::ordered_json;

namespace {

// Loads shipped and deliberately broken JSON through the real loaders and checks the values or the
// error text. The fixture's template lookup answers every name with one dummy object, so no car
// models are needed and a configuration case cannot fail over a visual. Broken configurations are
// edited copies of a shipped file, while broken resources, defaults and clip tables are written to
// a temporary folder by LoadProblem. In both tables of broken data the unedited data is also
// loaded, which ties each message to its edit.
class DataAssetTest : public ::testing::Test {
protected:
    // The lookup captures `this` and reads `visual` when it is called, so the catalogue must not
    // outlive the fixture's scene. Being declared last, it is destroyed first.
    DataAssetTest() : resources(Engine::AssetFolder(), [this](std::string_view) { return &visual; }) {}

    // Gives the file as editable JSON without going through the loaders. If the stream cannot be
    // opened the text is empty, and the parse throws instead of handing back an empty
    // configuration.
    static Json Shipped(const std::string& resourcePath) {
        std::ifstream in(Engine::AssetFolder().FileOf(resourcePath));
        return Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // The message of loading `json` as a configuration, or "" when it loads.
    std::string ConfigProblem(const Json& json) {
        try {
            // The JSON is turned back into text, so an edited copy passes through the same parser
            // as a file. The given name is the one that the messages must start with.
            const auto document = Engine::AssetDocument::Parse(json.dump(), "GameConfigX.json");
            Racing::ReadGameConfig(document.Root(), resources, [this](std::string_view) { return &visual; });
        } catch (const Engine::AssetError& error) {
            // Other kinds of exception are not caught here, so they fail the test instead of
            // passing for a rejection.
            return error.what();
        }
        return "";
    }

    // The order of these members matters: `visual` is made by `scene`, and the catalogue's lookup
    // hands out `visual`.
    Engine::Scene scene;
    Engine::SceneObject& visual = scene.CreateTemplate("AnyVisual");
    Framework::ResourceCatalogue resources;
};

}  // namespace

TEST_F(DataAssetTest, TheShippedConfigurationsLoad) {
    for (const char* path : {"Data/GameConfig1", "Data/GameConfig2", "Data/GameConfig3"}) {
        SCOPED_TRACE(path);
        const auto config =
            Racing::LoadGameConfig(path, resources, [this](std::string_view) { return &visual; });
        // Stops this test before front() is called on a list that might be empty.
        ASSERT_EQ(config->framework.avatars.size(), 4u);
        EXPECT_EQ(config->framework.defaultAvatar, config->framework.avatars.front());
        // The speed step is a shared index into these lists, so a list of another length would
        // leave a step without its value.
        EXPECT_EQ(config->racing.laneChangeSpeeds->size(), config->racing.straightMovementSpeeds.size());
        EXPECT_EQ(config->racing.fovs.size(), config->racing.straightMovementSpeeds.size());
        // The asset name is the path without its folder: dropping the 5 characters of "Data/" from
        // "Data/GameConfig1" leaves "GameConfig1".
        EXPECT_EQ(config->framework.assetName, std::string(path).substr(5));
        // The chase: the police at its final speed catches the first step and the top step
        // outruns it.
        EXPECT_GT(config->racing.policeFinalSpeed, config->racing.straightMovementSpeeds.front());
        EXPECT_LT(config->racing.policeFinalSpeed, config->racing.straightMovementSpeeds.back());
    }
}

// Designers' files spell three keys the old way; the correct spellings load the same values.
TEST_F(DataAssetTest, OldAndCorrectSpellingsOfAKeyBothLoad) {
    const Json shipped = Shipped("Data/GameConfig1");
    Json respelt = shipped;
    // The old keys have to go before the new ones are added, since a file that gives both
    // spellings of a key is rejected.
    for (const char* oldKey : {"swipeThresold", "swipeDirectionThresold", "diffcultyChangeInterval"})
        respelt.erase(oldKey);
    respelt["swipeThreshold"] = 150;
    respelt["swipeDirectionThreshold"] = 0.25;
    respelt["difficultyChangeInterval"] = 321;
    // Unlike ConfigProblem this returns the configuration and lets an error escape, so a spelling
    // that is not accepted fails the test at once.
    const auto load = [this](const Json& json) {
        const auto document = Engine::AssetDocument::Parse(json.dump(), "GameConfigX.json");
        return Racing::ReadGameConfig(document.Root(), resources,
                                      [this](std::string_view) { return &visual; });
    };
    const auto old = load(shipped);
    // Compared with the numbers in the file itself, so designers can tune them without touching
    // this test.
    EXPECT_FLOAT_EQ(old->racing.swipeThreshold, shipped["swipeThresold"].get<float>());
    EXPECT_FLOAT_EQ(old->racing.swipeDirectionThreshold, shipped["swipeDirectionThresold"].get<float>());
    EXPECT_EQ(old->racing.difficultyChangeInterval, shipped["diffcultyChangeInterval"].get<int>());
    const auto correct = load(respelt);
    EXPECT_FLOAT_EQ(correct->racing.swipeThreshold, 150.0f);
    EXPECT_FLOAT_EQ(correct->racing.swipeDirectionThreshold, 0.25f);
    EXPECT_EQ(correct->racing.difficultyChangeInterval, 321);
    // Neither spelling given is a missing field under the correct name.
    Json neither = shipped;
    neither.erase("diffcultyChangeInterval");
    EXPECT_NE(ConfigProblem(neither).find("field \"difficultyChangeInterval\": missing"), std::string::npos);
}

TEST_F(DataAssetTest, TheShippedCarsArePricedInCoinsAndKeyedByTheirNames) {
    const auto config =
        Racing::LoadGameConfig("Data/GameConfig1", resources, [this](std::string_view) { return &visual; });
    // The index matters below: the first car starts with an amount of 1, so the player owns it
    // from the beginning, and the others start with 0 and have to be bought.
    for (std::size_t i = 0; i < config->framework.avatars.size(); ++i) {
        const Framework::Avatar& car = *config->framework.avatars[i];
        SCOPED_TRACE(car.assetName);
        // The asset name and the key in the player's data must be the same text, or ownership
        // would be stored under a name other than the car's own.
        EXPECT_EQ(car.assetName, car.PlayerDataTag);
        ASSERT_FALSE(car.neededResources.empty());
        EXPECT_EQ(car.neededResources[0].resource->PlayerDataTag, "CoinCount");
        EXPECT_EQ(car.initialAmount, i == 0 ? 1 : 0);
        // This is the fixture's dummy, which the lookup returns for whatever name the car's file
        // gives.
        EXPECT_EQ(car.template_.Get(), &visual);
    }
    // One resource object per asset: the cars' price and the defaults share the coins.
    EXPECT_EQ(config->framework.avatars[1]->neededResources[0].resource,
              &resources.Load("Resources/CoinCount"));
}

TEST_F(DataAssetTest, TheShippedTablesLoad) {
    const auto clips = Framework::LoadSoundClips(resources.Assets(), "Data/SoundClips");
    // Has to hold before entries 7 and 9 are read. The table is ordered, so the position of a key
    // is checked and not just its presence.
    ASSERT_EQ(clips->soundClipSources.size(), 10u);
    EXPECT_EQ(clips->soundClipSources[7].key, "Crash");
    EXPECT_EQ(clips->soundClipSources[9].key, "FailSting");
    const auto data = Framework::LoadPlayerData("Data/PlayerData", resources);
    ASSERT_EQ(data->playerResources.size(), 1u);
    EXPECT_EQ(data->playerResources[0]->PlayerDataTag, "CoinCount");
    const auto coins = Framework::LoadAdReward("Data/AdRewards/FreeCoins", resources);
    // The loader returns a base pointer, and the cast shows which class it made for this file. A
    // wrong class gives null.
    EXPECT_NE(dynamic_cast<Framework::CommonConsumableReward*>(coins.get()), nullptr);
    EXPECT_EQ(coins->rewardCount, 50);
    const auto second = Framework::LoadAdReward("Data/AdRewards/SecondChance", resources);
    EXPECT_NE(dynamic_cast<Framework::SecondChanceReward*>(second.get()), nullptr);
}

TEST_F(DataAssetTest, AConfigurationThatBreaksARuleIsRejectedNamingTheField) {
    // `name` labels a failure, `edit` breaks one rule in a copy of the shipped configuration, and
    // `message` is a part of the text that must come back. `edit` is a plain function pointer, so
    // the lambdas below cannot capture anything.
    struct Case {
        const char* name;
        void (*edit)(Json&);
        const char* message;
    };
    // The numbers in the messages follow from the shipped file: it has 5 speed steps and 5 fields
    // of view, so pushing one more gives "found 6 values". Removing the first avatar takes away
    // the default car, which is that first one. A shipped file with other counts needs other
    // messages here.
    const Case cases[] = {
        {"lane-change speeds missing", [](Json& j) { j.erase("laneChangeSpeeds"); },
         "field \"laneChangeSpeeds\": missing"},
        {"lane-change speeds null", [](Json& j) { j["laneChangeSpeeds"] = nullptr; },
         "field \"laneChangeSpeeds\": missing"},
        {"a field of view too many", [](Json& j) { j["fovs"].push_back(90); },
         "field \"fovs\": must have one value per speed step (5, as straightMovementSpeeds has), found 6 "
         "values"},
        {"a lane-change speed too few", [](Json& j) { j["laneChangeSpeeds"].erase(0); },
         "field \"laneChangeSpeeds\": must have one value per speed step"},
        {"no speed steps", [](Json& j) { j["straightMovementSpeeds"] = Json::array(); },
         "field \"straightMovementSpeeds\": must hold at least one value"},
        {"no traffic speeds", [](Json& j) { j["NPCVehicleSpeeds"] = Json::array(); },
         "field \"NPCVehicleSpeeds\": must hold at least one value"},
        {"no fail delay", [](Json& j) { j["gameEndTime"] = 0; },
         "field \"gameEndTime\": must be above 0 and at most 60, found 0"},
        {"negative police contact time", [](Json& j) { j["policeFailTime"] = -0.1; },
         "field \"policeFailTime\": must be above 0 and at most 60, found -0.1"},
        {"no element time", [](Json& j) { j["elementMovementTime"] = 0; },
         "field \"elementMovementTime\": must be above 0 and at most 60, found 0"},
        {"no difficulty interval", [](Json& j) { j["diffcultyChangeInterval"] = 0; },
         "field \"diffcultyChangeInterval\": must be above 0 and at most 1000000, found 0"},
        {"no avatars", [](Json& j) { j["avatars"] = Json::array(); },
         "field \"avatars\": must hold at least one value, found none"},
        {"an avatar that is not there", [](Json& j) { j["avatars"][2] = "Resources/Avatars/Nope"; },
         "field \"avatars[2]\": no resource asset at \"Resources/Avatars/Nope\""},
        {"coins as a car", [](Json& j) { j["avatars"][1] = "Resources/CoinCount"; },
         "field \"avatars[1]\": \"Resources/CoinCount\" is not an avatar"},
        {"a default car outside the list", [](Json& j) { j["avatars"].erase(0); },
         "field \"defaultAvatar\": must be one of the avatars"},
        {"a misspelt field", [](Json& j) { j["swipeTreshold"] = 200; },
         "field \"swipeTreshold\": not a configuration field; the nearest known is \"swipeThreshold\""},
        {"both spellings of one key", [](Json& j) { j["swipeThreshold"] = 200; },
         "field \"swipeThreshold\": given twice, also under its old spelling \"swipeThresold\""},
        {"a correctly spelt key out of range",
         [](Json& j) {
             // Without this the file would hold both spellings, and the complaint would be about
             // the double key instead of the range.
             j.erase("swipeDirectionThresold");
             j["swipeDirectionThreshold"] = 3;
         },
         "field \"swipeDirectionThreshold\": must lie between 0 and 1, found 3"},
        {"an unknown easing", [](Json& j) { j["ease"] = "Wobbly"; },
         "field \"ease\": must be one of \"Linear\", \"InSine\", \"OutSine\", \"InOutSine\", \"InQuad\", "
         "\"OutQuad\""},
        {"a text for a number", [](Json& j) { j["gameEndTime"] = "soon"; },
         "field \"gameEndTime\": expected"},
        {"a chance above one", [](Json& j) { j["policeBarrierSpawnChance"] = 1.5; },
         "field \"policeBarrierSpawnChance\": must lie between 0 and 1, found 1.5"},
        {"a speed no run can reach", [](Json& j) { j["straightMovementSpeeds"][4] = 1e38; },
         "field \"straightMovementSpeeds[4]\": must lie between 0 and 10000, found 1e+38"},
        {"a window animation that never ends", [](Json& j) { j["elementMovementTime"] = 1e30; },
         "field \"elementMovementTime\": must be above 0 and at most 60, found 1e+30"},
        {"a police that never starts", [](Json& j) { j["timeBeforePoliceStarts"] = 1e9; },
         "field \"timeBeforePoliceStarts\": must be above 0 and at most 600, found 1000000000"},
        {"a field of view beyond a half turn", [](Json& j) { j["fovs"][0] = 400; },
         "field \"fovs[0]\": must lie between 1 and 170, found 400"},
        {"a swipe direction beyond one", [](Json& j) { j["swipeDirectionThresold"] = 3; },
         "field \"swipeDirectionThresold\": must lie between 0 and 1, found 3"},
        {"a car that never moves",
         [](Json& j) {
             // Five zeros keep one value per speed step, so the rule about equal lengths still
             // holds and the one about all zeros is what fails.
             j["straightMovementSpeeds"] = {0, 0, 0, 0, 0};
         },
         "field \"straightMovementSpeeds\": must hold at least one value above 0, found only zeros"},
        {"lane changes that never move",
         [](Json& j) {
             // Again five values, for the same reason as above.
             j["laneChangeSpeeds"] = {0, 0, 0, 0, 0};
         },
         "field \"laneChangeSpeeds\": must hold at least one value above 0, found only zeros"},
        {"traffic that never moves",
         [](Json& j) {
             j["NPCVehicleSpeeds"] = {0, 0, 0};
         },
         "field \"NPCVehicleSpeeds\": must hold at least one value above 0, found only zeros"},
    };
    const Json shipped = Shipped("Data/GameConfig1");
    // The unedited file must load first. Otherwise a fault in the shipped data could show up in
    // every case below and hide the edit's own message.
    ASSERT_EQ(ConfigProblem(shipped), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the edits from adding up.
        Json edited = shipped;
        c.edit(edited);
        const std::string problem = ConfigProblem(edited);
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // checks that the message begins with the file name.
        EXPECT_EQ(problem.rfind("GameConfigX.json: ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    }
}

namespace {

// The message of loading the resource path from a folder holding `files`, or "" when it loads.
std::string LoadProblem(const std::vector<std::pair<std::string, Json>>& files,
                        const std::function<void(Framework::ResourceCatalogue&)>& load) {
    // Lives until the function returns, so the files are there for the whole load and are removed
    // afterwards, also when an unexpected exception leaves the function.
    const GameTest::TempFolder folder;
    const std::filesystem::path& root = folder.path();
    for (const auto& [path, json] : files) {
        // The extension is added to the text of the resource path: "Resources/Car" becomes
        // Resources/Car.json under the root.
        const std::filesystem::path file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the loader opens the file.
        std::ofstream(file) << json.dump();
    }
    Engine::Scene scene;
    Engine::SceneObject& visual = scene.CreateTemplate("Visual");
    // Unlike the fixture's lookup this one knows a single name and returns null for others, which
    // lets a case ask for a template that does not exist.
    Framework::ResourceCatalogue resources(Engine::AssetFolder(root), [&](std::string_view name) {
        return name == "Visual" ? &visual : nullptr;
    });
    std::string problem;
    try {
        load(resources);
    } catch (const Engine::AssetError& error) {
        problem = error.what();
    }
    return problem;
}

}  // namespace

TEST_F(DataAssetTest, BadResourcesDefaultsAndClipTablesAreRejectedNamingTheField) {
    // The valid pieces come first, and the cases below change copies of them. In nested braces a
    // list of key and value pairs becomes an object, and one more pair of braces around it makes
    // an array with that object inside.
    const Json coins = {{"type", "PlayerResource"},
                        {"ResourceName", "Coins"},
                        {"PlayerDataTag", "CoinCount"},
                        {"initialAmount", 0}};
    const Json car = {{"type", "Avatar"},
                      {"ResourceName", "Car"},
                      {"PlayerDataTag", "Car"},
                      {"initialAmount", 1},
                      {"template", "Visual"},
                      {"neededResources", {{{"resource", "Resources/CoinCount"}, {"amount", 10}}}}};
    // A set of defaults that loads. CoinCount is not among the integers: it is seeded through
    // playerResources, which is why emptying that list later reports a counter as missing.
    const Json defaults = {
        {"boolValues",
         {{{"key", "Music"}, {"defaultValue", true}}, {{"key", "SFX"}, {"defaultValue", true}}}},
        {"intValues",
         {{{"key", "SessionCount"}, {"defaultValue", 0}},
          {{"key", "GamePlayedCount"}, {"defaultValue", 0}},
          {{"key", "GamePlayCountToInterstitial"}, {"defaultValue", 2}}}},
        {"playerResources", {"Resources/CoinCount"}}};
    // The loaded object is dropped, since LoadProblem reports just the error.
    const auto loadCar = [](Framework::ResourceCatalogue& r) { r.Load("Resources/Car"); };
    const auto loadDefaults = [](Framework::ResourceCatalogue& r) {
        Framework::LoadPlayerData("Data/PlayerData", r);
    };

    // The unbroken sets must load, so that a message below can be put down to the one change in
    // its case.
    EXPECT_EQ(LoadProblem({{"Resources/CoinCount", coins}, {"Resources/Car", car}}, loadCar), "");
    EXPECT_EQ(LoadProblem({{"Resources/CoinCount", coins}, {"Data/PlayerData", defaults}}, loadDefaults), "");

    // Each case brings its own files and loader, as the broken file may be a car, the defaults, a
    // clip table or a reward. `load` is a std::function to match the parameter of LoadProblem.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Json>> files;
        std::function<void(Framework::ResourceCatalogue&)> load;
        const char* message;
    };
    Json unpriced = car;
    unpriced["neededResources"] = Json::array();
    Json noVisual = car;
    noVisual["template"] = "Missing";
    Json selfPriced = car;
    // The car now costs itself, so loading its price leads back to the car while it is still being
    // loaded. The loader must report the circle instead of following it without end.
    selfPriced["neededResources"][0]["resource"] = "Resources/Car";
    Json noCoins = defaults;
    noCoins["playerResources"] = Json::array();
    Json noMusic = defaults;
    // Takes out Music and leaves SFX, so the message has to name the one switch that is missing.
    noMusic["boolValues"].erase(0);
    Json twice = defaults;
    // The list held 3 entries, so the repeated key lands at index 3, the place the message names.
    // The different value, 5 against 0, shows that the second entry is refused and not merged.
    twice["intValues"].push_back({{"key", "SessionCount"}, {"defaultValue", 5}});
    // The table is filled with the eight required names in their fixed order. The shipped table
    // has ten, and the accepted range is 8 to 10.
    Json clips = {{"soundClipSources", Json::array()}};
    for (const char* name : {"ButtonClick1", "ButtonClick2", "CoinCollect", "Music", "AvatarBought",
                             "CarImpactWithItems", "PowerupTaken", "Crash"})
        clips["soundClipSources"].push_back({{"key", name}, {"clip", {{"name", name}, {"length", 0.5}}}});
    Json swapped = clips;
    // Entry 2 now holds "Music" where "CoinCollect" belongs. Both names are still there, so a
    // check for presence alone would let this pass.
    std::swap(swapped["soundClipSources"][2], swapped["soundClipSources"][3]);
    Json shortTable = clips;
    // Removes the last entry, "Crash". The other names keep their places, so the length of 7 is
    // the one thing wrong.
    shortTable["soundClipSources"].erase(7);
    const auto loadClips = [](Framework::ResourceCatalogue& r) {
        Framework::LoadSoundClips(r.Assets(), "Data/SoundClips");
    };
    Json unnamedCoins = coins;
    unnamedCoins["ResourceName"] = "";
    const Json unnamedReward = {{"type", "CommonConsumableReward"},
                                {"rewardName", ""},
                                {"reward", "Resources/CoinCount"},
                                {"rewardCount", 50}};
    const auto loadReward = [](Framework::ResourceCatalogue& r) {
        Framework::LoadAdReward("Data/AdRewards/FreeCoins", r);
    };
    const Case cases[] = {
        {"a resource without a name",
         {{"Resources/CoinCount", unnamedCoins}, {"Resources/Car", car}},
         loadCar,
         "CoinCount.json: field \"ResourceName\": must not be empty, found \"\""},
        {"a reward without a name",
         {{"Resources/CoinCount", coins}, {"Data/AdRewards/FreeCoins", unnamedReward}},
         loadReward,
         "FreeCoins.json: field \"rewardName\": must not be empty, found \"\""},
        {"an unpriced car",
         {{"Resources/CoinCount", coins}, {"Resources/Car", unpriced}},
         loadCar,
         "Car.json: field \"neededResources\": an avatar needs a price"},
        {"a car without its visual",
         {{"Resources/CoinCount", coins}, {"Resources/Car", noVisual}},
         loadCar,
         "Car.json: field \"template\": no scene template named \"Missing\""},
        {"a car priced in itself",
         {{"Resources/Car", selfPriced}},
         loadCar,
         "field \"neededResources[0].resource\": \"Resources/Car\" refers back to itself"},
        {"coins not seeded",
         {{"Resources/CoinCount", coins}, {"Data/PlayerData", noCoins}},
         loadDefaults,
         "PlayerData.json: field \"intValues\": the counter \"CoinCount\" is not seeded"},
        {"music switch not seeded",
         {{"Resources/CoinCount", coins}, {"Data/PlayerData", noMusic}},
         loadDefaults,
         "PlayerData.json: field \"boolValues\": the switch \"Music\" is not seeded"},
        {"a key seeded twice",
         {{"Resources/CoinCount", coins}, {"Data/PlayerData", twice}},
         loadDefaults,
         "field \"intValues[3].key\": must be listed once, found \"SessionCount\" again"},
        {"clips out of order",
         {{"Data/SoundClips", swapped}},
         loadClips,
         "SoundClips.json: field \"soundClipSources[2].key\": entry 2 must be \"CoinCollect\", found "
         "\"Music\""},
        {"a clip missing",
         {{"Data/SoundClips", shortTable}},
         loadClips,
         "SoundClips.json: field \"soundClipSources\": must hold one clip per sound name (8 to 10), found 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = LoadProblem(c.files, c.load);
        // A part of the message is enough here, because the text before it may differ between
        // cases: some expected messages begin with the file name and others with the field.
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    }
    // Eight clips load without the two optional ones, which also proves that the two broken clip
    // tables came from a valid one.
    EXPECT_EQ(LoadProblem({{"Data/SoundClips", clips}}, loadClips), "");
}
