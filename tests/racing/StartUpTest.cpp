// Scenario tests on the real scene: what start-up leaves, across real restarts on one SQLite file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetFolder.h"
#include "audio/AudioSource.h"
#include "config/RacingGameConfig.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "resources/PlayerResource.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "sound/SoundModule.h"
#include "store/PlayerStore.h"
#include "store/detail/SqliteStore.h"
#include "support/GameTestSupport.h"
#include "ui/RectTransform.h"
#include "windows/MainMenu.h"
#include "windows/SupportScreen.h"

using Engine::ConsoleCapture;

namespace {

// Looks at the direct children of each canvas root and at their own active flag, so an object
// nested deeper is not reported. Names come root by root in child order. Comparing the whole list
// with one name therefore also proves that no sibling is on.
std::vector<std::string> ActiveWindowObjects(Racing::Game& game) {
    std::vector<std::string> names;
    for (Engine::SceneObject* root : game.parts().canvasRoots)
        for (Engine::SceneObject* child : root->Children())
            if (child->activeSelf()) names.push_back(child->name());
    return names;
}

// Opens the folder's store anew, so the answer comes from the file and not from a game's memory. A
// missing key gives -1, which stays distinct from a stored 0. Call it after the session's own
// store has gone out of scope.
int StoredInt(const std::filesystem::path& folder, const std::string& key) {
    const auto store = Engine::OpenPlayerStore(folder);
    return store->GetInt(key).value_or(-1);
}

}  // namespace

// The windows are checked twice: right after Start, before a single frame has run, and again after
// three seconds, when a window opened late by the frame updates would show up.
TEST(StartUp, LeavesOnlyTheMainMenuOpenAndTheRunControllerPrepared) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(ActiveWindowObjects(game), std::vector<std::string>{"MainMenu"});
    Framework::CoreGame& run = *game.parts().racing.coreGame;
    EXPECT_FALSE(run.object().activeSelf());
    EXPECT_TRUE(run.isGamePaused);
    // The HUD is asked through the hierarchy, because its own flag may be on while a parent that
    // is off hides it.
    EXPECT_FALSE(game.parts().racing.hud->object().activeInHierarchy());
    // A few seconds later the menu has played in and nothing else opened.
    game.RunSeconds(3.0f);
    EXPECT_EQ(ActiveWindowObjects(game), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(run.object().activeSelf());
}

TEST(StartUp, SetsSixtyFramesPerSecondWithoutVerticalSync) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.scene().services().targetFrameRate, 60);
    EXPECT_EQ(game.scene().services().vSyncCount, 0);
}

// A configuration asset has two readers: the framework's part is the active configuration, the
// racing part is the run's. Start-up and every later switch hand both parts of the same asset.
TEST(StartUp, HandsBothPartsOfOneConfigurationAndASwitchMovesBoth) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    ASSERT_TRUE(game.Start());
    // The reference is taken once and stays valid over the switch: the same run controller is
    // asked again, and its Config() has to answer with another asset's racing part.
    const Racing::RacingCoreGame& run = *game.parts().racing.coreGame;
    // Compares addresses, not contents, so a copy with equal values would fail. This relies on
    // Config(path) handing back the same asset object at each call for one path.
    const auto expectInForce = [&](const char* path) {
        Racing::GameConfigAsset& asset = game.data().Config(path);
        EXPECT_EQ(game.activeConfig().Get(), &asset.framework) << path;
        EXPECT_EQ(run.Config(), &asset.racing) << path;
    };
    expectInForce("Data/GameConfig1");
    game.UseGameConfig("Data/GameConfig3");
    expectInForce("Data/GameConfig3");
}

// Records the three moments in one journal and compares it whole, which pins their order and also
// that the configuration is loaded once. The hooks have to be in place before Start.
TEST(StartUp, StartBeginPrecedesTheConfigurationAndStartEndFollowsTheMenu) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    Framework::GameStartUp& controller = game.startUp();
    std::vector<std::string> journal;
    // The original loader is kept and called from the wrapper, so start-up still gets its real
    // configuration while the journal notes the path.
    const auto load = controller.loadGameConfig;
    controller.loadGameConfig = [&](const std::string& path) {
        journal.push_back("load " + path);
        return load(path);
    };
    controller.OnStartBegin.AddListener([&] {
        // The active configuration is looked at inside the event, not afterwards: at this moment
        // it must still be null.
        journal.push_back(game.activeConfig().Get() ? "begin: configured" : "begin: no configuration");
    });
    controller.OnStartEnd.AddListener([&] {
        const bool menuOpen = game.parts().mainMenu->object().activeSelf();
        // The pace is read when the end event fires, so the frame rate must be set before the
        // listeners hear of the end, not merely before Start returns.
        const bool paced = controller.scene().services().targetFrameRate == 60;
        journal.push_back(std::string("end: menu ") + (menuOpen ? "open" : "closed") +
                          (paced ? ", 60 fps" : ""));
    });
    ASSERT_TRUE(game.Start());
    const std::vector<std::string> expected = {"begin: no configuration", "load Data/GameConfig1",
                                               "end: menu open, 60 fps"};
    EXPECT_EQ(journal, expected);
}

