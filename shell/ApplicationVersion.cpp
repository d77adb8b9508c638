#include "shell/ApplicationVersion.h"

#include "platform/core/Scene.h"

namespace Vantorel::Common {

std::string ApplicationVersionText(Engine::Scene& scene) {
    (void)scene;
    return RACER_VERSION;
}

}  // namespace Vantorel::Common
