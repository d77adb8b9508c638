// racer: the game. In a desktop window by default; --headless starts the real scene without a
// window, runs frames (a demo, the autopilot or a script) and exits.
#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>

#include "AssetsLocation.h"
#include "RunLengthCommand.h"
#include "assets/AssetError.h"
#include "assets/AssetFolder.h"
#include "autopilot/Autopilot.h"
#include "core/Scene.h"
#include "desktop/Desktop.h"
#include "desktop/DesktopCli.h"
#include "desktop/GameOnDesktop.h"
#include "log/Console.h"
#include "online/HttpBackendClient.h"
#include "scene/Game.h"
#include "script/ScriptRunner.h"
#include "services/Services.h"
#include "session/GameStartUp.h"
#include "store/DataFolder.h"
#include "store/MemoryStore.h"
#include "store/PlayerStore.h"
#include "tuning/ScreensTuning.h"
#include "ui/EventSystem.h"
#include "windows/AnimatedWindow.h"

namespace {

// The longest run the options take, in seconds of game time (about eleven days): beyond it a
// count of frames would no longer fit the frame counters.
constexpr double kMaxSeconds = 1e6;

// A whole number of game-time seconds or a decimal fraction, finite and within bounds; CLI11's
// own conversion takes "nan", "inf" and wraps "-1" into an unsigned seed.
std::string CheckSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0.0 ||
        value > kMaxSeconds)
        return "must be a number of seconds from 0 to 1000000, not \"" + text + "\"";
    return {};
}

std::string CheckSeed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return "must be a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
    return {};
}

struct Options {
    bool headless = false;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    Engine::AssetFolder assets;  // where assetsDir, the environment or the installation points
    float seconds = -1.0f;
    bool dumpPlayerData = false;
    bool quiet = false;
    bool autopilot = false;
    std::uint64_t seed = 1;
    std::string script;
    bool listUi = false;
    // The autopilot's multi-run report: how many runs, how well it drives, on which configuration.
    int runs = 0;
    float skill = 1.0f;
    std::string gameConfig;
    bool dev = false;  // the desktop's --dev: the developer tools save over the assets and reload them live
    float runTimeLimit = 300.0f;
    std::string backendUrl;
    int jobs = 1;
};

// The autopilot, a script and the button list play on fresh player data in memory, so that the
// same inputs give the same session; with --data-dir they use that folder's store.
bool PlaysOnItsOwnData(const Options& options) {
    const bool plainDemo = options.seconds < 0.0f;
    return (plainDemo || options.autopilot || !options.script.empty() || options.listUi) &&
           options.dataDir.empty();
}

std::string PlayerDataPlace(const std::filesystem::path& folder) {
    return folder.empty() ? std::string("memory (not saved)") : folder.string();
}

// Every stored key as key=value, sorted. It only reads: nothing is created, moved or written,
// and a file that cannot be read as a sound store is reported and left as it is.
int DumpPlayerData(const std::filesystem::path& folder) {
    const std::filesystem::path file = Engine::PlayerStoreFile(folder);
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ignored))) return 0;
    std::string reason;
    const auto store = Engine::OpenStoreFileToRead(file, reason);
    if (!store) {
        std::fprintf(stderr, "racer: the player data \"%s\" cannot be read (%s); it is left as it is\n",
                     file.c_str(), reason.c_str());
        return 1;
    }
    for (const auto& [key, value] : store->Entries()) std::printf("%s=%s\n", key.c_str(), value.c_str());
    return 0;
}

std::string OpenWindows(Racing::Game& game) {
    std::string names;
    for (const Framework::AnimatedWindow* window : game.parts().windows) {
        if (!window->object().activeInHierarchy()) continue;
        if (!names.empty()) names += ", ";
        names += window->object().name();
    }
    return names.empty() ? "none" : names;
}

