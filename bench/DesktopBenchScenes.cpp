#include "DesktopBenchScenes.h"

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
            host->store, Racing::GameSetup{.debugTools = Racing::TuningPanelTools()});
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

}  // namespace DesktopBench