TEST(StartUp, CountsSessionsAndTheFirstPlayAcrossRealRestarts) {
    GameTest::TempFolder folder;
    // Three rounds are needed to tell counting from a flag: the stored count must read 1, 2 and 3,
    // while the first-play line belongs to round 1 alone.
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        {
            // The inner block ends the session: game, log capture and store are destroyed in that
            // order, so the game never outlives its store, and the count below is read after the
            // store is closed.
            const auto store = Engine::OpenPlayerStore(folder.path());
            // The capture starts before the game is made, so lines logged during construction are
            // counted too.
            ConsoleCapture log;
            Racing::Game game(*store);
            ASSERT_TRUE(game.Start());
            game.RunSeconds(0.5f);
            EXPECT_EQ(log.Count("First Play"), session == 1 ? 1 : 0);
        }
        EXPECT_EQ(StoredInt(folder.path(), "SessionCount"), session);
    }
}

// Two live games in one process each read and write their own player data, also after the other
// one is gone.
TEST(StartUp, TwoLiveGamesEachKeepTheirOwnStore) {
    Engine::MemoryStore first;
    Engine::MemoryStore second;
    // Held by pointer so that one game can be destroyed in the middle of the test. The stores are
    // declared first and so outlive both games.
    auto one = std::make_unique<Racing::Game>(first);
    auto other = std::make_unique<Racing::Game>(second);
    ASSERT_TRUE(one->Start());
    ASSERT_TRUE(other->Start());
    EXPECT_EQ(first.GetInt("SessionCount"), 1);
    EXPECT_EQ(second.GetInt("SessionCount"), 1);

    // The game made last goes first. If player data were reached through something shared by the
    // process, the write that follows would miss the first store or land in the second.
    other.reset();
    one->parts().playerData->SetInt("CoinCount", 77);
    one->RunSeconds(0.5f);
    EXPECT_EQ(first.GetInt("CoinCount"), 77);
    EXPECT_NE(second.GetInt("CoinCount"), 77);
}

// Seeding a fresh store writes dozens of keys; they go to the file in one commit, not one each.
TEST(StartUp, TheFirstStartSeedsInOneCommit) {
    GameTest::TempFolder folder;
    Engine::StoreOpenProblem problem;
    // Opened as the SQLite type itself, because the commit count and the entry list are asked of
    // it below.
    const auto store = Engine::SqliteStore::Open(Engine::PlayerStoreFile(folder.path()), problem);
    ASSERT_TRUE(store) << problem.reason;
    Racing::Game game(*store);
    ASSERT_TRUE(game.Start());
    // The two bounds work together: with more than ten entries and at most four commits, the keys
    // cannot have been committed one by one.
    EXPECT_GT(store->Entries().size(), 10u);
    EXPECT_LE(store->CommitCount(), 4);  // the seeding, the session count and a few single writes
}

// A car chosen in the shop is the active car after a restart, not the configuration's default.
TEST(StartUp, KeepsTheChosenCarAcrossARealRestart) {
    GameTest::TempFolder folder;
    {
        // This block is the first session. Leaving it destroys the game and closes the store, so
        // the second session can learn of the coupe from the file alone.
        const auto store = Engine::OpenPlayerStore(folder.path());
        Racing::Game game(*store);
        ASSERT_TRUE(game.Start());
        Framework::PlayerDataModule& module = *game.parts().playerData;
        ASSERT_EQ(module.activeAvatar->PlayerDataTag, "Car_Sedan");
        Framework::Avatar* coupe = game.activeConfig().Get()->avatars[1];
        // Amount 1 makes the coupe an owned car before it becomes the active one; a fresh store
        // holds 1 for the sedan and 0 for the sports car in the same way.
        coupe->SetCurrentAmount(Framework::PlayerDataStore::Of(game.scene()), 1);
        module.SetActiveAvatar(*coupe);
    }
    const auto store = Engine::OpenPlayerStore(folder.path());
    Racing::Game game(*store);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.parts().playerData->activeAvatar->PlayerDataTag, "Car_Coupe");
    // The stored name is checked beside the active car, so the restart must not have written the
    // default car's name over the choice.
    EXPECT_EQ(store->GetString("AvatarName"), "Car_Coupe");
}

TEST(StartUp, AFreshStoreStartsWithMusicOn) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(store.GetInt("Music"), 1);
    EXPECT_TRUE(game.parts().sound->audioSourceForMusic->isPlaying());
}

// The keys are checked for being present, not for a value, since a counter seeded with 0 is as
// good as any other. The log must hold no complaint about a missing key during the whole of Start.
TEST(StartUp, SeedsEveryCounterTheGameAddsTo) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    ConsoleCapture log;
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(log.Count("Player Data Key Not Found"), 0);
    for (const char* key : {"SessionCount", "GamePlayedCount", "GamePlayCountToInterstitial", "CoinCount"})
        EXPECT_TRUE(store.GetInt(key).has_value()) << key;
    // Already 1 and not 0, because Start counts the session it begins on top of the seeded value.
    EXPECT_EQ(store.GetInt("SessionCount"), 1);
    EXPECT_EQ(store.GetInt("Car_Sedan"), 1);
    EXPECT_EQ(store.GetInt("Car_Sports"), 0);
}

