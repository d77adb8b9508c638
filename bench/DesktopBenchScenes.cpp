#include "bench/DesktopBenchScenes.h"

#include <filesystem>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"
#include "scene/Game.h"

namespace DesktopBench {
namespace {

// The game with its player data in memory, owned by the options' scene hooks.
Desktop::DesktopOptions GameOptions(const std::string& script) {
    struct Host {
        Engine::MemoryStore store;
        std::unique_ptr<Vantorel::Scenes::Game> game;
    };
    auto host = std::make_shared<Host>();
    Desktop::DesktopOptions options;
    options.seed = 7;
    options.inputScript = script;
    options.makeScene = [host]() -> Engine::Scene* {
        host->game = std::make_unique<Vantorel::Scenes::Game>(host->store);
        return &host->game->scene();
    };
    options.startScene = [host](Engine::Scene&) { return host->game->Start(); };
    return options;
}

}  // namespace

Desktop::DesktopOptions MainMenuOptions() { return GameOptions(""); }

Desktop::DesktopOptions RunningRoadOptions() {
    // Play, then start driving; the measured frames follow the warm-up.
    return GameOptions("90:click PlayButton; 150:swipe up");
}

}  // namespace DesktopBench
