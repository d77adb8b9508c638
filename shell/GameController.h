#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Vantorel::RacingPrototype {
class GameConfig;
}

namespace Vantorel::Common {

class AdvertisementModule;
class DebugModule;
class SoundModule;
class CoreGame;
class VantorelWindow;
class SettingsScreen;
class SupportScreen;
class LeaderboardScreen;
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
    RacingPrototype::GameConfig* activeGameConfig = nullptr;
    VantorelWindow* failScreen = nullptr;
    SettingsScreen* settingsScreen = nullptr;
    SupportScreen* supportScreen = nullptr;
    LeaderboardScreen* leaderboardScreen = nullptr;
    GiftScreen* giftScreen = nullptr;
    VantorelWindow* enterNamePopup = nullptr;
    PlayerDataModule* playerDataModule = nullptr;
    MainMenu* mainMenuModule = nullptr;
    PauseScreen* pauseScreen = nullptr;
    AvatarSelectScreen* avatarSelectScreen = nullptr;
    std::vector<Engine::Ref<Engine::SceneObject>> canvasRoots;
    Engine::EventList OnStartBegin;
    Engine::EventList OnStartEnd;

    // Where start-up takes the configuration from: the loader of a resource path. The scene
    // sets it; by default "Data/GameConfig1" is looked up in the data catalogue.
    std::function<RacingPrototype::GameConfig*(const std::string& path)> loadGameConfig;

    void Start() override;
    void DoCommonThingsAtStart();
    virtual void DoGameSpecificThingsAtStart();
    void ChangeActiveGameConfig(RacingPrototype::GameConfig* gameConfig) { activeGameConfig = gameConfig; }

    bool HasStarted() const { return startedUp; }

private:
    bool startedUp = false;
};

}  // namespace Vantorel::Common
