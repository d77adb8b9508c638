// Live data (--dev): a configuration asset changed under a running game is played from the next
// run on; the run on the road keeps its values; a refused change keeps the last good values and
// says why in the log and on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/AssetFolder.h"
#include "autopilot/Autopilot.h"
#include "config/RacingGameConfig.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "support/TempFolder.h"
#include "tuning/ScreensTuning.h"
#include "ui/Text.h"

namespace fs = std::filesystem;

namespace {

class LiveDataTest : public ::testing::Test {
protected:
    LiveDataTest() {
        Engine::Console::SetStderrEnabled(false);
        fs::copy(Engine::AssetFolder().Root(), assets, fs::copy_options::recursive);
        game = std::make_unique<Racing::Game>(
            store, Racing::GameSetup{.assets = Engine::AssetFolder(assets),
                                     .debugTools = Tools::TuningPanelTools({.dev = true})});
        EXPECT_TRUE(game->Start());
        pilot = std::make_unique<Tools::Autopilot>(game->scene());
        pilot->SetRunTimeLimit(6.0f);  // each run ends at the menu after six seconds
    }
    ~LiveDataTest() override { Engine::Console::SetStderrEnabled(true); }

    Racing::RacingCoreGame& run() { return *game->parts().racing.coreGame; }
    float PoliceFinalSpeed() { return run().TunedConfig()->policeFinalSpeed; }

    // Frames until a run is on the road (at most a minute).
    void UntilRoadMoves() {
        for (int frame = 0; frame < 3600 && !run().IsRoadMoving(); ++frame) pilot->Step();
        ASSERT_TRUE(run().IsRoadMoving());
    }

    // The asset with one value replaced, written as a designer's editor saves it.
    void Edit(const std::string& from, const std::string& to) {
        std::string text;
        {
            std::ifstream in(file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    TestSupport::TempFolder folder{"racer-live-data"};
    fs::path assets = folder.path() / "assets";
    fs::path file = assets / "Data" / "GameConfig1.json";
    Engine::MemoryStore store;
    Engine::ConsoleCapture log;
    std::unique_ptr<Racing::Game> game;
    std::unique_ptr<Tools::Autopilot> pilot;
};

}  // namespace

TEST_F(LiveDataTest, AChangedFileIsPlayedByTheNextRunAndARefusedOneKeepsTheLastGood) {
    UntilRoadMoves();
    ASSERT_EQ(PoliceFinalSpeed(), 38.0f);
    Edit("\"policeFinalSpeed\": 38,", "\"policeFinalSpeed\": 20.5,");
    // The run on the road keeps the values it started with.
    int frames = 0;
    for (; run().IsRoadMoving() && frames < 3600; ++frames) {
        pilot->Step();
        ASSERT_EQ(PoliceFinalSpeed(), 38.0f) << "during the run, " << frames << " frames after the change";
    }
    EXPECT_GT(frames, 60);  // the change was seen (twice a second) well before the run ended

    UntilRoadMoves();
    EXPECT_EQ(PoliceFinalSpeed(), 20.5f);
    EXPECT_TRUE(log.Contains("Live data: Data/GameConfig1 reloaded; the next run plays it"));

    // A value the loader refuses: the last good values stay, the reason is logged and shown.
    Edit("\"policeFinalSpeed\": 20.5,", "\"policeFinalSpeed\": -5,");
    while (run().IsRoadMoving()) pilot->Step();
    UntilRoadMoves();
    EXPECT_EQ(PoliceFinalSpeed(), 20.5f);
    const std::string reason =
        file.string() +
        ": field \"policeFinalSpeed\": must lie between 0 and 10000, found -5; the last "
        "good Data/GameConfig1 stays in force";
    EXPECT_TRUE(log.Contains("Live data: " + reason));
    const Engine::SceneObject* shown = game->scene().Find("LiveDataText");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy());
    EXPECT_EQ(shown->GetComponent<Engine::Text>()->text, reason);

    // Mended, it loads at the next run and the message goes.
    Edit("\"policeFinalSpeed\": -5,", "\"policeFinalSpeed\": 30,");
    while (run().IsRoadMoving()) pilot->Step();
    UntilRoadMoves();
    EXPECT_EQ(PoliceFinalSpeed(), 30.0f);
    EXPECT_FALSE(shown->activeSelf());
}
