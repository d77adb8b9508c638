#pragma once
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "ui/VantorelWindow.h"

namespace Engine {
class Text;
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

    void UpdateScoreText();
    void UpdateCoinCountText();
    void DoSpecificThingsAtOpen() override;
    void ConfigureGearPanel();
    void ActivateHighSpeedParticles();
    void DeactivateHighSpeedParticles();

    // Closes the display towards `window` as soon as it is open and not closing (at once when
    // it is): a failed run whose continue ad was not watched goes back to the fail screen,
    // even while the fail screen's own exit towards the display still plays.
    void ReturnToWindowWhenOpen(VantorelWindow* window);

    // The "escape" key presses the display's pause button while a run is under way, so a
    // keyboard pauses exactly as the button does.
    void Update() override;

private:
    Engine::Ref<VantorelWindow> returnTo;
};

}  // namespace Vantorel::Common
