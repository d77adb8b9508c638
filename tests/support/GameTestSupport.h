#pragma once
// Helpers shared by the game suites: a temporary folder and a player-data store for one test.
#include <stdlib.h>
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "playerdata/PlayerDataStore.h"
#include "store/MemoryStore.h"

namespace GameTest {

// A fresh folder per test, removed afterwards.
class TempFolder : public TestSupport::TempFolder {
public:
    TempFolder() : TestSupport::TempFolder("racer-game") {}
};

// Puts a memory store behind PlayerDataStore for the life of the scope.
class MemoryStoreScope {
public:
    MemoryStoreScope() { Framework::PlayerDataStore::SetStore(&store); }
    ~MemoryStoreScope() { Framework::PlayerDataStore::SetStore(nullptr); }
    MemoryStoreScope(const MemoryStoreScope&) = delete;
    MemoryStoreScope& operator=(const MemoryStoreScope&) = delete;
    Engine::MemoryStore store;
};

}  // namespace GameTest
