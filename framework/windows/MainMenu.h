#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/VantorelWindow.h"

namespace Engine {
class Text;
}

namespace Vantorel::Common {

// The first window: the coin balance, the chosen car, two optional designer elements, and the
// play, leaderboard, gift, support and settings buttons. A run starts when the menu has closed.
class MainMenu : public Engine::ComponentOf<MainMenu, VantorelWindow> {
public:
    Engine::Ref<Engine::Text> coinCountText;
    Engine::Ref<Engine::SceneObject> avatarRoot;
    Engine::Vector3 avatarScale{1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::SceneObject> MainMenuMiddleRoot;
    Engine::Ref<Engine::SceneObject> AvatarIconRoot;

    // Closes the menu towards the heads-up display with the close action that starts a run.
    void PlayButtonOnClick();
    void LeaderboardButtonOnClick();
    void GiftButtonOnClick();
    void SupportButtonOnClick();
    void SettingsButtonOnClick();
    // Replaces the displayed car with the active one.
    void ChangeAvatar();

    void OnCloseComplete() override;
    void DoSpecificThingsAtOpen() override;
};

// Starts a run from any button of the scene, as the menu's play button does, with a click.
class PlayButton : public Engine::ComponentOf<PlayButton> {
public:
    void Awake() override;
    void ConnectToGameController(GameController& controller) { gameController = &controller; }
    void PlayOnClick();

private:
    GameController* gameController = nullptr;
};

}  // namespace Vantorel::Common
