#pragma once
#include <string>

namespace Engine {
class Scene;
}

namespace Framework {

// The application's version text followed directly by its build identifier, as stored under
// "CurrentVersion".
std::string ApplicationVersionText(Engine::Scene& scene);

}  // namespace Framework
