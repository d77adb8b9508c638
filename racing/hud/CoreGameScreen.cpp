#include "hud/CoreGameScreen.h"

#include "core/Scene.h"
#include "core/Text.h"
#include "input/Input.h"
#include "log/Console.h"
#include "road/RunView.h"
#include "ui/Button.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace Racing {

void CoreGameScreen::UpdateScoreText() {
    Framework::CoreGame* game = run.Get();
    if (Engine::Text* label = scoreText.Get(); label && game) label->text = Engine::ToText(game->GetScore());
}

void CoreGameScreen::UpdateCoinCountText() {
    Framework::CoreGame* game = run.Get();
    Engine::Text* label = coinsText.Get();
    if (!label || !game) return;
    label->text = Engine::ToText(game->GetCoinsEarnedInThisSession());
    // The label holds three digits at its designed size; a longer count is drawn smaller in
    // proportion, so it keeps the width of three and never wraps.
    if (coinsFontSize <= 0.0f) coinsFontSize = label->fontSize;
    const auto digits = static_cast<float>(label->text.size());
    label->fontSize =
        digits > kCoinDigitsAtFullSize ? coinsFontSize * kCoinDigitsAtFullSize / digits : coinsFontSize;
}

void CoreGameScreen::DoSpecificThingsAtOpen() {
    ConfigureGearPanel();
    UpdateCoinCountText();
    UpdateScoreText();
}

// One entry per speed step, labelled from the step count on the first child down to 1 on the last.
void CoreGameScreen::ConfigureGearPanel() {
    Engine::SceneObject* panel = gearPanel.Get();
    const RunView* racing = run.Get();
    const GameConfig* config = racing ? racing->Config() : nullptr;
    if (!panel || !config) return;
    const int steps = static_cast<int>(config->straightMovementSpeeds.size());
    if (panel->ChildCount() == 0) {
        Engine::Console::Error("CoreGameScreen: the gear panel has no entry to copy; no gears are shown");
        return;
    }
    while (panel->ChildCount() < steps) {
        Engine::SceneObject& first = *panel->GetChild(0);
        Engine::SceneObject& copy =
            scene().Instantiate(first, Engine::Vector3(0.0f), Engine::IdentityRotation());
        copy.SetParent(panel, true);
        copy.transform().SetLocalScale(first.transform().localScale());
        copy.transform().SetLocalPosition(first.transform().localPosition());
        copy.transform().SetRotation(first.transform().rotation());
        if (Engine::RectTransform* rect = panel->GetComponent<Engine::RectTransform>())
            Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    while (panel->ChildCount() > steps && panel->ChildCount() > 0) {
        Engine::SceneObject& first = *panel->GetChild(0);
        // Detached first, so the count drops now although destruction waits for the frame's end.
        first.SetParent(nullptr, true);
        first.SetActive(false);
        scene().Destroy(first);
    }
    const int count = panel->ChildCount();
    for (int k = 0; k < count; ++k) {
        Engine::SceneObject* gear = panel->GetChild(k);
        if (gear->ChildCount() == 0) continue;
        if (Engine::Text* label = gear->GetChild(0)->GetComponent<Engine::Text>())
            label->text = Engine::ToText(count - k);
    }
}

void CoreGameScreen::ActivateHighSpeedParticles() {
    if (Engine::SceneObject* particles = highSpeedParticles.Get()) particles->SetActive(true);
}

void CoreGameScreen::DeactivateHighSpeedParticles() {
    if (Engine::SceneObject* particles = highSpeedParticles.Get()) particles->SetActive(false);
}

void CoreGameScreen::Update() {
    const Engine::Input& input = scene().input();
    if (!input.GetKeyDown("escape") && !input.FocusLost()) return;
    if (!run || !run->object().activeInHierarchy()) return;  // failed, paused or at the menu
    Engine::Button* button = pauseButton.Get();
    // A hidden or disabled button is not clicked, so the key cannot pause where the button could
    // not.
    if (button && button->object().activeInHierarchy() && button->IsInteractable()) button->Click();
}

}  // namespace Racing