int Run(const Options& options) {
    // A dump only reads: it creates no folder and no store.
    if (options.dumpPlayerData)
        return DumpPlayerData(options.dataDir.empty() ? Engine::DefaultDataFolder() : options.dataDir);
    // The multi-run report plays every block of runs on a fresh game of its own.
    if (options.autopilot && options.runs > 0)
        return Racer::RunLengthCommand({options.runs, options.skill, options.seed, options.runTimeLimit,
                                        options.gameConfig, options.jobs, options.assets});
    const bool ownData = PlaysOnItsOwnData(options);
    const std::filesystem::path folder =
        ownData ? std::filesystem::path() : Engine::DataFolder(options.dataDir);

    const std::unique_ptr<Engine::KeyValueStore> store =
        ownData ? std::make_unique<Engine::MemoryStore>() : Engine::OpenPlayerStore(folder);
    std::unique_ptr<Racing::Game> game;
    try {
        game = std::make_unique<Racing::Game>(*store,
                                              Racing::GameSetup{options.assets, options.backendUrl,
                                                                Tools::TuningPanelTools({.dev = options.dev}),
                                                                Racer::GameConfigSource(options.gameConfig)});
    } catch (const Engine::AssetError& error) {
        std::fprintf(stderr, "racer: the game data was rejected: %s\n", error.what());
        return 2;
    }
    if (!ownData) game->scene().services().SetDataFolder(folder);
    try {
        if (!game->Start()) {
            std::fprintf(stderr, "racer: the game did not start: %s\n",
                         game->startUp().StartUpError().c_str());
            return 2;
        }
    } catch (const Engine::AssetError& error) {
        std::fprintf(stderr, "racer: the game data was rejected: %s\n", error.what());
        return 2;
    }
    // Start() has switched to --game-config (GameSetup::gameConfig) before every mode that plays,
    // a script too.
    if (options.listUi) {
        Tools::ListUi(game->scene(), std::cout);
        return 0;
    }
    if (!options.script.empty()) {
        Tools::ScriptRunner runner(game->scene(), std::cout, std::cerr);
        const int code = runner.RunFile(options.script);
        if (code == Tools::ScriptRunner::kUnreadable)
            std::fprintf(stderr, "racer: %s\n", runner.Problem().c_str());
        return code;
    }
    if (options.autopilot) {
        const float seconds = options.seconds >= 0.0f ? options.seconds : 60.0f;
        const auto summary =
            Tools::RunAutopilotSession(game->scene(), seconds, options.seed, {options.skill});
        std::printf("racer: autopilot %.0f s, seed %llu: %s\n", static_cast<double>(seconds),
                    static_cast<unsigned long long>(options.seed), summary.ToText().c_str());
        return 0;
    }
    if (options.seconds >= 0.0f) {
        game->RunSeconds(options.seconds);
        std::printf("racer: %lld frames (%.2f s) at the main menu; open: %s; player data in %s\n",
                    game->scene().time().frameCount, game->scene().time().time, OpenWindows(*game).c_str(),
                    folder.string().c_str());
        return 0;
    }
    // The demo: a moment at the main menu, the play button, a moment of the run.
    game->RunSeconds(1.0f);
    std::printf("racer: at the main menu; open: %s\n", OpenWindows(*game).c_str());
    game->scene().eventSystem().ClickButtonNamed("PlayButton");
    game->RunSeconds(2.0f);
    std::printf("racer: after the play button; open: %s\n", OpenWindows(*game).c_str());
    std::printf("racer: headless demo ran %lld frames; player data in %s\n", game->scene().time().frameCount,
                PlayerDataPlace(folder).c_str());
    return 0;
}

