#pragma once
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Racing {

class RunView;

// The heads-up display of a run: score, run coins, pickup icons, gears, first-action hint and
// the top-speed effect.
class CoreGameScreen : public Engine::ComponentOf<CoreGameScreen, Framework::AnimatedWindow> {
public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> coinsText;
    Engine::Ref<Engine::SceneObject> coinIcon;
    Engine::Ref<Engine::SceneObject> magnetIndicator;
    Engine::Ref<Engine::SceneObject> doubleIndicator;
    Engine::Ref<Engine::SceneObject> gearPanel;
    Engine::Ref<Engine::SceneObject> firstActionTutorial;
    Engine::Ref<Engine::SceneObject> highSpeedParticles;
    // The display's pause button, which Escape and a loss of focus press (wired by the scene).
    Engine::Ref<Engine::Button> pauseButton;
    // The run it shows (wired by the scene); the display listens to its score and coin events,
    // and its configuration sets the number of gears.
    Engine::Ref<RunView> run;

    void UpdateScoreText();
    // The run's coins; counts longer than kCoinDigitsAtFullSize digits get a smaller font.
    void UpdateCoinCountText();
    static constexpr float kCoinDigitsAtFullSize = 3.0f;
    void DoSpecificThingsAtOpen() override;
    void ConfigureGearPanel();
    void ActivateHighSpeedParticles();
    void DeactivateHighSpeedParticles();

    // The "escape" key, and the game losing the focus (a window left or minimised), press the
    // display's pause button while a run is under way, so they pause exactly as the button does.
    void Update() override;

private:
    float coinsFontSize = 0.0f;  // the coin label's designed size, read at the first update
};

}  // namespace Racing
