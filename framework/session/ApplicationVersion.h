#pragma once
#include <string>

namespace Engine {
class Scene;
}

namespace Vantorel::Common {

// The application's version text followed directly by its build identifier, as stored under
// "CurrentVersion".
std::string ApplicationVersionText(Engine::Scene& scene);

}  // namespace Vantorel::Common
