// The player-data dump only reads: whatever the file holds, nothing in the folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/RunProgram.h"
#include "store/PlayerStore.h"

namespace fs = std::filesystem;
using TestSupport::RunRacer;

namespace {

// Every file of the folder with its size and a hash of its content.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keyed by file name, so the order in which the folder is walked, which the standard leaves
    // open, cannot make two equal folders differ.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(in), {});
        files[entry.path().filename().string()] = std::to_string(content.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>{}(content));
    }
    return files;
}

}  // namespace

TEST(Dump, PrintsASoundSaveAndChangesNothing) {
    TestSupport::TempFolder folder;
    {
        // The inner block destroys the store before the first snapshot, so whatever it writes
        // while closing is not taken for a change made by the dump.
        auto store = Engine::OpenPlayerStore(folder.path());
        store->SetInt("CoinCount", 42);
        store->SetString("AvatarName", "Car_Sedan");
    }
    const auto before = Snapshot(folder.path());
    const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
    EXPECT_EQ(result.status, 0) << result.err;
    // AvatarName was set second but is expected first: the lines come in key order, not in the
    // order of writing.
    EXPECT_EQ(result.out, "AvatarName=Car_Sedan\nCoinCount=42\n");
    // Comparing whole maps also catches a file that the dump added or removed, not just changed
    // bytes.
    EXPECT_EQ(Snapshot(folder.path()), before);
}

TEST(Dump, ReportsADamagedSaveAndLeavesIt) {
    TestSupport::TempFolder folder;
    { std::ofstream(Engine::PlayerStoreFile(folder.path())) << "CoinCount=500\n"; }
    // The unnamed stream closes at the end of its statement, so the text is on disk before this
    // snapshot.
    const auto before = Snapshot(folder.path());
    const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "racer: the player data \"" + Engine::PlayerStoreFile(folder.path()).string() +
                              "\" cannot be read (the file is not a database); it is left as it is\n");
    EXPECT_EQ(Snapshot(folder.path()), before);
}
