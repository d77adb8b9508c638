/*
 * Fills the main menu when it opens and decides what its closing leads to. Opening readies the
 * run, puts the optional decorations and the car under roots that are still empty, and refreshes
 * the coin count. A play press first records the intent to play (close action, fade, the run's
 * display as the next window) and then closes the dialog; the run itself starts only when the
 * close completes. The play button component takes the same path from elsewhere in the scene, so
 * both must prepare before they close.
 */
#include "windows/MainMenu.h"

#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "game/SessionRun.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "render/MeshRenderer.h"
#include "resources/PlayerResource.h"
#include "sound/SoundModule.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"
#include "windows/SupportScreen.h"

namespace Framework {

namespace {

// A menu model is lit but throws and receives no shadows.
void SwitchOffShadows(Engine::SceneObject& model) {
    std::vector<Engine::MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, true);
    for (Engine::MeshRenderer* renderer : renderers) {
        renderer->castShadows = false;
        renderer->receiveShadows = false;
    }
}

}  // namespace

// Null without player data, an active car or a template; callers then instantiate nothing.
Engine::SceneObject* MainMenu::ActiveAvatarTemplate() const {
    const PlayerDataModule* players = playerData.Get();
    if (!players || !players->activeAvatar) return nullptr;
    return players->activeAvatar->template_.Get();
}

void MainMenu::PrepareToPlay() {
    closeAction = CloseActions::PlayCoreGame;
    fadeActive = true;
    if (SessionRun* game = run.Get()) SetNextDialogToBeOpen(game->Display());
}

void MainMenu::PlayButtonOnClick() {
    // The check must come before PrepareToPlay: a tap while the menu is leaving for the gift
    // window, say, would otherwise turn that exit into the start of a run.
    if (IsClosing()) return;  // a second tap during the exit
    PrepareToPlay();
    CloseDialog();
}

void MainMenu::LeaderboardButtonOnClick() {
    CloseTowards(leaderboardScreen.Get());
}

void MainMenu::GiftButtonOnClick() {
    CloseTowards(giftScreen.Get());
}

void MainMenu::SupportButtonOnClick() {
    CloseTowards(supportScreen.Get());
}

void MainMenu::SettingsButtonOnClick() {
    // Checked before anything else, so a late tap neither clears the fade of a play exit nor
    // clicks again.
    if (IsClosing()) return;  // a second tap during the exit
    fadeActive = false;
    if (sound) sound->PlaySoundClip(SoundNames::ButtonClick1);
    CloseTowards(settingsScreen.Get());
}

void MainMenu::OnCloseComplete() {
    // Exits to the other windows do not set this action themselves, so it is what tells a play
    // exit apart.
    if (closeAction == CloseActions::PlayCoreGame && run) run->StartPlayingGame();
}

void MainMenu::DoSpecificThingsAtOpen() {
    if (SessionRun* game = run.Get()) game->PrepareForMenu();
    const GameConfig* config = ConfigOf(activeConfig);
    // The menu opens many times, so each root is filled only while it has no children; a second
    // open adds no duplicate.
    if (Engine::SceneObject* root = AvatarIconRoot.Get(); root && root->ChildCount() == 0 && config) {
        if (const Engine::SceneObject* icon = config->specialAvatarIcon.Get())
            scene().Instantiate(*icon, root);
    }
    if (Engine::SceneObject* root = MainMenuMiddleRoot.Get(); root && root->ChildCount() == 0 && config) {
        if (const Engine::SceneObject* middle = config->specialMainMenuTemplate.Get())
            scene().Instantiate(*middle, root);
    }
    if (Engine::Text* label = coinCountText.Get())
        label->text = Engine::ToText(PlayerDataStore::Of(scene()).GetInt(PlayerDataTags::CoinCount));
    // A car already on display is kept as it is, even if another one is active by now; swapping it
    // is left to ChangeAvatar.
    if (Engine::SceneObject* root = avatarRoot.Get(); root && root->ChildCount() == 0) {
        if (const Engine::SceneObject* model = ActiveAvatarTemplate()) {
            Engine::SceneObject& instance = scene().Instantiate(*model, root);
            instance.transform().SetLocalScale(avatarScale);
            SwitchOffShadows(instance);
        }
    }
    if (ads) ads->ShowInterstitial();
}

void MainMenu::ChangeAvatar() {
    fadeActive = false;
    Engine::SceneObject* root = avatarRoot.Get();
    if (!root) return;
    // Removes just the first child, as the root is meant to hold one model. If there is no active
    // template the root is left empty, and the next open tries to fill it again.
    if (root->ChildCount() > 0) scene().Destroy(*root->GetChild(0));
    if (const Engine::SceneObject* model = ActiveAvatarTemplate()) {
        Engine::SceneObject& instance = scene().Instantiate(*model, root);
        instance.transform().SetLocalScale(avatarScale);
    }
}

void PlayButton::PlayOnClick() {
    if (sound) sound->PlaySoundClip(SoundNames::ButtonClick1);
    MainMenu* mainMenu = menu.Get();
    if (!mainMenu || mainMenu->IsClosing()) return;  // a second tap during the menu's exit
    mainMenu->PrepareToPlay();
    mainMenu->CloseDialog();
}

}  // namespace Framework
