#pragma once
// Helpers shared by the game suites: a temporary folder and a player-data store for one test.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/store/MemoryStore.h"
#include "shell/PlayerDataStore.h"

namespace GameTest {

// A fresh folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "racer-game-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Puts a memory store behind PlayerDataStore for the life of the scope.
class MemoryStoreScope {
public:
    MemoryStoreScope() { Vantorel::Common::PlayerDataStore::SetStore(&store); }
    ~MemoryStoreScope() { Vantorel::Common::PlayerDataStore::SetStore(nullptr); }
    MemoryStoreScope(const MemoryStoreScope&) = delete;
    MemoryStoreScope& operator=(const MemoryStoreScope&) = delete;
    Engine::MemoryStore store;
};

}  // namespace GameTest
