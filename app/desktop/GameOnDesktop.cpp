#include "desktop/GameOnDesktop.h"

#include <memory>

#include "assets/AssetError.h"
#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "session/GameController.h"
#include "store/PlayerStore.h"
#include "tuning/ScreensTuning.h"

namespace Desktop {

int RunGameOnDesktop(DesktopOptions options, const std::filesystem::path& dataFolder) {
    // F1 and F2 open the game's debug and tuning panels, as their buttons do.
    if (options.panels.empty())
        options.panels = {{"Debug", {}, "DebugButton"}, {"Tuning", {}, "TuningButton"}};
    const auto store = Engine::OpenPlayerStore(dataFolder);
    std::unique_ptr<Vantorel::Scenes::Game> game;
    std::unique_ptr<Vantorel::Debug::Autopilot> pilot;
    int failure = 0;
    options.makeScene = [&]() -> Engine::Scene* {
        try {
            game = std::make_unique<Vantorel::Scenes::Game>(*store, Vantorel::Scenes::TuningPanelTools());
        } catch (const Engine::AssetError& error) {
            Engine::Console::Error(std::string("racer: the game data was rejected: ") + error.what());
            failure = 2;
            return nullptr;
        }
        game->scene().services().SetDataFolder(dataFolder);
        return &game->scene();
    };
    options.startScene = [&](Engine::Scene& scene) {
        if (!game->Start()) {
            Engine::Console::Error("racer: the game did not start: " + game->controller().StartUpError());
            failure = 2;
            return false;
        }
        if (options.autopilot) {
            // The autopilot plays as a player would (menu, swipes, restarts), ticking each frame
            // itself at the game's frame step.
            pilot = std::make_unique<Vantorel::Debug::Autopilot>(scene, Vantorel::Scenes::Game::kFrameTime);
            pilot->KeepFrameTimes(false);
        }
        return true;
    };
    if (options.autopilot) options.tick = [&](Engine::Scene&, float) { pilot->Step(); };
    const int code = RunDesktop(options);
    if (pilot) Engine::Console::Info("racer: autopilot: " + pilot->Summary().ToText());
    return failure != 0 ? failure : code;
}

}  // namespace Desktop
