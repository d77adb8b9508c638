#include "online/LeaderboardScreen.h"

#include "log/Console.h"
#include "online/BackendController.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "session/GameController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "windows/MainMenu.h"

namespace Vantorel::Common {

namespace {

BackendController* Backend() {
    BackendController* backend = BackendController::backendController.Get();
    if (!backend) Engine::Console::Error("Leaderboards: no back-end controller in the scene");
    return backend;
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The name typed into an input, or nothing (with the log line) when it is empty.
std::optional<std::string> EnteredName(const Engine::Ref<Engine::InputField>& input) {
    std::string name = input ? input->text() : std::string();
    if (name.empty()) {
        Engine::Console::Info("Name can't be empty.");
        return std::nullopt;
    }
    return name;
}

}  // namespace

void LeaderboardScreen::DoSpecificThingsAtOpen() {
    VantorelWindow::DoSpecificThingsAtOpen();
    if (PlayerDataStore::GetBool(PlayerDataTags::PlayerEneteredAName)) {
        if (BackendController* backend = Backend()) backend->CheckDisplayName();
    } else {
        ShowEnterNamePanel();
    }
}

void LeaderboardScreen::ShowLeaderboards() {
    if (!object().activeInHierarchy()) OpenDialog();
    SetActive(enterNamePanel, false);
    SetActive(addUsernamePanel, false);
    SetActive(leaderboardTabs, true);
    SetActive(leaderboardView, true);
    OnAllTimeButton();
}

void LeaderboardScreen::ShowEnterNamePanel() {
    SetActive(addUsernamePanel, false);
    SetActive(leaderboardTabs, false);
    SetActive(leaderboardView, false);
    SetActive(enterNamePanel, true);
}

void LeaderboardScreen::SelectTab(int index) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        Engine::Button* button = buttons[static_cast<std::size_t>(i)].Get();
        if (Engine::Image* image = button ? button->GetComponent<Engine::Image>() : nullptr)
            image->sprite = i == index ? greenSprite : graySprite;
    }
}

void LeaderboardScreen::OnWeeklyButton() {
    SelectTab(0);
    if (BackendController* backend = Backend()) backend->GetWeeklyLeaderboard();
}

void LeaderboardScreen::OnAllTimeButton() {
    Engine::Console::Info("All Time Leaderboard is now being showed!");
    SelectTab(1);
    if (BackendController* backend = Backend()) backend->GetAlltimeLeaderboard();
}

void LeaderboardScreen::OnYourPositionButton() {
    SelectTab(2);
    if (BackendController* backend = Backend()) backend->GetLeaderboardAroundPlayer();
}

void LeaderboardScreen::SubmitNameOnClick() {
    const std::optional<std::string> name = EnteredName(nameInput);
    if (!name) return;
    BackendController* backend = Backend();
    if (!backend) return;
    backend->UpdatePlayerDisplayName(*name);
    // Sent at once, before the back end has confirmed the name.
    backend->playerHighScore = PlayerDataStore::GetInt(PlayerDataTags::PlayerBestScore);
    backend->StartCloudUpdatePlayerStats();
}

void LeaderboardScreen::EnterNameOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    VantorelWindow* popup = gameController ? gameController->enterNamePopup : nullptr;
    if (popup) popup->SetNextDialogToBeOpen(this);
    SetNextDialogToBeOpen(popup);
    CloseDialog();
}

void LeaderboardScreen::CloseButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    SetNextDialogToBeOpen(gameController ? gameController->mainMenuModule : nullptr);
    CloseDialog();
}

void EnterNamePopup::SubmitNameOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    const std::optional<std::string> name = EnteredName(nameInput);
    if (!name) return;
    if (BackendController* backend = Backend()) backend->UpdatePlayerDisplayName(*name);
    CloseButtonOnClick();
}

void EnterNamePopup::CloseButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    SetNextDialogToBeOpen(gameController ? gameController->leaderboardScreen : nullptr);
    CloseDialog();
}

}  // namespace Vantorel::Common
