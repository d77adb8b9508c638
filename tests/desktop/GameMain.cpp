// The game in the desktop front end with the program's desktop options and --data-dir: the
// tests use it until the program itself opens the window.
#include <CLI/CLI.hpp>

#include "desktop/DesktopCli.h"
#include "desktop/GameOnDesktop.h"
#include "store/DataFolder.h"

int main(int argc, char** argv) {
    CLI::App app{"racer on the desktop"};
    Desktop::DesktopOptions options;
    std::filesystem::path dataDir;
    app.add_option("--data-dir", dataDir, "folder of the player data");
    Desktop::AddDesktopOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    return Desktop::RunGameOnDesktop(options, Engine::DataFolder(dataDir));
}
