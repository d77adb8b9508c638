#include "app/desktop/GameOnDesktop.h"

#include <memory>

#include "platform/assets/AssetError.h"
#include "platform/core/Scene.h"
#include "platform/log/Console.h"
#include "platform/store/PlayerStore.h"
#include "scene/Game.h"
#include "shell/GameController.h"

namespace Desktop {

int RunGameOnDesktop(DesktopOptions options, const std::filesystem::path& dataFolder) {
    const auto store = Engine::OpenPlayerStore(dataFolder);
    std::unique_ptr<Vantorel::Scenes::Game> game;
    int failure = 0;
    options.makeScene = [&]() -> Engine::Scene* {
        try {
            game = std::make_unique<Vantorel::Scenes::Game>(*store);
        } catch (const Engine::AssetError& error) {
            Engine::Console::Error(std::string("racer: the game data was rejected: ") + error.what());
            failure = 2;
            return nullptr;
        }
        game->scene().services().SetDataFolder(dataFolder);
        return &game->scene();
    };
    options.startScene = [&](Engine::Scene&) {
        if (game->Start()) return true;
        Engine::Console::Error("racer: the game did not start: " + game->controller().StartUpError());
        failure = 2;
        return false;
    };
    const int code = RunDesktop(options);
    return failure != 0 ? failure : code;
}

}  // namespace Desktop
