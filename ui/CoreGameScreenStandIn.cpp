// Stand-in for the heads-up display until the racing display lands: the score and coin labels
// only.
#include "platform/core/Text.h"
#include "platform/ui/Text.h"
#include "shell/CoreGame.h"
#include "shell/GameController.h"
#include "ui/CoreGameScreen.h"

namespace Vantorel::Common {

void CoreGameScreen::UpdateScoreText() {
    if (scoreText && gameController && gameController->coreGame)
        scoreText->text = Engine::ToText(gameController->coreGame->GetScore());
}

void CoreGameScreen::UpdateCoinCountText() {
    if (coinsText && gameController && gameController->coreGame)
        coinsText->text = Engine::ToText(gameController->coreGame->GetCoinsEarnedInThisSession());
}

void CoreGameScreen::DoSpecificThingsAtOpen() {
    UpdateScoreText();
    UpdateCoinCountText();
}

void CoreGameScreen::ConfigureGearPanel() {}
void CoreGameScreen::ActivateHighSpeedParticles() {}
void CoreGameScreen::DeactivateHighSpeedParticles() {}

}  // namespace Vantorel::Common