// An option whose value must lie within [lowest, highest]. CLI11's range lets "nan" through (no
// comparison with it fails), so a fractional value must also be a finite number.
template <class T>
CLI::Option* AddRangedOption(CLI::App& app, const char* name, T& value, const char* help, T lowest,
                             T highest) {
    if constexpr (std::is_floating_point_v<T>) {
        const double low = static_cast<double>(lowest);
        const double high = static_cast<double>(highest);
        const auto check = [low, high](const std::string& text) {
            double number = 0.0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, number, std::chars_format::general);
            if (text.empty() || error != std::errc() || stop != end || !std::isfinite(number) ||
                number < low || number > high)
                return fmt::format("must be a number from {} to {}, not \"{}\"", low, high, text);
            return std::string();
        };
        return app.add_option(name, value, help)->check(CLI::Validator(check, "NUMBER"));
    } else {
        return app.add_option(name, value, help)->check(CLI::Range(lowest, highest));
    }
}

// The headless mode among the options, if any: "--headless", or one of the modes that are headless
// by nature; nullptr for a game in the window.
const char* HeadlessMode(const Options& options) {
    if (options.headless) return "--headless";
    if (options.dumpPlayerData) return "--dump-player-data";
    if (!options.script.empty()) return "--script";
    if (options.listUi) return "--list-ui";
    if (options.runs > 0) return "--runs";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"racer: an endless lane-based car chase"};
    Options options;
    app.add_flag("--headless", options.headless, "run without a window");
    app.add_option("--data-dir", options.dataDir,
                   "folder of the player data (default: the user's data folder)")
        ->check([](const std::string& folder) {
            // An empty path would quietly mean the default folder: the player's own save.
            return folder.empty() ? std::string("must name a folder, not an empty text") : std::string();
        });
    app.add_option("--seconds", options.seconds,
                   "run this many seconds of frames at the main menu (with --autopilot: of play), then exit")
        ->check(CLI::Validator(CheckSeconds, "SECONDS"));
    app.add_flag("--autopilot", options.autopilot,
                 "play from the main menu with swipes, restarting after each crash; print one summary");
    app.add_option("--seed", options.seed, "seed of the random numbers of an autopilot session (default 1)")
        ->check(CLI::Validator(CheckSeed, "SEED"));
    AddRangedOption(app, "--runs", options.runs,
                    "with --autopilot: play this many runs on fresh player data and print the spread of "
                    "their lengths and scores and what ended them",
                    1, 100000);
    AddRangedOption(app, "--skill", options.skill,
                    "with --autopilot: how well it drives, 0 (late, error-prone, below the top step) to 1 "
                    "(default, perfect)",
                    0.0f, 1.0f);
    AddRangedOption(app, "--run-time-limit", options.runTimeLimit,
                    "with --runs: a run lasting this many game seconds is quit and counted as such "
                    "(default 300; 0: none)",
                    0.0f, 86400.0f);
    AddRangedOption(app, "--jobs", options.jobs,
                    "with --runs: play the blocks of runs in this many processes (default 1; the report "
                    "stays the same)",
                    1, 64);
    app.add_option("--game-config", options.gameConfig,
                   "play on this configuration of the data folder instead of GameConfig1 (GameConfig2: easy, "
                   "GameConfig3: hard), or on a configuration FILE.json (one the tuning panel saved)")
        ->check([](const std::string& name) {
            const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                               name != "." && name != ".." && !Racer::IsConfigFile(name);
            std::error_code error;
            const bool file = Racer::IsConfigFile(name) && std::filesystem::is_regular_file(name, error);
            return plain || file
                       ? std::string()
                       : std::string("a configuration name such as GameConfig2, or an existing .json file");
        });
    app.add_option("--script", options.script,
                   "play a scripted session from FILE (frames, wait, swipe, key, click, expect-log, print, "
                   "quit); exits non-zero at the first failed line")
        ->check(CLI::ExistingFile);
    app.add_flag("--list-ui", options.listUi, "print the scene's buttons as window/button and exit");
    app.add_flag("--dump-player-data", options.dumpPlayerData,
                 "print every stored key as key=value, sorted, and exit without starting the game");
    app.add_option("--assets", options.assetsDir, "folder of the data assets (default: the built-in one)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--quiet", options.quiet, "do not echo the game's log lines to stderr");
    app.add_option("--backend-url", options.backendUrl,
                   "use the back-end server at http://HOST:PORT instead of the one inside the game")
        ->check([](const std::string& url) {
            return Framework::HttpBackendClient::IsUsableUrl(url) ? std::string()
                                                                  : "must be http://HOST:PORT";
        });
    Desktop::DesktopOptions desktop;
    Desktop::AddDesktopOptions(app,
                               desktop);  // --window, --fullscreen, --screenshot, --frames, --input-script
    app.set_version_flag("--version", std::string("racer ") + RACER_VERSION, "print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --help, --version
    } catch (const CLI::ParseError& error) {
        app.exit(error);  // prints the parser's message
        return 2;         // bad options: one exit code, whatever the parser's own would be
    }
    options.dev = desktop.dev;

    // A screenshot and a count of frames belong to the window; a headless mode would ignore them.
    if (const char* mode = HeadlessMode(options)) {
        const char* windowOption = app.count("--screenshot") > 0 ? "--screenshot"
                                   : app.count("--frames") > 0   ? "--frames"
                                                                 : nullptr;
        if (windowOption != nullptr) {
            std::fprintf(stderr, "racer: %s needs the window; it cannot be used with %s\n", windowOption,
                         mode);
            return 2;
        }
    }

    // The autopilot prints its summary only.
    if (options.quiet || options.autopilot) Engine::Console::SetStderrEnabled(false);
    if (!options.dumpPlayerData) {
        Racer::AssetsLocation located = Racer::LocateAssets(options.assetsDir);
        if (!located.problem.empty()) {
            std::fprintf(stderr, "racer: %s\n", located.problem.c_str());
            return 2;
        }
        options.assets = std::move(located.folder);
    }
    // The window, unless a headless mode was asked for. The dump, a script, the button list and
    // the autopilot's runs are headless by nature.
    const bool windowed = !options.headless && !options.dumpPlayerData && options.script.empty() &&
                          !options.listUi && options.runs == 0;
    if (windowed && Desktop::DesktopAvailable()) {
        desktop.autopilot = options.autopilot;
        // A window seeds from a random source unless --seed is given (every launch a new road).
        if (app.count("--seed") > 0) desktop.seed = options.seed;
        if (options.seconds >= 0.0f && desktop.frames == 0 && desktop.screenshotPath.empty())
            desktop.frames = static_cast<int>(options.seconds * 60.0f + 0.5f);
        const std::filesystem::path dataFolder = Engine::DataFolder(options.dataDir);
        if (options.dataDir.empty()) {
            // The freedesktop layout: the log with the state, the window's place with the
            // settings; a data folder of an older layout hands them over once. A folder given
            // with --data-dir keeps all of a player's files together.
            const std::filesystem::path state = Engine::DefaultStateFolder(),
                                        config = Engine::DefaultConfigFolder();
            Engine::MoveOnce(dataFolder, state, {"racer.log", "racer.log.1", "racer.log.2"});
            Engine::MoveOnce(dataFolder, config, {"window.txt"});
            desktop.logFolder = Engine::DataFolder(state);
            if (desktop.windowStateFile.empty())
                desktop.windowStateFile = Engine::DataFolder(config) / "window.txt";
        }
        const int code = Desktop::RunGameOnDesktop(
            desktop, dataFolder,
            {options.assets, options.backendUrl, {}, Racer::GameConfigSource(options.gameConfig)});
        if (code != Desktop::kNoDisplay) return code;
        // No display: a plain start falls back to the headless demo; a screenshot or a timed
        // windowed run needs the window.
        if (!desktop.screenshotPath.empty() || desktop.frames > 0) {
            std::fprintf(stderr, "racer: no display found; --screenshot and --frames need a window\n");
            return 1;
        }
        std::fprintf(stderr, "racer: no display found; running the headless demo instead\n");
    } else if (windowed && !options.autopilot && options.seconds < 0.0f) {
        std::fprintf(stderr, "racer: this build has no desktop window; running the headless demo\n");
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "racer: %s\n", error.what());
        return 1;
    }
}
