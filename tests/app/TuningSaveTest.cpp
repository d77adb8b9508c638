// The tuning panel's SAVE as a designer uses it: a scripted session edits values on the panel and
// saves them; a second start with --game-config of the saved file plays the edited values. With
// --dev the save goes over the asset itself, after a backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/RunProgram.h"
#include "assets/AssetFolder.h"

namespace fs = std::filesystem;
using TestSupport::RunRacer;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path WriteScript(const fs::path& folder, const std::string& name, const std::string& text) {
    const fs::path file = folder / name;
    std::ofstream(file) << text;
    return file;
}

// The panel opened, two values typed (one key in its old spelling), SAVE pressed.
const char* const kEditAndSave =
    "wait 1\n"
    "click TuningButton\n"
    "frames 1\n"
    "type policeFinalSpeedText 31.5\n"
    "type diffcultyChangeIntervalText 420\n"
    "click TuningSaveButton\n"
    "print config policeFinalSpeed\n";

const char* const kReadBack =
    "print config policeFinalSpeed\n"
    "print config diffcultyChangeInterval\n"
    "print config gameEndTime\n";

}  // namespace

TEST(TuningSave, TheSavedFileKeepsTheAssetsFormatAndGameConfigPlaysIt) {
    const TestSupport::TempFolder folder("racer-tuning-save");
    const fs::path data = folder.path() / "data";
    const auto saved = RunRacer({"--headless", "--quiet", "--data-dir", data.string(), "--script",
                                 WriteScript(folder.path(), "edit.txt", kEditAndSave).string()});
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    EXPECT_NE(saved.out.find("config policeFinalSpeed: 31.5\n"), std::string::npos) << saved.out;

    // The assets' own format and key order: the asset's text with the two values changed and
    // without its "$schema" (a copy in the data folder has no schemas beside it).
    const fs::path file = data / "GameConfig1.json";
    std::string expected = Read(Engine::AssetFolder().FileOf("Data/GameConfig1"));
    const auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("  \"$schema\": \"../../schemas/GameConfig.schema.json\",\n", "");
    replace("\"diffcultyChangeInterval\": 500,", "\"diffcultyChangeInterval\": 420,");
    replace("\"policeFinalSpeed\": 38,", "\"policeFinalSpeed\": 31.5,");
    EXPECT_EQ(Read(file), expected);

    const auto played = RunRacer({"--headless", "--quiet", "--game-config", file.string(), "--script",
                                  WriteScript(folder.path(), "read.txt", kReadBack).string()});
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_EQ(
        played.out,
        "config policeFinalSpeed: 31.5\nconfig diffcultyChangeInterval: 420\nconfig gameEndTime: 0.8\n");
    // Without it the shipped values play.
    const auto shipped =
        RunRacer({"--headless", "--quiet", "--script", (folder.path() / "read.txt").string()});
    EXPECT_EQ(shipped.out,
              "config policeFinalSpeed: 38\nconfig diffcultyChangeInterval: 500\nconfig gameEndTime: 0.8\n");
}

TEST(TuningSave, WithDevTheSaveGoesOverTheAssetAfterABackupAndResetReadsTheFileBack) {
    const TestSupport::TempFolder folder("racer-tuning-dev");
    const fs::path assets = folder.path() / "assets";
    fs::copy(Engine::AssetFolder().Root(), assets, fs::copy_options::recursive);
    const fs::path asset = assets / "Data" / "GameConfig1.json";
    const std::string original = Read(asset);
    const std::string script = std::string(kEditAndSave) +
                               "type gameEndTimeText 2\n"
                               "click TuningResetButton\n"
                               "print config gameEndTime\n"
                               "print config policeFinalSpeed\n";
    const auto saved = RunRacer({"--headless", "--quiet", "--dev", "--assets", assets.string(), "--script",
                                 WriteScript(folder.path(), "edit.txt", script).string()});
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    // RESET returns to the file's values: the saved ones, not the edit made after the save.
    EXPECT_NE(saved.out.find("config gameEndTime: 0.8\nconfig policeFinalSpeed: 31.5\n"), std::string::npos)
        << saved.out;
    EXPECT_EQ(Read(assets / "Data" / "GameConfig1.json.bak"), original);
    const std::string written = Read(asset);
    EXPECT_EQ(written.rfind("{\n  \"$schema\": \"../../schemas/GameConfig.schema.json\",\n", 0), 0u);
    EXPECT_NE(written.find("\"policeFinalSpeed\": 31.5,"), std::string::npos);

    const auto played = RunRacer({"--headless", "--quiet", "--assets", assets.string(), "--script",
                                  WriteScript(folder.path(), "read.txt", kReadBack).string()});
    EXPECT_EQ(
        played.out,
        "config policeFinalSpeed: 31.5\nconfig diffcultyChangeInterval: 420\nconfig gameEndTime: 0.8\n");
}
