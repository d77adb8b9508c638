#pragma once
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace Engine

namespace Framework {

// Three top-ten lists from the back end in one scrolling table, switched by three tabs: weekly,
// all-time and around the player. A player without a display name is asked for one first, on
// the screen's own panel or in the name popup. A name is trimmed and checked before it is sent;
// a refused one (by the check or the back end) is shown under the input and sends no score.
class LeaderboardScreen : public Engine::ComponentOf<LeaderboardScreen, AnimatedWindow> {
public:
    Engine::Ref<Engine::SceneObject> enterNamePanel;
    // The name popup and the menu the buttons go to, wired by the scene.
    Engine::Ref<AnimatedWindow> enterNamePopup;
    Engine::Ref<AnimatedWindow> mainMenu;
    Engine::Ref<Engine::SceneObject> addUsernamePanel;  // hidden in every state
    Engine::Ref<Engine::SceneObject> leaderboardTabs;
    Engine::Ref<Engine::SceneObject> leaderboardView;
    // The tab buttons: [0] weekly, [1] all-time, [2] around the player.
    std::vector<Engine::Ref<Engine::Button>> buttons;
    std::string graySprite;
    std::string greenSprite;
    Engine::Ref<Engine::SceneObject> leaderboardContent;  // parent of the table's rows
    // The template of one row; its first three children carry the labels position, name, score.
    Engine::Ref<Engine::SceneObject> leaderboardElement;
    Engine::Ref<Engine::InputField> nameInput;
    // The colour of the player's own row in the table (the other rows keep the template's).
    Engine::Vector4 playerRowColour{0.98f, 0.76f, 0.15f, 1.0f};
    // Under the name input: why the last name was refused ("taken", "3 to 25 letters", ...).
    Engine::Ref<Engine::Text> nameRefusalText;
    // Over the table: says the board has no scores yet, shown while the last answer had no rows.
    Engine::Ref<Engine::SceneObject> emptyBoardText;

    void DoSpecificThingsAtOpen() override;
    void ShowLeaderboards();
    void ShowEnterNamePanel();
    void OnWeeklyButton();
    void OnAllTimeButton();
    void OnYourPositionButton();
    void SubmitNameOnClick();
    void EnterNameOnClick();
    void CloseButtonOnClick();
    void ShowEmptyBoard(bool empty);

private:
    // Gives the pressed tab the green sprite and the other two the gray one.
    void SelectTab(int index);
};

// The separate name popup: a name input and its submit and close buttons. It stays open until
// the back end has accepted a name, showing why one was refused.
class EnterNamePopup : public Engine::ComponentOf<EnterNamePopup, AnimatedWindow> {
public:
    Engine::Ref<Engine::InputField> nameInput;
    Engine::Ref<Engine::Text> nameRefusalText;
    Engine::Ref<AnimatedWindow> leaderboardScreen;  // where the close button goes

    void SubmitNameOnClick();
    void CloseButtonOnClick();
};

}  // namespace Framework
