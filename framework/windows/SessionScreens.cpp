#include "windows/SessionScreens.h"

#include "ads/AdReward.h"
#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "session/CoreGame.h"
#include "session/GameController.h"
#include "sound/SoundModule.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"

namespace Vantorel::Common {

namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

CoreGame* RunOf(const GameController* controller) {
    return controller ? controller->coreGame : nullptr;
}

VantorelWindow* HudOf(const GameController* controller) {
    const CoreGame* run = RunOf(controller);
    return run ? run->coreGameScreen : nullptr;
}

MainMenu* MenuOf(const GameController* controller) {
    return controller ? controller->mainMenuModule : nullptr;
}

void PlayClick(const GameController* controller) {
    if (controller && controller->soundManager)
        controller->soundManager->PlaySoundClip(SoundNames::ButtonClick1);
}

}  // namespace

void FailScreen::DoSpecificThingsAtOpen() {
    VantorelWindow::DoSpecificThingsAtOpen();
    if (gameController && gameController->soundManager)
        gameController->soundManager->PlaySoundClip(SoundNames::FailSting);
    CoreGame* run = RunOf(gameController);
    SetText(failTitleText, run && run->WasCaught() ? "caught" : "crashed");
    SetText(runCoinsText, Engine::ToText(run ? run->GetCoinsEarnedInThisSession() : 0));
    BackendController* backend = BackendController::backendController.Get();

    SetActive(continueWithRewardedAdButton, false);
    if (run && !run->isAdUsedInThisTurn) SetActive(continueWithRewardedAdButton, true);

    const int score = run ? run->GetScore() : 0;
    const int best = PlayerDataStore::GetInt(PlayerDataTags::PlayerBestScore);
    if (score > best) {
        SetActive(normalScoreRoot, false);
        SetActive(newBestScoreRoot, true);
        SetText(newBestScoreText, Engine::ToText(score));
        PlayerDataStore::SetInt(PlayerDataTags::PlayerBestScore, score);
        if (PlayerDataStore::GetBool(PlayerDataTags::PlayerEneteredAName) && backend) {
            backend->playerHighScore = score;
            backend->StartCloudUpdatePlayerStats();
        }
    } else {
        SetActive(normalScoreRoot, true);
        SetActive(newBestScoreRoot, false);
        SetText(normalBextScoreText, "Best Score:" + Engine::ToText(best));
        SetText(scoreText, "SCORE: " + Engine::ToText(score));
    }

    const int weekly = backend ? backend->playerWeeklyHighScore : 0;
    Engine::Console::Error("Current Gameplay Score:" + Engine::ToText(score));
    Engine::Console::Error("Current Weekly Score:" + Engine::ToText(weekly));
    if (backend && score > backend->playerWeeklyHighScore &&
        PlayerDataStore::GetBool(PlayerDataTags::PlayerEneteredAName)) {
        backend->playerWeeklyHighScore = score;
        backend->StartCloudUpdatePlayerStats();
    }
    SetActive(adIsNotReadyRoot, false);
}

void FailScreen::ContinueOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    AdvertisementModule* ads = gameController ? gameController->advertisementModule : nullptr;
    if (!ads || !ads->isRewardedAdReady()) {
        SetActive(adIsNotReadyRoot, true);
        return;
    }
    fadeActive = true;
    SetNextDialogToBeOpen(HudOf(gameController));
    CloseDialog();
    if (secondChancereward) {
        ads->ShowRewarded(*secondChancereward);
    } else {
        Engine::Console::Error("FailScreen: no second-chance reward to ask for");
    }
}

void FailScreen::Restart() {
    if (IsClosing()) return;  // a second tap during the exit
    SetNextDialogToBeOpen(HudOf(gameController));
    CloseDialog();
    if (CoreGame* run = RunOf(gameController)) run->PlayerRestartedGame();
}

void FailScreen::QuitOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    fadeActive = false;
    MainMenu* menu = MenuOf(gameController);
    if (menu) menu->SetFade(false);
    SetNextDialogToBeOpen(menu);
    CloseDialog();
}

void PauseScreen::ContinueOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    fadeActive = true;
    SetNextDialogToBeOpen(HudOf(gameController));
    CloseDialog();
    if (CoreGame* run = RunOf(gameController)) run->ResumeGame();
}

void PauseScreen::QuitOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    if (CoreGame* run = RunOf(gameController)) run->PlayerQuitTheGame();
    fadeActive = false;
    MainMenu* menu = MenuOf(gameController);
    if (menu) menu->SetFade(false);
    SetNextDialogToBeOpen(menu);
    CloseDialog();
}

void SettingsScreen::DoSpecificThingsAtOpen() {
    VantorelWindow::DoSpecificThingsAtOpen();
    SetText(versionText, scene().services().version);
}

void SettingsScreen::quitButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    PlayClick(gameController);
    SetNextDialogToBeOpen(MenuOf(gameController));
    CloseDialog();
}

void GiftScreen::CloseButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    SetNextDialogToBeOpen(MenuOf(gameController));
    CloseDialog();
}

}  // namespace Vantorel::Common
