#pragma once
// Helpers shared by the game suites: a temporary folder and a player-data store for one test.
#include <stdlib.h>
#include "services/Services.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Scene.h"
#include "playerdata/PlayerDataStore.h"
#include "store/MemoryStore.h"

namespace GameTest {

// A fresh folder per test, removed afterwards.
class TempFolder : public TestSupport::TempFolder {
public:
    TempFolder() : TestSupport::TempFolder("racer-game") {}
};

// A memory store for one test's player data: Attach puts it behind a scene (declare it before
// the scene, so it outlives it).
class MemoryPlayerStore {
public:
    void Attach(Engine::Scene& scene) { scene.services().playerStore = &store; }
    Framework::PlayerDataStore data() { return Framework::PlayerDataStore(store); }
    Engine::MemoryStore store;
};

}  // namespace GameTest
