#include "session/CoreGame.h"

#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "resources/PlayerResource.h"
#include "windows/AnimatedWindow.h"

namespace Framework {

namespace {

// The score and the run's coins change the same way: the new value, then whoever listens.
void SetAndTell(int& counter, int value, const Engine::EventList& changed) {
    counter = value;
    changed.Invoke();
}

}  // namespace

int CoreGame::GetScore() {
    return score;
}

void CoreGame::SetScore(int value) {
    SetAndTell(score, value, OnScoreChanged);
}

void CoreGame::IncreaseScore(int delta) {
    SetAndTell(score, SaturatingAdd(score, delta), OnScoreChanged);
}

int CoreGame::GetCoinsEarnedInThisSession() {
    return coinsEarnedInThisSession;
}

void CoreGame::SetCoinCountsEarnedInThisSession(int value) {
    SetAndTell(coinsEarnedInThisSession, value, OnCoinsChanged);
}

void CoreGame::IncreaseCoinCountsEarnedInThisSession(int delta) {
    SetAndTell(coinsEarnedInThisSession, SaturatingAdd(coinsEarnedInThisSession, delta), OnCoinsChanged);
}

void CoreGame::InitCoreGame() {
    DoGameSpecificThingsStart();
}

void CoreGame::DoGameSpecificThingsStart() {
    object().SetActive(false);
    isGamePaused = true;
}

void CoreGame::StartPlayingGame() {
    Engine::Console::Error("Core Game : Player started to play a game");
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::GamePlayedCount, 1);
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::GamePlayCountToInterstitial, -1);
    object().SetActive(true);
    coinsBookedInThisSession = 0;
    SetCoinCountsEarnedInThisSession(0);
    SetScore(0);
    if (coreGameScreen) {
        coreGameScreen->CloseTowardsWhenOpen(nullptr);  // the run goes on: no way back pending
        coreGameScreen->OpenDialog();
    }
    PlaceAvatarVisual();
    isAdUsedInThisTurn = false;
}

// Exactly one visual of the chosen car under the visual root, named like its template so the
// next start recognises it.
void CoreGame::PlaceAvatarVisual() {
    Engine::SceneObject* root = currentAvatarVisualRoot.Get();
    if (!root || !playerData) return;
    Avatar* avatar = playerData->activeAvatar;
    if (!avatar || !avatar->template_) return;
    const Engine::SceneObject& templ = *avatar->template_;
    if (root->ChildCount() > 0) {
        Engine::SceneObject* first = root->GetChild(0);
        if (first->name() == templ.name()) return;
        // Detached at once so the new visual is the first child in this same frame.
        first->SetParent(nullptr, false);
        first->SetActive(false);
        scene().Destroy(*first);
    }
    Engine::SceneObject& visual = scene().Instantiate(templ, root, templ.name());
    visual.SetAsFirstSibling();
}

void CoreGame::PlayerFailed() {
    object().SetActive(false);
    isGamePaused = true;
    ++failureCount;
    OnRunFailed.Invoke();
    // Each coin of the run is booked once, even when the run fails again after a second chance.
    const int unbooked = coinsEarnedInThisSession - coinsBookedInThisSession;
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::CoinCount, unbooked);
    coinsBookedInThisSession = coinsEarnedInThisSession;
}

void CoreGame::PlayerPaused() {
    object().SetActive(false);
    isGamePaused = true;
    if (coreGameScreen) {
        coreGameScreen->SetNextDialogToBeOpen(pauseScreen.Get());
        coreGameScreen->CloseDialog();
    }
    OnRunPaused.Invoke();
}

bool CoreGame::CanPause() const {
    if (!object().activeInHierarchy()) return false;     // failed, paused or at the menu
    if (scene().time().timeScale <= 0.0f) return false;  // an ad covers the screen
    const AnimatedWindow* display = coreGameScreen;
    return display && display->object().activeInHierarchy() && !display->IsClosing();
}

bool CoreGame::RequestPause() {
    if (!CanPause()) return false;
    PlayerPaused();
    return true;
}

void CoreGame::ResumeGame() {
    object().SetActive(true);
    isGamePaused = false;
    OnRunResumed.Invoke();
}

void CoreGame::PlayerRestartedGame() {
    Engine::Console::Error("Core Game : Player Restarted the game");
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::GamePlayedCount, 1);
    PlayerDataStore::Of(scene()).UpdateInt(PlayerDataTags::GamePlayCountToInterstitial, -1);
    OnRunRestarting.Invoke();
    object().SetActive(true);
    coinsBookedInThisSession = 0;
    SetCoinCountsEarnedInThisSession(0);
    SetScore(0);
    if (coreGameScreen) {
        coreGameScreen->CloseTowardsWhenOpen(nullptr);  // the run goes on: no way back pending
        coreGameScreen->OpenDialog();
    }
    isAdUsedInThisTurn = false;
}

void CoreGame::SecondChance() {
    object().SetActive(true);
    if (coreGameScreen) {
        coreGameScreen->CloseTowardsWhenOpen(nullptr);  // the run goes on: no way back pending
        coreGameScreen->OpenDialog();
    }
    isAdUsedInThisTurn = true;
}

void CoreGame::SecondChanceNotGranted() {
    Engine::Console::Info("no second chance: the ad was not watched");
    if (coreGameScreen) coreGameScreen->CloseTowardsWhenOpen(failScreen.Get());
}

void CoreGame::PlayerQuitTheGame() {
    object().SetActive(false);
}
void CoreGame::SecondChance(FailReason) {
    object().SetActive(true);
}
void CoreGame::PlayerWon() {
    object().SetActive(true);
}
void CoreGame::PlayerCollectedResourceInGame(PlayerResource&) {}

}  // namespace Framework
