#include "session/GameStartUp.h"

#include <exception>

#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "sound/SoundModule.h"
#include "windows/AnimatedWindow.h"

namespace Framework {

void GameStartUp::Start() {
    if (startedUp) return;
    startedUp = true;
    OnStartBegin.Invoke();
    DoCommonThingsAtStart();
    if (StartUpFailed()) return;
    DoGameSpecificThingsAtStart();
    OnStartEnd.Invoke();
}

void GameStartUp::DoCommonThingsAtStart() {
    // 1. The configuration. The game does not start on one that is missing or breaks a rule.
    GameConfig* config = nullptr;
    try {
        config = loadGameConfig ? loadGameConfig(kStartConfigPath) : nullptr;
        if (!config) startUpError = std::string(kStartConfigPath) + ": no configuration loader in the scene";
    } catch (const std::exception& error) {
        startUpError = error.what();
    }
    if (!StartUpFailed() && !activeConfig)
        startUpError = "start-up: no active configuration wired in the scene";
    if (StartUpFailed()) {
        Engine::Console::Error("Start-up stopped: " + startUpError);
        return;
    }
    activeConfig->Change(config);
    // 2. Every window starts hidden.
    for (const auto& root : canvasRoots) {
        if (!root) continue;
        // A copy: deactivation hooks may re-parent.
        const std::vector<Engine::SceneObject*> children = root->Children();
        for (Engine::SceneObject* child : children) child->SetActive(false);
    }
    // 3 to 6. The debug module, the menus, the ads and the sound were wired by the scene.
    // 7. The run controller prepares its scene and leaves itself inactive.
    if (run) run->InitCoreGame();
    // 8. The heads-up display and the other windows were wired by the scene.
    // 9 to 14. Player data, music, the chosen car, the first-play check, the session count and
    // the main menu.
    if (sound) sound->PlayMusic();
    if (PlayerDataModule* players = playerData.Get()) {
        players->activeAvatar = players->GetActiveAvatar(config->avatars);
        if (players->IsFirstPlay()) Engine::Console::Info("First Play");
    }
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::SessionCount, 1);
    if (mainMenu) mainMenu->OpenDialog();
}

void GameStartUp::DoGameSpecificThingsAtStart() {
    Engine::Services& services = scene().services();
    services.vSyncCount = 0;
    services.targetFrameRate = 60;
}

}  // namespace Framework
