#pragma once
#include "core/Component.h"

namespace Framework {

// Base of the framework's modules (debug, advertising, player data): scene components that the
// scene wires with the few collaborators each one uses.
class Module : public Engine::ComponentOf<Module> {};

}  // namespace Framework
