#pragma once
// The designer's tools on the debug canvas: the tuning panel with a button that shows it, and
// the frame-rate label.
#include "core/SceneObject.h"
#include "scene/GameScene.h"

namespace Framework {
class ActiveGameConfig;
}
namespace Racing {
class RacingCoreGame;
class SettingsManager;
}  // namespace Racing

namespace Racing {

class GameData;

// The panel starts hidden; its first showing fills it from the configuration in force. Its
// buttons switch between "Data/GameConfig1" to "Data/GameConfig3".
Racing::SettingsManager& BuildTuningPanel(Engine::SceneObject& debugCanvas,
                                          Framework::ActiveGameConfig& activeConfig,
                                          Racing::RacingCoreGame* run, GameData& data);

// The tuning panel and the frame-rate label as the game's debug-canvas tools.
DebugCanvasTools TuningPanelTools();

}  // namespace Racing
