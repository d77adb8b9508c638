// Any bytes as the player's save file: the store opens (a damaged file is moved aside, anything
// else falls back to memory), reads and writes without crashing or leaking, and the dump's
// read-only opening never changes the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "log/Console.h"
#include "store/PlayerStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "racer-fuzz-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        Engine::Console::SetStderrEnabled(false);
        return fs::path(pattern);
    }();
    return folder;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    const fs::path file = Engine::PlayerStoreFile(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size)); }

    std::string reason;
    if (auto reader = Engine::OpenStoreFileToRead(file, reason)) {
        for (const auto& [key, value] : reader->Entries()) (void)reader->GetInt(key);
    }
    if (ReadFile(file) != bytes) std::abort();  // reading changed the file

    auto store = Engine::OpenPlayerStore(folder);
    for (const auto& [key, value] : store->Entries()) {
        (void)store->GetInt(key);
        (void)store->GetString(key);
    }
    store->SetInt("CoinCount", 5);
    store->SetString("AvatarName", "Car_Sedan");
    store->DeleteKey("SessionCount");
    if (store->GetInt("CoinCount") != 5) std::abort();  // a write was lost
    return 0;
}
