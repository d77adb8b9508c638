/*
 * Lets the road's actors ask about the run even when a part is absent: built-in defaults, the
 * origin and the car's own x stand in.
 */
#include "road/RunView.h"

#include "render/Camera.h"

namespace Racing {

// A run without a configuration still runs on the defaults.
const GameConfig& RunView::Cfg() const {
    static const GameConfig defaults = [] {
        GameConfig config;
        // LaneControl's sideways speed starts at 0 and climbs only towards this table, so every
        // speed step needs an entry.
        config.laneChangeSpeeds = std::vector<float>(config.straightMovementSpeeds.size(), 10.0f);
        config.fovs.resize(config.straightMovementSpeeds.size(), config.fovs.back());
        return config;
    }();
    const GameConfig* config = Config();
    return config ? *config : defaults;
}

Engine::Vector3 RunView::CarPosition() const {
    const Engine::SceneObject* car = parts.avatar.Get();
    return car ? car->transform().position() : Engine::Vector3(0.0f);
}

float RunView::CameraX() const {
    const Engine::Camera* camera = parts.mainCamera.Get();
    return camera ? camera->object().transform().position().x : CarPosition().x;
}

}  // namespace Racing
