/*
 * Switches the leaderboard screen between name entry and the tables, and asks the back-end
 * controller for the lists; it keeps no rows itself. On opening, a stored flag decides between the
 * controller's name check and the name panel. A submitted name passes the local check first, then
 * goes to the controller with a callback that receives the refusal text, where an empty text means
 * accepted. The screen and the name popup hand over to each other by setting the next dialog
 * before they close.
 */
#include "online/LeaderboardScreen.h"

#include "core/Scene.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "online/DisplayNameCheck.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"

namespace Framework {

namespace {

// Null when the scene has no controller, which is logged here; callers test the result and simply
// skip their request.
BackendController* Backend() {
    BackendController* backend = BackendController::backendController.Get();
    if (!backend) Engine::Console::Error("Leaderboards: no back-end controller in the scene");
    return backend;
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// An empty refusal clears and hides the label, so the same call also removes the message of an
// earlier attempt.
void ShowRefusal(const Engine::Ref<Engine::Text>& label, const std::string& refusal) {
    if (!label) return;
    label->text = refusal;
    label->object().SetActive(!refusal.empty());
}

// The name typed into an input, trimmed, or nothing when the check refuses it (shown on the
// label; an empty name also writes its log line).
std::optional<std::string> EnteredName(const Engine::Ref<Engine::InputField>& input,
                                       const Engine::Ref<Engine::Text>& refusalLabel) {
    // An input that is not wired counts as an empty name.
    const CheckedDisplayName checked = CheckDisplayName(input ? input->text() : std::string());
    if (checked.name.empty()) Engine::Console::Info("Name can't be empty.");
    ShowRefusal(refusalLabel, checked.refusal);
    if (!checked.refusal.empty()) return std::nullopt;
    return checked.name;
}

}  // namespace

void LeaderboardScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    if (PlayerDataStore::Of(scene()).GetBool(PlayerDataTags::PlayerEneteredAName)) {
        if (BackendController* backend = Backend()) backend->CheckDisplayName();
    } else {
        ShowEnterNamePanel();
    }
}

// The panels are switched after OpenDialog, so they replace a name panel that the opening may have
// put up. It ends as if the all-time tab had been pressed, so each call also asks for that list
// again.
void LeaderboardScreen::ShowLeaderboards() {
    if (!object().activeInHierarchy()) OpenDialog();
    SetActive(enterNamePanel, false);
    SetActive(addUsernamePanel, false);
    SetActive(leaderboardTabs, true);
    SetActive(leaderboardView, true);
    OnAllTimeButton();
}

void LeaderboardScreen::ShowEmptyBoard(bool empty) {
    SetActive(emptyBoardText, empty);
}

void LeaderboardScreen::ShowEnterNamePanel() {
    SetActive(addUsernamePanel, false);
    SetActive(leaderboardTabs, false);
    SetActive(leaderboardView, false);
    SetActive(enterNamePanel, true);
}

// The index follows the order of the buttons list: 1 turns the second button green and the others
// gray. An entry without a button or an image is passed over.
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
    const std::optional<std::string> name = EnteredName(nameInput, nameRefusalText);
    if (!name) return;
    BackendController* backend = Backend();
    if (!backend) return;
    // The best score goes out once the back end has accepted the name (the controller sends it,
    // before the table is asked for, so it is in it); a refused name sends nothing.
    backend->UpdatePlayerDisplayName(
        *name, [self = Engine::Ref<LeaderboardScreen>(*this)](const std::string& refusal) {
            if (self) ShowRefusal(self->nameRefusalText, refusal);
        });
}

void LeaderboardScreen::EnterNameOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    AnimatedWindow* popup = enterNamePopup.Get();
    // The popup is told to come back to this screen, and this screen to go to the popup, before
    // CloseDialog starts the exit.
    if (popup) popup->SetNextDialogToBeOpen(this);
    SetNextDialogToBeOpen(popup);
    CloseDialog();
}

void LeaderboardScreen::CloseButtonOnClick() {
    CloseTowards(mainMenu.Get());
}

void EnterNamePopup::SubmitNameOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    const std::optional<std::string> name = EnteredName(nameInput, nameRefusalText);
    if (!name) return;
    BackendController* backend = Backend();
    if (!backend) return;
    // Open until the name is accepted; then the accepted name opens the leaderboards itself, so
    // the popup hands over to nothing.
    backend->UpdatePlayerDisplayName(*name,
                                     [self = Engine::Ref<EnterNamePopup>(*this)](const std::string& refusal) {
                                         if (!self) return;
                                         ShowRefusal(self->nameRefusalText, refusal);
                                         // A refusal keeps the popup open for another try. If the
                                         // player has already started closing it, the next dialog
                                         // chosen by that exit is left alone.
                                         if (!refusal.empty() || self->IsClosing()) return;
                                         self->SetNextDialogToBeOpen(nullptr);
                                         self->CloseDialog();
                                     });
}

void EnterNamePopup::CloseButtonOnClick() {
    CloseTowards(leaderboardScreen.Get());
}

}  // namespace Framework
