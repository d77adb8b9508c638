#include "desktop/GameOnDesktop.h"

#include <memory>

#include "assets/AssetError.h"
#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "desktop/LogFile.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "session/GameStartUp.h"
#include "store/PlayerStore.h"
#include "tuning/ScreensTuning.h"
#include "windows/SettingsControls.h"

namespace Desktop {

int RunGameOnDesktop(DesktopOptions options, const std::filesystem::path& dataFolder,
                     Racing::GameSetup setup) {
    // F1 and F2 open the game's debug and tuning panels, as their buttons do.
    if (options.panels.empty())
        options.panels = {{"Debug", {}, "DebugButton"}, {"Tuning", {}, "TuningButton"}};
    if (options.windowStateFile.empty()) options.windowStateFile = dataFolder / "window.txt";
    if (options.runWindow.empty()) options.runWindow = "CoreGameScreen";
    if (options.pauseWindow.empty()) options.pauseWindow = "PauseScreen";
    if (options.soundsFolder.empty()) options.soundsFolder = setup.assets.Root() / "Sounds";
    setup.debugTools = Tools::TuningPanelTools({.dev = options.dev});
    // A player's screen shows none of the developer tools unless --dev asks for them.
    if (options.developerObjects.empty())
        options.developerObjects = {"DebugButton", "TuningButton", "FpsText"};
    // The game's lines go to racer.log (in the state folder, or the data folder given with
    // --data-dir); the terminal gets the warnings.
    const WindowedLog log(options.logFolder.empty() ? dataFolder : options.logFolder, options.verbose);
    // The store opens once the window is there: a start without a display falls back to the
    // headless demo and leaves the player's save as it was.
    std::unique_ptr<Engine::KeyValueStore> store;
    std::unique_ptr<Racing::Game> game;
    std::unique_ptr<Tools::Autopilot> pilot;
    int failure = 0;
    options.makeScene = [&]() -> Engine::Scene* {
        store = Engine::OpenPlayerStore(dataFolder);
        try {
            game = std::make_unique<Racing::Game>(*store, setup);
        } catch (const Engine::AssetError& error) {
            Warn(std::string("the game data was rejected: ") + error.what());
            failure = 2;
            return nullptr;
        }
        game->scene().services().SetDataFolder(dataFolder);
        return &game->scene();
    };
    options.startScene = [&](Engine::Scene& scene) {
        try {
            if (!game->Start()) {
                Warn("the game did not start: " + game->startUp().StartUpError());
                failure = 2;
                return false;
            }
        } catch (const Engine::AssetError& error) {
            Warn(std::string("the game data was rejected: ") + error.what());
            failure = 2;
            return false;
        }
        Framework::ApplyStoredSettings(scene);
        if (options.autopilot) {
            // The autopilot plays as a player would (menu, swipes, restarts), ticking each frame
            // itself at the game's frame step.
            pilot = std::make_unique<Tools::Autopilot>(scene, Racing::Game::kFrameTime);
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
