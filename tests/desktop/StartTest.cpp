// Starting racer as a player does: without a display it says so and plays the headless demo on
// data in memory; with a window the terminal stays quiet (the log goes to racer.log) unless
// --verbose is given; the sound and window libraries keep their own messages to themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/DesktopTestSupport.h"

using namespace DesktopTest;

namespace {

// Lines the libraries print on their own when no sound card or session is there.
void ExpectNoLibraryNoise(const ProgramRun& run) {
    for (const char* noise : {"ALSA lib", "AL lib", "XDG_RUNTIME_DIR", "jack", "pulse"})
        EXPECT_EQ(run.Count(noise), 0) << noise << "\n" << run.output;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Start, WithoutADisplayThePlainStartPlaysTheHeadlessDemoInMemory) {
    const auto home = ScratchFolder("no-display");
    // SDL would fall back to its offscreen driver here and run an invisible window.
    const ProgramRun run = RunProgram(RACER_PATH, {}, {{"XDG_DATA_HOME", home.string()}},
                                      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("racer: no display found; running the headless demo instead"), 1) << run.output;
    EXPECT_EQ(run.Count("racer: after the play button; open: CoreGameScreen"), 1) << run.output;
    EXPECT_EQ(run.Count("player data in memory"), 1) << run.output;
    ExpectNoLibraryNoise(run);
    // The demo's play is not the player's: no save data was written.
    EXPECT_FALSE(std::filesystem::exists(home / "racer" / "player-data.db"));
}

TEST(Start, OffscreenRunsAWindowWhenAskedForByName) {
    const auto folder = ScratchFolder("offscreen");
    const ProgramRun run =
        RunProgram(RACER_PATH, {"--data-dir", folder.string(), "--frames", "3", "--verbose"},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}}, {"DISPLAY"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("no display found"), 0) << run.output;
    EXPECT_EQ(run.Count("desktop: shown at the end: MainMenu"), 1) << run.output;
}

TEST(Start, AWindowedGameLogsToItsFileAndTellsTheTerminalOnlyItsWarnings) {
    const auto folder = ScratchFolder("quiet");
    // No sound card: the one warning the player needs, and nothing of ALSA's or OpenAL's own.
    const std::vector<std::pair<std::string, std::string>> noCard{{"ALSOFT_DRIVERS", "alsa"},
                                                                  {"ALSA_CONFIG_PATH", "/nonexistent"}};
    const ProgramRun quiet = RunProgram(RACER_PATH, {"--data-dir", folder.string(), "--frames", "3"}, noCard);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    // The warning, and the front end's closing frame-rate line; none of the game's log lines.
    EXPECT_EQ(quiet.output.rfind("racer: no audio device could be opened; the game runs silent\n", 0), 0u)
        << quiet.output;
    EXPECT_EQ(quiet.Count("[info]") + quiet.Count("[error]"), 0) << quiet.output;
    ExpectNoLibraryNoise(quiet);
    const std::string log = ReadFile(folder / "racer.log");
    EXPECT_NE(log.find("[info]  desktop: shown at the end: MainMenu"), std::string::npos) << log;
    EXPECT_NE(log.find("[error] Updating :SessionCount 0 to 1"), std::string::npos) << log;

    const ProgramRun verbose =
        RunProgram(RACER_PATH, {"--data-dir", folder.string(), "--frames", "3", "--verbose"},
                   {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_EQ(verbose.Count("[info]  desktop: shown at the end: MainMenu"), 1) << verbose.output;
}

TEST(Start, BadOptionsExitWithStatusTwoAndVersionPrintsTheVersion) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"--window", "wide"}, {"--seconds", "-1"}, {"--headless", "stray"}}) {
        const ProgramRun run = RunProgram(RACER_PATH, args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << "\n" << run.output;
    }
    const ProgramRun version = RunProgram(RACER_PATH, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("racer ", 0), 0u) << version.output;
}

TEST(Start, DeveloperToolsShowOnlyWithDev) {
    const auto folder = ScratchFolder("dev");
    const ProgramRun player =
        RunProgram(RACER_PATH, {"--data-dir", folder.string(), "--frames", "3", "--verbose"},
                   {{"ALSOFT_DRIVERS", "null"}});
    const ProgramRun developer =
        RunProgram(RACER_PATH, {"--data-dir", folder.string(), "--frames", "3", "--verbose", "--dev"},
                   {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(player.Count("desktop: shown at the end: MainMenu\n"), 1) << player.output;
    EXPECT_EQ(developer.Count("desktop: shown at the end: MainMenu, DebugButton, TuningButton, FpsText\n"), 1)
        << developer.output;
}
