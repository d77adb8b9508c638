#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/EventList.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Framework {

class ActiveGameConfig;
class AnimatedWindow;
class CoreGame;
class GameConfig;
class PlayerDataModule;
class SoundModule;

// The start-up of a game of the framework, on the scene object "GameController": once, before
// the first frame, it loads the configuration, hides every window, lets the run controller
// prepare its scene, starts the music, resolves the chosen car, counts the session and opens
// the main menu. The scene wires every other collaborator itself; nothing reaches through this.
class GameStartUp : public Engine::ComponentOf<GameStartUp> {
public:
    // What the start-up steps act on, wired by the scene.
    Engine::Ref<ActiveGameConfig> activeConfig;
    Engine::Ref<CoreGame> run;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<PlayerDataModule> playerData;
    Engine::Ref<AnimatedWindow> mainMenu;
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

    bool HasStarted() const { return startedUp; }
    // A start-up that could not load its configuration stops there: no window opens and the
    // message (naming the file and the field) is kept for the program to report.
    bool StartUpFailed() const { return !startUpError.empty(); }
    const std::string& StartUpError() const { return startUpError; }

private:
    bool startedUp = false;
    std::string startUpError;
};

}  // namespace Framework
