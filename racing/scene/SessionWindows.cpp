#include "core/Scene.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataTags.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "sound/SoundModule.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"
#include "windows/SwitchButton.h"

namespace Racing {

using Framework::UIAnimType;

Framework::PauseScreen& BuildPauseScreen(Engine::SceneObject& canvas) {
    auto& pause = MakeWindow<Framework::PauseScreen>(canvas, "PauseScreen");
    Engine::SceneObject& root = pause.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 40.0f}, {400.0f, 420.0f}, Palette::Panel);
    Engine::Text& title =
        MakeLabel(panel.object(), "Title", "PAUSED", {0.0f, 140.0f}, {300.0f, 80.0f}, 56.0f);
    Engine::Button& resume =
        MakeButton(root, "PauseContinueButton", "CONTINUE", {0.0f, 60.0f}, {300.0f, 90.0f}, Palette::Accent);
    AddButtonIcon(resume, "play", IconPlacement::Beside);
    Engine::Button& quit =
        MakeButton(root, "PauseQuitButton", "MENU", {0.0f, -60.0f}, {300.0f, 90.0f}, Palette::Danger);
    AddButtonIcon(quit, "home", IconPlacement::Beside);
    AddElement(pause, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(pause, panel.object(), UIAnimType::ScaleUp);
    AddElement(pause, title.object(), UIAnimType::NoMovement);
    AddElement(pause, resume.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(pause, quit.object(), UIAnimType::MoveFromRightToMiddle);
    return pause;
}

Framework::FailScreen& BuildFailScreen(Engine::SceneObject& canvas) {
    auto& fail = MakeWindow<Framework::FailScreen>(canvas, "FailScreen");
    Engine::SceneObject& root = fail.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title =
        MakeLabel(root, "Title", "CRASHED!", {0.0f, 360.0f}, {420.0f, 100.0f}, 76.0f, Palette::Danger);
    fail.failTitleText = title;
    // One panel with the run's result: two layouts, one shown at a time (the run's score over the
    // stored best, or on a new best a caption over the score as the big number), and under them
    // the run's coins.
    Engine::Image& scores = MakeImage(root, "ScorePanel", {0.0f, 170.0f}, {420.0f, 250.0f}, Palette::Panel);
    fail.normalScoreRoot = MakeRect(scores.object(), "NormalScoreRoot", {0.0f, 0.0f}, {420.0f, 250.0f});
    fail.scoreText =
        MakeLabel(*fail.normalScoreRoot, "ScoreText", "0", {0.0f, 60.0f}, {390.0f, 80.0f}, 54.0f);
    fail.normalBextScoreText =
        MakeLabel(*fail.normalScoreRoot, "BestScoreText", "BEST 0", {0.0f, -10.0f}, {380.0f, 50.0f}, 30.0f);
    fail.newBestScoreRoot = MakeRect(scores.object(), "NewBestScoreRoot", {0.0f, 0.0f}, {420.0f, 250.0f});
    MakeLabel(*fail.newBestScoreRoot, "NewBestCaption", "NEW BEST!", {0.0f, 85.0f}, {380.0f, 50.0f}, 34.0f,
              Palette::Accent);
    fail.newBestScoreText =
        MakeLabel(*fail.newBestScoreRoot, "NewBestScoreText", "0", {0.0f, 15.0f}, {380.0f, 100.0f}, 80.0f);
    fail.newBestScoreRoot->SetActive(false);
    Engine::Image& runCoins =
        MakeImage(scores.object(), "RunCoins", {0.0f, -80.0f}, {180.0f, 46.0f}, Palette::Backdrop);
    Engine::Image& runCoin =
        MakeImage(runCoins.object(), "RunCoinIcon", {-55.0f, 0.0f}, {34.0f, 34.0f}, Palette::Picture);
    runCoin.sprite = "coin";
    fail.runCoinsText =
        MakeLabel(runCoins.object(), "RunCoinsText", "0", {20.0f, 0.0f}, {110.0f, 42.0f}, 30.0f);
    // CONTINUE, a clear gap under the panel, with a ring round its picture that empties while
    // the offer stands.
    Engine::SceneObject& offer = MakeRect(root, "ContinueOffer", {0.0f, -50.0f}, {340.0f, 100.0f});
    Engine::Button& resume = MakeButton(offer, "ContinueWithRewardedAdButton", "CONTINUE", {0.0f, 0.0f},
                                        {340.0f, 100.0f}, Palette::Accent);
    Engine::Image& picture = AddButtonIcon(resume, "video", IconPlacement::Beside);
    // The picture shrinks a little inside its ring, and the caption keeps clear of the ring.
    auto* pictureRect = picture.object().GetComponent<Engine::RectTransform>();
    const Engine::Vector2 pictureSize = pictureRect->sizeDelta;
    pictureRect->sizeDelta = pictureSize * 0.78f;
    if (Engine::SceneObject* caption = resume.object().FindChild("Caption"))
        caption->GetComponent<Engine::RectTransform>()->anchoredPosition.x += 8.0f;
    Engine::Image& ring = MakeImage(picture.object(), "ContinueCountdown", {0.0f, 0.0f}, pictureSize * 1.18f,
                                    Palette::TextDark);
    ring.sprite = "ring";
    ring.fillMethod = Engine::FillMethod::Radial360;
    ring.raycastTarget = false;
    fail.continueCountdown = ring;
    fail.continueWithRewardedAdButton = resume.object();
    fail.adIsNotReadyRoot =
        MakeLabel(root, "AdIsNotReady", "No ad available right now", {0.0f, -130.0f}, {400.0f, 40.0f}, 24.0f)
            .object();
    fail.adIsNotReadyRoot->SetActive(false);
    // RESTART and MENU in a row under CONTINUE; without a continue to offer the row moves up
    // into its place, so the window closes up.
    Engine::SceneObject& row = MakeRect(root, "FailButtons", {0.0f, -250.0f}, {400.0f, 90.0f});
    fail.buttonsUnderContinue = row.GetComponent<Engine::RectTransform>();
    fail.buttonsWithContinue = {0.0f, -250.0f};
    fail.buttonsWithoutContinue = {0.0f, -45.0f};  // their top where CONTINUE's was
    Engine::Button& restart =
        MakeButton(row, "RestartButton", "RESTART", {-100.0f, 0.0f}, {180.0f, 90.0f}, Palette::Button);
    AddButtonIcon(restart, "restart", IconPlacement::Above);
    Engine::Button& quit =
        MakeButton(row, "FailQuitButton", "MENU", {100.0f, 0.0f}, {180.0f, 90.0f}, Palette::Danger);
    AddButtonIcon(quit, "home", IconPlacement::Above);
    // In order: the road dims, the title and the panel come, then the buttons.
    AddElement(fail, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(fail, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(fail, scores.object(), UIAnimType::ScaleUp);
    AddElement(fail, offer, UIAnimType::ScaleUp);
    AddElement(fail, resume.object(), UIAnimType::ActivateAnimatorTriggerAtStartAndEnd, "Pulse", "Hide");
    AddElement(fail, restart.object(), UIAnimType::MoveFromBottomToMiddle);
    AddElement(fail, quit.object(), UIAnimType::MoveFromBottomToMiddle);
    return fail;
}

namespace {
// A switch with its two state images.
// A switch: its picture and caption on the left, and on the right the state it is in, as the
// picture struck through or not and an "ON" or "OFF" badge.
template <class B>
B& MakeSwitch(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
              const std::string& sprite, Engine::Vector2 at, const std::string& key,
              Framework::PlayerDataModule& playerData, Framework::SoundModule& sound) {
    Engine::Button& button = MakeButton(parent, name, caption, at, {320.0f, 90.0f}, Palette::Button);
    Engine::SceneObject& object = button.object();
    if (Engine::SceneObject* label = object.FindChild("Caption"))
        label->GetComponent<Engine::RectTransform>()->anchoredPosition = {-30.0f, 0.0f};
    B& switchButton = object.AddComponent<B>();
    switchButton.playerData = playerData;
    switchButton.sound = sound;
    switchButton.soundModule = sound;
    switchButton.playerDataTag = key;
    auto state = [&](const char* stateName, const char* text, const Engine::Vector4& colour,
                     const std::string& picture) {
        Engine::SceneObject& root = MakeRect(object, stateName, {0.0f, 0.0f}, {320.0f, 90.0f});
        Engine::Image& icon = MakeImage(root, "Icon", {-125.0f, 0.0f}, {50.0f, 50.0f}, Palette::Picture);
        icon.sprite = picture;
        icon.raycastTarget = false;
        Engine::Image& badge = MakeImage(root, "Badge", {112.0f, 0.0f}, {76.0f, 44.0f}, colour);
        badge.raycastTarget = false;
        MakeLabel(badge.object(), "Text", text, {0.0f, 0.0f}, {76.0f, 44.0f}, 22.0f);
        return &root;
    };
    switchButton.imgOn = *state("On", "ON", Palette::Success, sprite);
    switchButton.imgOff = *state("Off", "OFF", Palette::Muted, sprite + " off");
    return switchButton;
}
}  // namespace

Framework::SettingsScreen& BuildSettingsScreen(Engine::SceneObject& canvas,
                                               Framework::PlayerDataModule& playerData,
                                               Framework::SoundModule& sound) {
    auto& settings = MakeWindow<Framework::SettingsScreen>(canvas, "SettingsScreen");
    Engine::SceneObject& root = settings.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 0.0f}, {440.0f, 600.0f}, Palette::Panel);
    MakeLabel(panel.object(), "Title", "SETTINGS", {0.0f, 240.0f}, {360.0f, 80.0f}, 50.0f);
    auto& music =
        MakeSwitch<Framework::MusicButton>(panel.object(), "MusicButton", "MUSIC", "music", {0.0f, 150.0f},
                                           Framework::PlayerDataTags::Music, playerData, sound);
    auto& sfx = MakeSwitch<Framework::SFXButton>(panel.object(), "SFXButton", "SOUND", "sound", {0.0f, 50.0f},
                                                 Framework::PlayerDataTags::SFX, playerData, sound);
    (void)music;
    (void)sfx;
    settings.versionText =
        MakeLabel(panel.object(), "VersionText", "", {0.0f, -250.0f}, {360.0f, 40.0f}, 22.0f);
    AddVolumeRows(panel.object(), -45.0f);
    Engine::Button& back =
        MakeButton(root, "SettingsBackButton", "BACK", {0.0f, -380.0f}, {240.0f, 90.0f}, Palette::Button);
    AddElement(settings, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(settings, panel.object(), UIAnimType::MoveFromRightToMiddle);
    AddElement(settings, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return settings;
}

Framework::GiftScreen& BuildGiftScreen(Engine::SceneObject& canvas) {
    auto& gift = MakeWindow<Framework::GiftScreen>(canvas, "GiftScreen");
    Engine::SceneObject& root = gift.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    // A drawn gift (a wrapped box with its ribbon), not a plain square.
    Engine::Image& box = MakeImage(root, "GiftBox", {0.0f, 80.0f}, {220.0f, 220.0f}, Palette::Accent);
    box.sprite = "gift";
    Engine::Text& note =
        MakeLabel(root, "GiftText", "Come back tomorrow for a gift", {0.0f, -100.0f}, {440.0f, 60.0f}, 28.0f);
    Engine::Button& close =
        MakeButton(root, "GiftCloseButton", "CLOSE", {0.0f, -320.0f}, {240.0f, 90.0f}, Palette::Button);
    AddElement(gift, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(gift, box.object(), UIAnimType::ActivateAnimatorTriggerAtEnd, "", "Open");
    AddElement(gift, note.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(gift, close.object(), UIAnimType::MoveFromBottomToMiddle);
    return gift;
}

}  // namespace Racing
