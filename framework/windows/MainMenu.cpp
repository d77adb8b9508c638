#include "windows/MainMenu.h"

#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "render/MeshRenderer.h"
#include "resources/PlayerResource.h"
#include "session/CoreGame.h"
#include "session/GameConfig.h"
#include "session/GameController.h"
#include "sound/SoundModule.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"
#include "windows/SupportScreen.h"

namespace Vantorel::Common {

namespace {

Engine::SceneObject* ActiveAvatarTemplate(const GameController* controller) {
    if (!controller || !controller->playerDataModule || !controller->playerDataModule->activeAvatar)
        return nullptr;
    return controller->playerDataModule->activeAvatar->template_.Get();
}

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

void MainMenu::PlayButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    closeAction = CloseActions::PlayCoreGame;
    fadeActive = true;
    if (gameController && gameController->coreGame)
        SetNextDialogToBeOpen(gameController->coreGame->coreGameScreen);
    CloseDialog();
}

void MainMenu::LeaderboardButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    if (gameController) SetNextDialogToBeOpen(gameController->leaderboardScreen);
    CloseDialog();
}

void MainMenu::GiftButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    if (gameController) SetNextDialogToBeOpen(gameController->giftScreen);
    CloseDialog();
}

void MainMenu::SupportButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    if (gameController) SetNextDialogToBeOpen(gameController->supportScreen);
    CloseDialog();
}

void MainMenu::SettingsButtonOnClick() {
    if (IsClosing()) return;  // a second tap during the exit
    fadeActive = false;
    if (gameController && gameController->soundManager)
        gameController->soundManager->PlaySoundClip(SoundNames::ButtonClick1);
    if (gameController) SetNextDialogToBeOpen(gameController->settingsScreen);
    CloseDialog();
}

void MainMenu::OnCloseComplete() {
    if (closeAction == CloseActions::PlayCoreGame && gameController && gameController->coreGame)
        gameController->coreGame->StartPlayingGame();
}

void MainMenu::DoSpecificThingsAtOpen() {
    const GameConfig* config = gameController ? gameController->activeGameConfig : nullptr;
    if (Engine::SceneObject* root = AvatarIconRoot.Get(); root && root->ChildCount() == 0 && config) {
        if (const Engine::SceneObject* icon = config->specialAvatarIcon.Get())
            scene().Instantiate(*icon, root);
    }
    if (Engine::SceneObject* root = MainMenuMiddleRoot.Get(); root && root->ChildCount() == 0 && config) {
        if (const Engine::SceneObject* middle = config->specialMainMenuTemplate.Get())
            scene().Instantiate(*middle, root);
    }
    if (Engine::Text* label = coinCountText.Get())
        label->text = Engine::ToText(PlayerDataStore::GetInt(PlayerDataTags::CoinCount));
    if (Engine::SceneObject* root = avatarRoot.Get(); root && root->ChildCount() == 0) {
        if (const Engine::SceneObject* model = ActiveAvatarTemplate(gameController)) {
            Engine::SceneObject& instance = scene().Instantiate(*model, root);
            instance.transform().SetLocalScale(avatarScale);
            SwitchOffShadows(instance);
        }
    }
    if (gameController && gameController->advertisementModule)
        gameController->advertisementModule->ShowInterstitial();
}

void MainMenu::ChangeAvatar() {
    fadeActive = false;
    Engine::SceneObject* root = avatarRoot.Get();
    if (!root) return;
    if (root->ChildCount() > 0) scene().Destroy(*root->GetChild(0));
    if (const Engine::SceneObject* model = ActiveAvatarTemplate(gameController)) {
        Engine::SceneObject& instance = scene().Instantiate(*model, root);
        instance.transform().SetLocalScale(avatarScale);
    }
}

void PlayButton::Awake() {
    if (Engine::SceneObject* object = scene().Find("GameController"))
        gameController = object->GetComponent<GameController>();
}

void PlayButton::PlayOnClick() {
    if (!gameController) return;
    if (gameController->soundManager) gameController->soundManager->PlaySoundClip(SoundNames::ButtonClick1);
    MainMenu* menu = gameController->mainMenuModule;
    if (!menu || menu->IsClosing()) return;  // a second tap during the menu's exit
    menu->SetFade(true);
    menu->SetCloseAndopenAction(CloseActions::PlayCoreGame);
    if (gameController->coreGame) menu->SetNextDialogToBeOpen(gameController->coreGame->coreGameScreen);
    menu->CloseDialog();
}

}  // namespace Vantorel::Common
