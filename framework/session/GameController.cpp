#include "session/GameController.h"

#include <exception>

#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "session/CoreGame.h"
#include "session/GameConfig.h"
#include "sound/SoundModule.h"
#include "windows/AvatarSelectScreen.h"
#include "windows/MainMenu.h"
#include "windows/SessionScreens.h"
#include "windows/SupportScreen.h"

namespace Vantorel::Common {

namespace {
void Connect(VantorelWindow* window, GameController& controller) {
    if (window) window->ConnectToGameController(controller);
}
}  // namespace

void GameController::Start() {
    if (startedUp) return;
    startedUp = true;
    OnStartBegin.Invoke();
    DoCommonThingsAtStart();
    if (StartUpFailed()) return;
    DoGameSpecificThingsAtStart();
    OnStartEnd.Invoke();
}

void GameController::DoCommonThingsAtStart() {
    // 1. The configuration. The game does not start on one that is missing or breaks a rule.
    try {
        activeGameConfig = loadGameConfig ? loadGameConfig(kStartConfigPath) : nullptr;
        if (!activeGameConfig)
            startUpError = std::string(kStartConfigPath) + ": no configuration loader in the scene";
    } catch (const std::exception& error) {
        startUpError = error.what();
    }
    if (StartUpFailed()) {
        Engine::Console::Error("Start-up stopped: " + startUpError);
        return;
    }
    // 2. Every window starts hidden.
    for (const auto& root : canvasRoots) {
        if (!root) continue;
        // A copy: deactivation hooks may re-parent.
        const std::vector<Engine::SceneObject*> children = root->Children();
        for (Engine::SceneObject* child : children) child->SetActive(false);
    }
    // 3 to 6. The debug module first, then the menus, the ads and the sound.
    if (debugModule) debugModule->ConnectToGameController(*this);
    Connect(mainMenuModule, *this);
    Connect(avatarSelectScreen, *this);
    if (advertisementModule) advertisementModule->ConnectToGameController(*this);
    if (soundManager) soundManager->gameController = this;
    // 7. The run controller prepares its scene and leaves itself inactive.
    if (coreGame) coreGame->ConnectToGameController(*this);
    // 8. The heads-up display and the other windows.
    if (coreGame) Connect(coreGame->coreGameScreen, *this);
    Connect(pauseScreen, *this);
    Connect(settingsScreen, *this);
    Connect(failScreen, *this);
    Connect(supportScreen, *this);
    Connect(leaderboardScreen, *this);
    Connect(giftScreen, *this);
    Connect(enterNamePopup, *this);
    // 9 to 14. Player data, music, the chosen car, the first-play check, the session count and
    // the main menu.
    if (playerDataModule) playerDataModule->ConnectToGameController(*this);
    if (soundManager) soundManager->PlayMusic();
    if (playerDataModule) {
        playerDataModule->activeAvatar = playerDataModule->GetActiveAvatar(activeGameConfig->avatars);
        if (playerDataModule->IsFirstPlay()) Engine::Console::Info("First Play");
    }
    PlayerDataStore::UpdateInt(PlayerDataTags::SessionCount, 1);
    if (mainMenuModule) mainMenuModule->OpenDialog();
}

void GameController::DoGameSpecificThingsAtStart() {
    Engine::Services& services = scene().services();
    services.vSyncCount = 0;
    services.targetFrameRate = 60;
}

}  // namespace Vantorel::Common
