/*
 * Joins the player store, templates, designer data and scene into one game that advances in fixed
 * frames. The constructor wires the scene but runs no frame. Start() ticks once and then applies
 * any starting configuration.
 */
#include "scene/Game.h"

#include "core/Scene.h"
#include "run/RacingCoreGame.h"
#include "services/Services.h"
#include "store/KeyValueStore.h"

namespace Racing {

Game::Game(Engine::KeyValueStore& store, const GameSetup& setup)
    : store_(&store), startConfig_(setup.gameConfig) {
    data_ = std::make_unique<GameData>(templates_, setup.assets);
    scene_ = std::make_unique<Engine::Scene>();
    // The scene's parts reach this game's player data through the scene, so games side by side
    // each keep their own.
    scene_->services().playerStore = store_;
    try {
        parts_ = BuildGameScene(*scene_, *data_, templates_, setup.backendUrl, setup.debugTools);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the scene is dropped here,
        // ahead of the data its components refer to.
        scene_.reset();
        throw;
    }
}

Game::~Game() {
    scene_.reset();
}

bool Game::Start() {
    scene_->Begin();
    scene_->Tick(kFrameTime);
    if (startUp().StartUpFailed()) return false;
    if (!startConfig_.empty()) UseGameConfig(startConfig_);
    return true;
}

void Game::RunSeconds(float seconds) {
    scene_->RunSeconds(seconds, kFrameTime);
}

void Game::UseGameConfig(std::string_view path) {
    Racing::GameConfigAsset& asset = data_->Config(path);
    // A rejected file has already thrown in Config(), so the configuration in force is still
    // untouched then.
    activeConfig().Change(&asset.framework);
    if (Racing::RacingCoreGame* run = parts_.racing.coreGame) run->UseConfig(asset.racing);
}

}  // namespace Racing
