// The game in the desktop front end with the program's desktop options and --data-dir: the
// tests use it until the program itself opens the window. `--every-sound-at FRAME` plays every
// sound effect of the game's table at once at that frame, on top of whatever plays then, for
// the test of the mix's headroom.
#include <CLI/CLI.hpp>

#include "core/Scene.h"
#include "desktop/DesktopCli.h"
#include "desktop/GameOnDesktop.h"
#include "sound/SoundModule.h"
#include "store/DataFolder.h"

int main(int argc, char** argv) {
    CLI::App app{"racer on the desktop"};
    Desktop::DesktopOptions options;
    std::filesystem::path dataDir;
    long long everySoundAt = -1;
    app.add_option("--data-dir", dataDir, "folder of the player data");
    app.add_option("--every-sound-at", everySoundAt, "frame at which every sound effect plays at once");
    Desktop::AddDesktopOptions(app, options);
    CLI11_PARSE(app, argc, argv);
    long long frame = 0;
    options.beforeFrame = [&](Engine::Scene& scene) {
        if (++frame != everySoundAt) return;
        for (Engine::SceneObject* root : scene.Roots())
            if (auto* sound = root->GetComponentInChildren<Framework::SoundModule>(true)) {
                for (int name = 0; name <= static_cast<int>(Framework::SoundNames::FailSting); ++name)
                    if (name != static_cast<int>(Framework::SoundNames::Music))
                        sound->PlaySoundClip(static_cast<Framework::SoundNames>(name));
                return;
            }
    };
    return Desktop::RunGameOnDesktop(options, Engine::DataFolder(dataDir), {});
}
