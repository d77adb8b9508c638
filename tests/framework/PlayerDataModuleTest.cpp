/*
 * Checks how the player data module seeds, reads, resets and saves again what it keeps in the
 * key-value store. The fixture ties the module, the configuration, a defaults asset and four cars
 * to one in-memory store; the tests act through the module or a resource and mostly read the
 * result straight from the store. The active car is settled in two steps, GetActiveAvatar and then
 * IsFirstPlay, and StartUp keeps that order. The last test swaps in a store that claims unsaved
 * changes, to count the retries.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "log/Console.h"
#include "playerdata/PlayerData.h"
#include "playerdata/PlayerDataModule.h"
#include "resources/PlayerResource.h"
#include "services/Services.h"
#include "store/KeyValueStore.h"
#include "store/MemoryStore.h"
#include "support/GameTestSupport.h"

using namespace Framework;
using Engine::ConsoleCapture;

namespace {

// A player data module wired to the configuration in force, a defaults asset and four cars, as
// start-up leaves them, but without running start-up.
class PlayerDataModuleTest : public ::testing::Test {
protected:
    // The store is attached and the module's fields are set before Begin, so whatever the module
    // reads when the scene begins is already in place.
    PlayerDataModuleTest() {
        scope.Attach(scene);
        // An entry holds the key, the current value and the default, in that order. Music starts
        // at false with a default of true, so a seeding that left the current value alone would be
        // noticed.
        data.boolValues = {{"Music", false, true}, {"SFX", false, true}};
        data.intValues = {{"SessionCount", 0, 0}, {"GamePlayCountToInterstitial", 0, 2}};
        data.stringValues = {{"Greeting", "", "hello"}};
        coins.assetName = coins.PlayerDataTag = "CoinCount";
        coins.initialAmount = 25;
        data.playerResources = {&coins};
        const char* names[] = {"Car_A", "Car_B", "Car_C", "Car_D"};
        for (int i = 0; i < 4; ++i) {
            auto car = std::make_unique<Avatar>();
            car->assetName = car->PlayerDataTag = names[i];
            car->initialAmount = i == 0 ? 1 : 0;
            // The configuration holds plain pointers while the vector of cars owns the objects.
            // Moving the unique_ptr does not move the Avatar, so the address taken here stays
            // good.
            config.avatars.push_back(car.get());
            cars.push_back(std::move(car));
        }
        config.defaultAvatar = cars[1].get();  // not the first, so the two rules can be told apart

        Engine::SceneObject& object = scene.CreateObject("GameController");
        activeConfig = &object.AddComponent<ActiveGameConfig>();
        module = &object.AddComponent<PlayerDataModule>();
        activeConfig->Change(&config);
        module->playerData = &data;
        module->activeConfig = *activeConfig;
        scene.Begin();
    }

    Avatar& Car(int i) { return *cars[static_cast<std::size_t>(i)]; }

    // What start-up does with player data: resolve the car, check the first play.
    bool StartUp() {
        // The order counts. On a fresh store GetActiveAvatar returns the first car and stores a
        // placeholder name; IsFirstPlay then replaces that car with the configuration's default
        // and stores its name.
        module->activeAvatar = module->GetActiveAvatar(config.avatars);
        return module->IsFirstPlay();
    }

    // Declared first and so destroyed last, because the store reference below points into it and
    // the scene is attached to it.
    GameTest::MemoryPlayerStore scope;
    Engine::MemoryStore& store = scope.store;
    Engine::Scene scene;
    PlayerData data;
    PlayerResource coins;
    std::vector<std::unique_ptr<Avatar>> cars;
    Framework::GameConfig config;
    ActiveGameConfig* activeConfig = nullptr;
    PlayerDataModule* module = nullptr;
};

}  // namespace

TEST_F(PlayerDataModuleTest, SeedingAFreshStoreWritesEveryDefault) {
    module->CreatePlayerData();
    // Booleans are kept as integers in the store, so a default of true reads back as 1.
    EXPECT_EQ(store.GetInt("Music"), 1);
    EXPECT_EQ(store.GetInt("SFX"), 1);
    EXPECT_EQ(store.GetInt("SessionCount"), 0);
    EXPECT_EQ(store.GetInt("GamePlayCountToInterstitial"), 2);
    EXPECT_EQ(store.GetString("Greeting"), "hello");
    EXPECT_EQ(store.GetInt("CoinCount"), 25);
    EXPECT_EQ(store.GetInt("Car_A"), 1);
    EXPECT_EQ(store.GetInt("Car_D"), 0);
    const Engine::Services& services = scene.services();
    // The stored version is the version and the build id joined with nothing between them.
    EXPECT_EQ(store.GetString("CurrentVersion"), services.version + services.buildId);
    // The in-memory mirrors follow the defaults.
    EXPECT_TRUE(data.boolValues[0].value);
    EXPECT_EQ(data.intValues[1].value, 2);
}

TEST_F(PlayerDataModuleTest, SeedingAgainKeepsStoredValuesAndAddsNewKeys) {
    module->CreatePlayerData();
    store.SetInt("CoinCount", 500);
    store.SetInt("Music", 0);
    // Added after the first seeding, as a new release might do. The second seeding fills in
    // missing keys alone, so this one gets its 7 while the coins stay at 500 instead of going back
    // to 25.
    data.intValues.push_back({"NewCounter", 0, 7});
    module->CreatePlayerData();
    EXPECT_EQ(store.GetInt("CoinCount"), 500);
    EXPECT_EQ(store.GetInt("Music"), 0);
    EXPECT_EQ(store.GetInt("NewCounter"), 7);
}

TEST_F(PlayerDataModuleTest, FirstPlayIsTrueOnceAndAgainAfterAReset) {
    // Asking changes the answer: the first call uses up the first play, so the calls after it
    // return false until a reset.
    EXPECT_TRUE(module->IsFirstPlay());
    EXPECT_FALSE(module->IsFirstPlay());
    EXPECT_FALSE(module->IsFirstPlay());
    module->ResetPlayerData();
    EXPECT_FALSE(store.HasKey("FirstPlay"));
    EXPECT_FALSE(store.HasKey("CurrentVersion"));
    EXPECT_TRUE(module->IsFirstPlay());
    EXPECT_FALSE(module->IsFirstPlay());
}

TEST_F(PlayerDataModuleTest, ResetOwnsAndSelectsTheFirstCar) {
    module->CreatePlayerData();
    store.SetInt("Car_C", 1);
    store.SetInt("CoinCount", 999);
    // A key that no defaults list. It disappears too, which shows that a reset empties the whole
    // store before seeding it again and does not just rewrite the known keys.
    store.SetInt("Unlisted", 3);
    module->ResetPlayerData();
    EXPECT_EQ(store.GetInt("Car_A"), 1);
    EXPECT_EQ(store.GetInt("Car_C"), 0);
    EXPECT_EQ(store.GetInt("CoinCount"), 25);
    EXPECT_FALSE(store.HasKey("Unlisted"));
    // After a reset the first car of the list is active, not the configuration's default, which is
    // Car_B here.
    EXPECT_EQ(module->activeAvatar, &Car(0));
    EXPECT_EQ(store.GetString("AvatarName"), "Car_A");
}

TEST_F(PlayerDataModuleTest, AFreshStoreResolvesToTheFirstCarAndStoresThePlaceholder) {
    // GetActiveAvatar by itself falls back to the first car of the list, although the
    // configuration names the second as its default. That default comes in with IsFirstPlay, which
    // is not called here.
    EXPECT_EQ(module->GetActiveAvatar(config.avatars), &Car(0));
    EXPECT_EQ(store.GetString("AvatarName"), "defaultValue");
}

TEST_F(PlayerDataModuleTest, AStoredChoiceIsFoundByAssetNameOrByTag) {
    // The two names are made different because the fixture gives both the same text, and then a
    // match on one could not be told from a match on the other.
    Car(2).assetName = "ThirdCarAsset";
    Car(2).PlayerDataTag = "ThirdCarKey";
    store.SetString("AvatarName", "ThirdCarAsset");
    EXPECT_EQ(module->GetActiveAvatar(config.avatars), &Car(2));
    store.SetString("AvatarName", "ThirdCarKey");
    EXPECT_EQ(module->GetActiveAvatar(config.avatars), &Car(2));
    store.SetString("AvatarName", "NoSuchCar");
    EXPECT_EQ(module->GetActiveAvatar(config.avatars), &Car(0));
}

// The default car applies only when the stored choice names no car: a car chosen in the shop
// is still the active car after a restart.
TEST_F(PlayerDataModuleTest, TheChosenCarSurvivesARestart) {
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(module->activeAvatar, &Car(1));  // the configuration's default on a fresh store
    EXPECT_EQ(store.GetString("AvatarName"), "Car_B");

    // This has to reach the store: the pointer is cleared next, so the stored name is all that can
    // bring Car_D back.
    module->SetActiveAvatar(Car(3));  // bought and used in the shop
    module->activeAvatar = nullptr;   // a restart forgets everything but the store
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(module->activeAvatar, &Car(3));
    EXPECT_EQ(store.GetString("AvatarName"), "Car_D");
}

TEST_F(PlayerDataModuleTest, AChoiceThatNamesNoCarFallsBackToTheDefaultCar) {
    EXPECT_TRUE(StartUp());
    store.SetString("AvatarName", "RemovedCar");
    // Not a first play, yet the default car is still put in and its name replaces the unknown one.
    // The fallback depends on the stored name and not on the answer returned here.
    EXPECT_FALSE(StartUp());
    EXPECT_EQ(module->activeAvatar, &Car(1));
    EXPECT_EQ(store.GetString("AvatarName"), "Car_B");
}

TEST_F(PlayerDataModuleTest, ModuleInvertBoolReturnsTheStoredValue) {
    // Nothing has been seeded, so the missing key counts as false: the first call turns it to true
    // and the second back to false, stored as 0.
    EXPECT_TRUE(module->InvertBool("Music"));
    EXPECT_FALSE(module->InvertBool("Music"));
    EXPECT_EQ(store.GetInt("Music"), 0);
}

TEST_F(PlayerDataModuleTest, ResourceAmountsGoThroughTheControllerOfTheScene) {
    ConsoleCapture log;
    // Nothing has been seeded here either. A missing key reads as -6666, and the update below
    // takes that number as the amount to add to: -6666 + 10 = -6656.
    EXPECT_EQ(coins.GetCurrentAmount(Framework::PlayerDataStore::Of(scene)), -6666);
    EXPECT_TRUE(log.Contains("Player Data Key Not Found"));
    coins.UpdateResourceAmount(Framework::PlayerDataStore::Of(scene), 10, 0);
    EXPECT_EQ(store.GetInt("CoinCount"), -6656);

    // The maximum is a display bound only.
    coins.maximumAmount = 1000;
    // 980 + 50 is kept as 1030, above the maximum of 1000.
    coins.SetCurrentAmount(Framework::PlayerDataStore::Of(scene), 980);
    coins.UpdateResourceAmount(Framework::PlayerDataStore::Of(scene), 50, 0);
    EXPECT_EQ(coins.GetCurrentAmount(Framework::PlayerDataStore::Of(scene)), 1030);

    // Sums stop at the ends of the int range instead of wrapping: INT_MAX - 3 plus 10 gives
    // INT_MAX, and INT_MIN + 3 minus 10 gives INT_MIN.
    coins.SetCurrentAmount(Framework::PlayerDataStore::Of(scene), INT_MAX - 3);
    coins.UpdateResourceAmount(Framework::PlayerDataStore::Of(scene), 10, 0);
    EXPECT_EQ(coins.GetCurrentAmount(Framework::PlayerDataStore::Of(scene)), INT_MAX);
    coins.SetCurrentAmount(Framework::PlayerDataStore::Of(scene), INT_MIN + 3);
    coins.UpdateResourceAmount(Framework::PlayerDataStore::Of(scene), -10, 0);
    EXPECT_EQ(coins.GetCurrentAmount(Framework::PlayerDataStore::Of(scene)), INT_MIN);
}

TEST_F(PlayerDataModuleTest, RenewTimeAddsTheStoredCut) {
    TimeRenewingResource energy;
    energy.PlayerDataTag = "Energy";
    energy.renewTimeInSeconds = 60;
    // The cut is stored under the resource's tag with FillTimeCut appended. It is signed and gets
    // added, so a negative one shortens the wait: 60 + (-10) = 50.
    store.SetInt("EnergyFillTimeCut", -10);
    EXPECT_EQ(energy.RenewTimeInSeconds(Framework::PlayerDataStore::Of(scene)), 50);
}

namespace {

// A store whose saves keep failing until told otherwise; it counts the module's tries.
class FailingSaveStore final : public Engine::KeyValueStore {
public:
    // Reads and writes go to an inner MemoryStore, so the module finds its data as usual; the two
    // members about saving are the ones that are faked.
    bool HasKey(std::string_view key) const override { return values.HasKey(key); }
    std::optional<int> GetInt(std::string_view key) const override { return values.GetInt(key); }
    std::optional<std::string> GetString(std::string_view key) const override {
        return values.GetString(key);
    }
    void SetInt(std::string_view key, int value) override { values.SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override { values.SetString(key, value); }
    void DeleteKey(std::string_view key) override { values.DeleteKey(key); }
    void DeleteAll() override { values.DeleteAll(); }
    std::vector<std::pair<std::string, std::string>> Entries() const override { return values.Entries(); }
    bool HasUnsavedChanges() const override { return unsaved; }
    // Leaves the unsaved flag as it is, so to the module the try looks failed until the test
    // clears the flag.
    void RetrySave() override { ++tries; }

    Engine::MemoryStore values;
    bool unsaved = true;
    int tries = 0;
};

}  // namespace

// A save that failed is tried again once a second of real time, while the game runs and pauses
// alike, with no write needed to set it off, and no more once it went through.
TEST_F(PlayerDataModuleTest, AFailedSaveIsTriedAgainEverySecond) {
    // Hides the fixture's member of the same name: within this test, store means the failing one,
    // which takes the place of the store the scene had.
    FailingSaveStore store;
    scene.services().playerStore = &store;
    scene.time().timeScale = 0.0f;  // paused: real time still runs
    // 185 frames of 1/60 s make about 3.08 s, enough for three tries even with rounding in the sum
    // and well short of a fourth.
    scene.RunFrames(60 * 3 + 5, 1.0f / 60.0f);
    EXPECT_EQ(store.tries, 3);
    store.unsaved = false;
    // Three more seconds would bring three more tries if the module did not look at the unsaved
    // flag first.
    scene.RunFrames(60 * 3, 1.0f / 60.0f);
    EXPECT_EQ(store.tries, 3);
}
