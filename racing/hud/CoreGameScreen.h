#pragma once
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/VantorelWindow.h"

namespace Engine {
class Text;
}

namespace Vantorel::RacingPrototype {
class RacingCoreGame;
}

namespace Vantorel::Common {

// The heads-up display of a run: score, run coins, pickup icons, gears, first-action hint and
// the top-speed effect.
class CoreGameScreen : public Engine::ComponentOf<CoreGameScreen, VantorelWindow> {
public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> coinsText;
    Engine::Ref<Engine::SceneObject> coinIcon;
    Engine::Ref<Engine::SceneObject> magnetIndicator;
    Engine::Ref<Engine::SceneObject> doubleIndicator;
    Engine::Ref<Engine::SceneObject> gearPanel;
    Engine::Ref<Engine::SceneObject> firstActionTutorial;
    Engine::Ref<Engine::SceneObject> highSpeedParticles;
    // The run whose configuration sets the number of gears.
    Engine::Ref<RacingPrototype::RacingCoreGame> run;

    void UpdateScoreText();
    void UpdateCoinCountText();
    void DoSpecificThingsAtOpen() override;
    void ConfigureGearPanel();
    void ActivateHighSpeedParticles();
    void DeactivateHighSpeedParticles();

    // The "escape" key, and the game losing the focus (a window left or minimised), press the
    // display's pause button while a run is under way, so they pause exactly as the button does.
    void Update() override;
};

}  // namespace Vantorel::Common
