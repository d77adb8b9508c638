#pragma once
#include <memory>
#include <string>

#include "assets/AssetFolder.h"
#include "game/ActiveGameConfig.h"
#include "scene/GameData.h"
#include "scene/GameScene.h"
#include "scene/TemplateRegistry.h"
#include "session/GameStartUp.h"

namespace Engine {
class KeyValueStore;
class Scene;
}  // namespace Engine

namespace Racing {

// What a game is made with besides its player data.
struct GameSetup {
    // Where its designer data lies (by default $RACER_ASSETS, else the source tree's assets).
    Engine::AssetFolder assets;
    // A back-end server to play against (http://HOST:PORT) instead of the one the back-end
    // settings name; empty: theirs.
    std::string backendUrl;
    // The designer's tools on the debug canvas; none when empty.
    DebugCanvasTools debugTools;
    // A configuration switched in once start-up is done (as UseGameConfig does): a resource path
    // ("Data/GameConfig2") or a configuration file ("saved/GameConfig1.json"); empty: none.
    std::string gameConfig;
};

// A whole game: its scene built as code, the templates and the designer data, with the player
// data in `store`. The store must outlive the game; the game's scene carries it (its services'
// playerStore), so several games in one process each keep their own.
class Game {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Builds the scene. Throws Engine::AssetError when the designer data is rejected.
    explicit Game(Engine::KeyValueStore& store, const GameSetup& setup = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Runs the first frame, in which start-up runs, then switches to the setup's gameConfig if
    // it names one. False when start-up stopped on a rejected configuration (the message is
    // startUp().StartUpError()); a rejected gameConfig throws Engine::AssetError.
    bool Start();
    // Runs frames of kFrameTime for `seconds` of game time.
    void RunSeconds(float seconds);
    // Plays on the configuration at the resource path from now on (loaded on first use; throws
    // Engine::AssetError when it is rejected), as the tuning panel's configuration buttons do.
    void UseGameConfig(std::string_view path);

    Engine::Scene& scene() { return *scene_; }
    GameSceneParts& parts() { return parts_; }
    Framework::GameStartUp& startUp() { return *parts_.startUp; }
    Framework::ActiveGameConfig& activeConfig() { return *parts_.activeConfig; }
    GameData& data() { return *data_; }

private:
    Engine::KeyValueStore* store_;
    // The scene goes first, then the data and the templates its components refer to.
    TemplateRegistry templates_;
    std::unique_ptr<GameData> data_;
    std::unique_ptr<Engine::Scene> scene_;
    GameSceneParts parts_;
    std::string startConfig_;
};

}  // namespace Racing
