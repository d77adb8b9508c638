// The desktop front end on its own demo scene: used by the Xvfb tests to check the renderer and
// the UI drawing apart from the game.
#include <CLI/CLI.hpp>

#include "desktop/Desktop.h"
#include "desktop/DesktopCli.h"

int main(int argc, char** argv) {
    CLI::App app{"racer desktop demo"};
    Desktop::DesktopOptions options;
    Desktop::AddDesktopOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    return Desktop::RunDesktop(options);
}
