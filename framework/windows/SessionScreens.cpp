/*
 * Drives the windows around a run: what a failure shows and offers, and where each exit leads.
 * Opening the fail window sets the title, coins, continue offer and ring, then settles the score
 * once per failure, while its update drains the ring. Exits back into play close towards the run's
 * display; exits from a run to the menu share a helper that turns the fade off on both windows.
 * Exits that do more than close guard against a second tap, so their effects happen once.
 */
#include "windows/SessionScreens.h"

#include <algorithm>

#include "ads/AdReward.h"
#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "game/SessionRun.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "services/Services.h"
#include "sound/SoundModule.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"
#include "windows/OnlineScores.h"
#include "windows/SettingsControls.h"

namespace Framework {

namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

// Null without a run, so callers can pass the result on without checking the run themselves.
AnimatedWindow* HudOf(const Engine::Ref<SessionRun>& run) {
    return run ? run->Display() : nullptr;
}

// Back to the main menu without the fade a run start uses.
void CloseTowardsMenu(AnimatedWindow& window, const Engine::Ref<MainMenu>& menu) {
    window.SetFade(false);
    if (menu) menu->SetFade(false);
    window.CloseTowards(menu.Get());
}

}  // namespace

void FailScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    if (sound) sound->PlaySoundClip(SoundNames::FailSting);
    SessionRun* game = run.Get();
    SetText(failTitleText, game && game->WasCaught() ? "CAUGHT!" : "CRASHED!");
    SetText(runCoinsText, Engine::ToText(game ? game->GetCoinsEarnedInThisSession() : 0));

    SetActive(continueWithRewardedAdButton, false);
    // One ad continue per turn: once it is used, or when there is no run, the button stays hidden
    // and the buttons below take its place.
    const bool offered = game && !game->AdUsedInThisTurn();
    if (offered) SetActive(continueWithRewardedAdButton, true);
    if (Engine::RectTransform* buttons = buttonsUnderContinue.Get())
        buttons->anchoredPosition = offered ? buttonsWithContinue : buttonsWithoutContinue;
    countdownLeft = continueCountdownSeconds;
    if (Engine::Image* ring = continueCountdown.Get()) ring->fillAmount = 1.0f;

    // Say the run scored 120 against a best of 100: the first open stores 120. Reopening over the
    // same failure would compare 120 with 120 and show the plain layout, so the score is left as
    // it was drawn.
    if (!game || game->FailureCount() != failureShown) ShowScore(game);
    SetActive(adIsNotReadyRoot, false);
}

void FailScreen::Update() {
    Engine::Image* ring = continueCountdown.Get();
    if (!ring || !continueWithRewardedAdButton || !continueWithRewardedAdButton->activeSelf()) return;
    // With 6 seconds set, 1.5 seconds after the open 4.5 are left and the ring is at 0.75. The
    // time stops at zero, and a duration of zero or less gives an empty ring instead of a division
    // by zero. Running out only empties the ring; it does not withdraw the offer.
    countdownLeft = std::max(0.0f, countdownLeft - scene().time().deltaTime);
    ring->fillAmount = continueCountdownSeconds > 0.0f ? countdownLeft / continueCountdownSeconds : 0.0f;
}

void FailScreen::ShowScore(SessionRun* game) {
    failureShown = game ? game->FailureCount() : -1;
    OnlineScores* online = backend.Get();
    const int score = game ? game->GetScore() : 0;
    // Read before the new best is written, since the layout depends on the old value. A tie is not
    // a new best, so a first run that scores 0 gets the plain layout.
    const int best = PlayerDataStore::Of(scene()).GetInt(PlayerDataTags::PlayerBestScore);
    if (score > best) {
        SetActive(normalScoreRoot, false);
        SetActive(newBestScoreRoot, true);
        SetText(newBestScoreText, Engine::ToText(score));
        PlayerDataStore::Of(scene()).SetInt(PlayerDataTags::PlayerBestScore, score);
        // The local best is stored either way; only the online boards wait until the player has
        // entered a name.
        if (PlayerDataStore::Of(scene()).GetBool(PlayerDataTags::PlayerEneteredAName) && online)
            online->SetPlayerHighScore(score);
    } else {
        SetActive(normalScoreRoot, true);
        SetActive(newBestScoreRoot, false);
        // The console keeps the compact form; the player reads a spaced label.
        Engine::Console::Info("Best Score:" + Engine::ToText(best));
        SetText(normalBextScoreText, "BEST SCORE: " + Engine::ToText(best));
        SetText(scoreText, "SCORE: " + Engine::ToText(score));
    }

    const int weekly = online ? online->GetPlayerWeeklyHighScore() : 0;
    Engine::Console::Error("Current Gameplay Score:" + Engine::ToText(score));
    Engine::Console::Error("Current Weekly Score:" + Engine::ToText(weekly));
    // Judged apart from the all-time best: a score of 80 with a best of 100 and a weekly best of
    // 50 shows the plain layout, yet still goes to the weekly board.
    if (online && score > online->GetPlayerWeeklyHighScore() &&
        PlayerDataStore::Of(scene()).GetBool(PlayerDataTags::PlayerEneteredAName))
        online->SetPlayerWeeklyHighScore(score);
}

void FailScreen::ContinueOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    AdvertisementModule* adModule = ads.Get();
    // Without a ready ad the window stays open with the notice, so the player can try again or
    // pick another button; the next open hides the notice.
    if (!adModule || !adModule->isRewardedAdReady()) {
        SetActive(adIsNotReadyRoot, true);
        return;
    }
    fadeActive = true;
    CloseTowards(HudOf(run));
    if (secondChancereward) {
        adModule->ShowRewarded(*secondChancereward);
    } else {
        Engine::Console::Error("FailScreen: no second-chance reward to ask for");
    }
}

void FailScreen::Restart() {
    // CloseTowards itself serves as the guard here: it reports whether this call began the exit,
    // so the run is restarted once however often the button is tapped.
    if (!CloseTowards(HudOf(run))) return;  // a second tap during the exit
    if (run) run->PlayerRestartedGame();
}

void FailScreen::QuitOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    CloseTowardsMenu(*this, mainMenu);
}

void PauseScreen::ContinueOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    fadeActive = true;
    CloseTowards(HudOf(run));
    // Called as the exit begins, without waiting for the window to finish closing.
    if (run) run->ResumeGame();
}

void PauseScreen::QuitOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    // The run hears of the quit before the close begins, and so before the menu's open calls
    // PrepareForMenu on it.
    if (run) run->PlayerQuitTheGame();
    CloseTowardsMenu(*this, mainMenu);
}

void SettingsScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    SetText(versionText, scene().services().version);
}

void SettingsScreen::quitButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    if (sound) sound->PlaySoundClip(SoundNames::ButtonClick1);
    CloseTowards(mainMenu.Get());
}

void SettingsScreen::ControlsButtonOnClick() {
    if (IsClosing()) return;
    CloseTowards(controlsScreen.Get());
}

void SettingsScreen::ResetSettingsOnClick() {
    ResetSettings(scene(), playerData.Get(), sound.Get());
    // The switches, volumes and quality show what is stored each time they are enabled.
    if (Engine::SceneObject* rows = panel.Get(); rows && rows->activeSelf()) {
        // Switching the panel off and on makes its rows run their enable step. A panel that is
        // already hidden is left alone, because its rows will read the stored values when they are
        // next shown.
        rows->SetActive(false);
        rows->SetActive(true);
    }
}

void GiftScreen::CloseButtonOnClick() {
    CloseTowards(mainMenu.Get());
}

}  // namespace Framework