namespace {

// A copy of the shipped assets in which one file is replaced, for a game made with it.
class PatchedAssets {
public:
    // Copies the whole asset tree into the temporary folder and then overwrites one file there, so
    // the shipped assets stay untouched. The path is given without ".json". The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before a game
    // reads it.
    PatchedAssets(const std::string& resourcePath, const std::string& text) {
        std::filesystem::copy(Engine::AssetFolder().Root(), folder.path() / "assets",
                              std::filesystem::copy_options::recursive);
        std::ofstream(folder.path() / "assets" / (resourcePath + ".json")) << text;
    }
    // The result points into this object's temporary folder, so keep the object alive as long as a
    // game may still read from it.
    Engine::AssetFolder Folder() const { return Engine::AssetFolder(folder.path() / "assets"); }

private:
    GameTest::TempFolder folder;
};

// Returns the file's text byte for byte, so that a test can patch one field and leave the rest as
// shipped.
std::string ShippedText(const std::string& resourcePath) {
    std::ifstream in(Engine::AssetFolder().FileOf(resourcePath));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(StartUp, DoesNotStartOnARejectedConfiguration) {
    std::string text = ShippedText("Data/GameConfig1");
    const std::string fovs = "\"fovs\": [";
    // Puts one more number in front of the list. The text stays valid JSON, but the list is now
    // one longer than the speed steps, so the rejection comes from the rule on its length and not
    // from the parser.
    text.replace(text.find(fovs), fovs.size(), "\"fovs\": [90, ");
    const PatchedAssets assets("Data/GameConfig1", text);
    Engine::MemoryStore store;
    Racing::Game game(store, {.assets = assets.Folder()});
    ConsoleCapture log;
    EXPECT_FALSE(game.Start());
    const std::string& message = game.startUp().StartUpError();
    EXPECT_NE(message.find("Data/GameConfig1.json: field \"fovs\": must have one value per speed step"),
              std::string::npos)
        << message;
    EXPECT_TRUE(log.Contains("Start-up stopped: " + message));
    // Frames after the refused start must not open a window or count a session either, so a caller
    // that keeps running the game sees an empty screen and an untouched store.
    game.RunSeconds(1.0f);
    EXPECT_TRUE(ActiveWindowObjects(game).empty());
    EXPECT_FALSE(store.HasKey("SessionCount"));
}

// Two games in one process each read the designer data of the folder they were made with.
TEST(StartUp, TwoGamesEachReadTheirOwnAssetsFolder) {
    std::string text = ShippedText("Data/SupportSettings");
    const std::string field = "\"appURL\": \"https://example.com/racer\"";
    // Checked first, because replace throws when it is given the position of a text that was not
    // found.
    ASSERT_NE(text.find(field), std::string::npos);
    text.replace(text.find(field), field.size(), "\"appURL\": \"https://patched.example.org\"");
    const PatchedAssets assets("Data/SupportSettings", text);
    Engine::MemoryStore first;
    Engine::MemoryStore second;
    Racing::Game patched(first, {.assets = assets.Folder()});
    Racing::Game plain(second);
    // Neither game has been started: the address is already in the support window once the game is
    // constructed.
    EXPECT_EQ(patched.parts().support->appURL, "https://patched.example.org");
    EXPECT_EQ(plain.parts().support->appURL, "https://example.com/racer");
    EXPECT_EQ(patched.data().assets().Root(), assets.Folder().Root());
}

// Every window lives directly under a canvas root, and the windows use every element type.
TEST(StartUp, EveryWindowSitsUnderACanvasRootAndEveryElementTypeIsUsed) {
    Engine::MemoryStore store;
    Racing::Game game(store);
    // One flag for each element type, indexed by the numeric value of the type, which must lie in
    // 0 to 9. A new type needs a larger vector here.
    std::vector<bool> used(10, false);
    const auto& roots = game.parts().canvasRoots;
    ASSERT_EQ(game.parts().windows.size(), 12u);  // the controls window with the others
    for (const Framework::AnimatedWindow* window : game.parts().windows) {
        SCOPED_TRACE(window->object().name());
        const Engine::SceneObject* parent = window->object().Parent();
        // Only the immediate parent is looked up among the roots, so a window nested inside
        // another one fails.
        EXPECT_NE(std::find(roots.begin(), roots.end(), parent), roots.end());
        EXPECT_FALSE(window->animatableUIElements.empty());
        for (const Framework::AnimatableUIElement& element : window->animatableUIElements) {
            EXPECT_TRUE(element.rectTransform);
            used[static_cast<std::size_t>(element.animType)] = true;
        }
    }
    for (std::size_t type = 0; type < used.size(); ++type) EXPECT_TRUE(used[type]) << "element type " << type;
}
