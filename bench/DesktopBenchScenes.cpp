#include "DesktopBenchScenes.h"

#include <algorithm>
#include <memory>

#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"

namespace DesktopBench {
namespace {

// The game with its player data in memory, owned by the options' scene hooks; with the
// autopilot driving when asked.
Desktop::DesktopOptions GameOptions(bool autopilot) {
    struct Host {
        Engine::MemoryStore store;
        std::unique_ptr<Racing::Game> game;
        std::unique_ptr<Tools::Autopilot> pilot;
    };
    auto host = std::make_shared<Host>();
    Desktop::DesktopOptions options;
    options.seed = 7;
    options.autopilot = autopilot;
    options.makeScene = [host]() -> Engine::Scene* {
        host->game = std::make_unique<Racing::Game>(
            host->store, Racing::GameSetup{.debugTools = Tools::TuningPanelTools()});
        return &host->game->scene();
    };
    options.startScene = [host, autopilot](Engine::Scene& scene) {
        if (!host->game->Start()) return false;
        if (autopilot) {
            host->pilot = std::make_unique<Tools::Autopilot>(scene, Racing::Game::kFrameTime);
            host->pilot->KeepFrameTimes(false);
        }
        return true;
    };
    if (autopilot) options.tick = [host](Engine::Scene&, float) { host->pilot->Step(); };
    return options;
}

}  // namespace

Desktop::DesktopOptions MainMenuOptions() {
    return GameOptions(false);
}
Desktop::DesktopOptions RunningRoadOptions() {
    return GameOptions(true);
}

WindowScene MenuWindowScene(int index) {
    static constexpr struct {
        const char* name;
        const char* script;
        int settleFrames;
        const char* shownButton;
    } kScenes[] = {
        {"shop", "40:click CarsButton", 200, "AvatarSelectBackButton"},
        // The menu's bottom row has slid in by frame 120 (at frame 40 it is still on its way).
        {"settings", "120:click SettingsButton", 280, "SettingsBackButton"},
        {"leaderboard", "40:click LeaderboardButton", 200, "LeaderboardBackButton"},
        {"pause", "30:click PlayButton; 110:swipe up; 200:key escape", 320, "PauseContinueButton"},
        // Three swipes up into the traffic: the run ends in a crash and the fail window opens.
        {"fail", "30:click PlayButton; 110:swipe up; 200:swipe up; 290:swipe up", 800, "RestartButton"},
    };
    const auto& scene = kScenes[std::clamp(index, 0, kMenuWindowScenes - 1)];
    Desktop::DesktopOptions options = GameOptions(false);
    options.inputScript = scene.script;
    return {scene.name, std::move(options), scene.settleFrames, scene.shownButton};
}

}  // namespace DesktopBench
