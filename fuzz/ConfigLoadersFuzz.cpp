// Any bytes in place of one of the game's data assets (the first byte picks which): building the
// game and its start-up either succeed or reject the data with AssetError or a start-up error;
// nothing else may escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/AssetError.h"
#include "assets/AssetFolder.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAssets[] = {
    "Data/GameConfig1",         "Data/PlayerData",
    "Data/SoundClips",          "Data/AdRewards/SecondChance",
    "Data/AdRewards/FreeCoins", "Data/AdSettings",
    "Data/BackendSettings",     "Data/SupportSettings",
    "Resources/CoinCount",      "Resources/Avatars/Car_Sedan",
};

// A private copy of the assets, so that each input replaces one file and puts it back.
const fs::path& AssetsCopy() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "racer-fuzz-assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        fs::copy(RACER_SOURCE_ASSETS, pattern, fs::copy_options::recursive);
        Engine::Console::SetStderrEnabled(false);
        return fs::path(pattern);
    }();
    return root;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path& root = AssetsCopy();
    const char* asset = kAssets[data[0] % std::size(kAssets)];
    const fs::path file = root / (std::string(asset) + ".json");
    const std::string original = ReadFile(file);
    WriteFile(file, reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        Engine::MemoryStore store;
        Racing::Game game(store, {.assets = Engine::AssetFolder(root)});
        (void)game.Start();
    } catch (const Engine::AssetError&) {
    }
    WriteFile(file, original.data(), original.size());
    return 0;
}
