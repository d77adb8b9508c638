#pragma once
// The designer's tools on the debug canvas: the tuning panel with a button that shows it, and
// the frame-rate label.
#include "core/SceneObject.h"
#include "scene/GameScene.h"

namespace Framework {
class ActiveGameConfig;
}
namespace Racing {
class GameData;
class RacingCoreGame;
}  // namespace Racing

namespace Tools {

class SettingsManager;

// What the developer tools may do beyond tuning in memory.
struct TuningOptions {
    // --dev: SAVE writes over the configuration's own asset (after a backup) instead of a copy in
    // the data folder, and the data assets are reloaded live between runs (LiveData).
    bool dev = false;
};

// The panel starts hidden; its first showing fills it from the configuration in force. Its
// buttons switch between "Data/GameConfig1" to "Data/GameConfig3"; its form scrolls, one row per
// value captioned with its key as the shipped files spell it; SAVE writes the values in force to
// a configuration file, RESET reads them back from the configuration's file.
SettingsManager& BuildTuningPanel(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                                  Racing::RacingCoreGame* run, Racing::GameData& data,
                                  TuningOptions options = {});

// The tuning panel and the frame-rate label as the game's debug-canvas tools (with `dev`, also
// the live reloading of the data assets).
Racing::DebugCanvasTools TuningPanelTools(TuningOptions options = {});

}  // namespace Tools
