#pragma once
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/VantorelWindow.h"

namespace Engine {
class Text;
}

namespace Vantorel::Common {

class SecondChanceReward;

// The windows around a run and the main menu.
class FailScreen : public Engine::ComponentOf<FailScreen, VantorelWindow> {
public:
    Engine::Ref<Engine::Text> scoreText;
    Engine::Ref<Engine::Text> normalBextScoreText;
    SecondChanceReward* secondChancereward = nullptr;
    Engine::Ref<Engine::SceneObject> continueWithRewardedAdButton;
    Engine::Ref<Engine::SceneObject> normalScoreRoot;
    Engine::Ref<Engine::SceneObject> newBestScoreRoot;
    Engine::Ref<Engine::Text> newBestScoreText;
    Engine::Ref<Engine::SceneObject> adIsNotReadyRoot;

    void DoSpecificThingsAtOpen() override;
    void ContinueOnClick();
    void Restart();
    void QuitOnClick();
};

class PauseScreen : public Engine::ComponentOf<PauseScreen, VantorelWindow> {
public:
    void ContinueOnClick();
    void QuitOnClick();
};

class SettingsScreen : public Engine::ComponentOf<SettingsScreen, VantorelWindow> {
public:
    void DoSpecificThingsAtOpen() override;
    void quitButtonOnClick();
    Engine::Ref<Engine::Text> versionText;
};

class GiftScreen : public Engine::ComponentOf<GiftScreen, VantorelWindow> {
public:
    void CloseButtonOnClick();
};

class StoreModule : public Engine::ComponentOf<StoreModule, VantorelWindow> {
public:
    void DoSpecificThingsAtOpen() override { VantorelWindow::DoSpecificThingsAtOpen(); }
    void DoSpecificThingsAtClose() override { VantorelWindow::DoSpecificThingsAtClose(); }
};

}  // namespace Vantorel::Common
