#include "scene/Game.h"

#include "core/Scene.h"
#include "playerdata/PlayerDataStore.h"
#include "run/RacingCoreGame.h"
#include "store/KeyValueStore.h"

namespace Vantorel::Scenes {

Game::Game(Engine::KeyValueStore& store, const DebugCanvasTools& debugTools) : store_(&store) {
    Common::PlayerDataStore::SetStore(store_);
    data_ = std::make_unique<GameData>(templates_);
    scene_ = std::make_unique<Engine::Scene>();
    try {
        parts_ = BuildGameScene(*scene_, *data_, templates_, debugTools);
    } catch (...) {
        scene_.reset();
        Common::PlayerDataStore::SetStore(nullptr);
        throw;
    }
}

Game::~Game() {
    scene_.reset();
    Common::PlayerDataStore::SetStore(nullptr);
}

bool Game::Start() {
    scene_->Begin();
    scene_->Tick(kFrameTime);
    return !startUp().StartUpFailed();
}

void Game::RunSeconds(float seconds) {
    scene_->RunSeconds(seconds, kFrameTime);
}

void Game::UseGameConfig(std::string_view path) {
    RacingPrototype::GameConfigAsset& asset = data_->Config(path);
    activeConfig().Change(&asset.framework);
    if (RacingPrototype::RacingCoreGame* run = parts_.racing.coreGame) run->UseConfig(asset.racing);
}

}  // namespace Vantorel::Scenes
