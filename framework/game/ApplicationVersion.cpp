/*
 * Joins version and build identifier without a separator: "1.2" and "b7" give "1.2b7".
 */
#include "game/ApplicationVersion.h"

#include "core/Scene.h"
#include "services/Services.h"

namespace Framework {

std::string ApplicationVersionText(Engine::Scene& scene) {
    const Engine::Services& services = scene.services();
    return services.version + services.buildId;
}

}  // namespace Framework
