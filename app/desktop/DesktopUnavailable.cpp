// Built instead of the front end when SDL2, epoxy, OpenAL or Dear ImGui were not found.
#include "desktop/Desktop.h"
#include "log/Console.h"

namespace Desktop {

int RunDesktop(const DesktopOptions&) {
    Engine::Console::Error(
        "racer: this build has no desktop front end (SDL2, epoxy, OpenAL or imgui were missing at "
        "configure time); run bash scripts/setup.sh and rebuild, or use --headless");
    return 1;
}

bool DesktopAvailable() {
    return false;
}

}  // namespace Desktop
