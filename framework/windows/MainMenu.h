#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Text;
}

namespace Framework {

class AdvertisementModule;
class PlayerDataModule;
class SessionRun;
class SoundModule;

// The first window: the coin balance, the chosen car, two optional designer elements, and the
// play, leaderboard, gift, support and settings buttons. A run starts when the menu has closed.
class MainMenu : public Engine::ComponentOf<MainMenu, AnimatedWindow> {
public:
    Engine::Ref<Engine::Text> coinCountText;
    Engine::Ref<Engine::SceneObject> avatarRoot;
    Engine::Vector3 avatarScale{1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::SceneObject> MainMenuMiddleRoot;
    Engine::Ref<Engine::SceneObject> AvatarIconRoot;
    // Wired by the scene: the run the play button starts (its display follows the menu), the
    // windows the other buttons open, and the sound, ads and player data the menu uses.
    Engine::Ref<SessionRun> run;
    Engine::Ref<AnimatedWindow> leaderboardScreen;
    Engine::Ref<AnimatedWindow> giftScreen;
    Engine::Ref<AnimatedWindow> supportScreen;
    Engine::Ref<AnimatedWindow> settingsScreen;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<AdvertisementModule> ads;
    Engine::Ref<PlayerDataModule> playerData;

    // Closes the menu towards the heads-up display with the close action that starts a run.
    void PlayButtonOnClick();
    void LeaderboardButtonOnClick();
    void GiftButtonOnClick();
    void SupportButtonOnClick();
    void SettingsButtonOnClick();
    // Replaces the displayed car with the active one.
    void ChangeAvatar();

    // Sets the menu up to close towards the run's display and start the run when closed.
    void PrepareToPlay();

    void OnCloseComplete() override;
    void DoSpecificThingsAtOpen() override;

private:
    Engine::SceneObject* ActiveAvatarTemplate() const;
};

// Starts a run from any button of the scene, as the menu's play button does, with a click.
class PlayButton : public Engine::ComponentOf<PlayButton> {
public:
    Engine::Ref<MainMenu> menu;
    Engine::Ref<SoundModule> sound;
    void PlayOnClick();
};

}  // namespace Framework
