#pragma once
// The designer's tools on the debug canvas: the tuning panel with a button that shows it, and
// the frame-rate label.
#include "core/SceneObject.h"
#include "scene/GameScene.h"

namespace Vantorel::Common {
class ActiveGameConfig;
}
namespace Vantorel::RacingPrototype {
class RacingCoreGame;
class SettingsManager;
}  // namespace Vantorel::RacingPrototype

namespace Vantorel::Scenes {

class GameData;

// The panel starts hidden; its first showing fills it from the configuration in force. Its
// buttons switch between "Data/GameConfig1" to "Data/GameConfig3".
RacingPrototype::SettingsManager& BuildTuningPanel(Engine::SceneObject& debugCanvas,
                                                   Common::ActiveGameConfig& activeConfig,
                                                   RacingPrototype::RacingCoreGame* run, GameData& data);

// The tuning panel and the frame-rate label as the game's debug-canvas tools.
DebugCanvasTools TuningPanelTools();

}  // namespace Vantorel::Scenes
