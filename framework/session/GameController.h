#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/EventList.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Vantorel::Common {

class GameConfig;
class AdvertisementModule;
class DebugModule;
class SoundModule;
class CoreGame;
class VantorelWindow;
class SettingsScreen;
class SupportScreen;
class GiftScreen;
class PlayerDataModule;
class MainMenu;
class PauseScreen;
class AvatarSelectScreen;

// The composition root: holds every module, window and the run controller, and runs the
// start-up sequence once before the first frame.
class GameController : public Engine::ComponentOf<GameController> {
public:
    AdvertisementModule* advertisementModule = nullptr;
    DebugModule* debugModule = nullptr;
    SoundModule* soundManager = nullptr;
    CoreGame* coreGame = nullptr;
    GameConfig* activeGameConfig = nullptr;
    VantorelWindow* failScreen = nullptr;
    SettingsScreen* settingsScreen = nullptr;
    SupportScreen* supportScreen = nullptr;
    // The leaderboard window; its own behaviour lives with the online leaderboards.
    VantorelWindow* leaderboardScreen = nullptr;
    GiftScreen* giftScreen = nullptr;
    VantorelWindow* enterNamePopup = nullptr;
    PlayerDataModule* playerDataModule = nullptr;
    MainMenu* mainMenuModule = nullptr;
    PauseScreen* pauseScreen = nullptr;
    AvatarSelectScreen* avatarSelectScreen = nullptr;
    std::vector<Engine::Ref<Engine::SceneObject>> canvasRoots;
    Engine::EventList OnStartBegin;
    Engine::EventList OnStartEnd;

    // Where start-up takes the configuration from: the loader of a resource path, set by the
    // scene. It throws Engine::AssetError when the asset is missing or breaks a rule of the game.
    std::function<GameConfig*(const std::string& path)> loadGameConfig;

    static constexpr const char* kStartConfigPath = "Data/GameConfig1";

    // Start-up: OnStartBegin, the common steps, the game-specific step, OnStartEnd.
    void Start() override;
    void DoCommonThingsAtStart();
    virtual void DoGameSpecificThingsAtStart();
    void ChangeActiveGameConfig(GameConfig* gameConfig) { activeGameConfig = gameConfig; }

    bool HasStarted() const { return startedUp; }
    // A start-up that could not load its configuration stops there: no window opens and the
    // message (naming the file and the field) is kept for the program to report.
    bool StartUpFailed() const { return !startUpError.empty(); }
    const std::string& StartUpError() const { return startUpError; }

private:
    bool startedUp = false;
    std::string startUpError;
};

}  // namespace Vantorel::Common
