/*
 * Builds the main menu window under the given canvas, first placing the widgets and then
 * registering them for the moves in and out. Some widgets are stored in fields of the menu, and
 * clicks are bound to the menu's own handlers, except on the cars button, which goes back to the
 * caller together with the menu and the best score label. Registration comes last because it needs
 * the finished objects, one of them read back from a menu field.
 */
#include "core/Scene.h"
#include "hud/BestScoreLabel.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"

namespace Racing {

using Framework::UIAnimType;

MainMenuParts BuildMainMenu(Engine::SceneObject& canvas) {
    auto& menu = MakeWindow<Framework::MainMenu>(canvas, "MainMenu");
    Engine::SceneObject& root = menu.object();

    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title =
        MakeLabel(root, "Title", "RACER", {0.0f, 360.0f}, {420.0f, 110.0f}, 80.0f, Palette::Accent);
    Engine::Image& shine =
        MakeImage(root, "TitleShine", {150.0f, 395.0f}, {40.0f, 40.0f}, Palette::TextLight);

    Engine::Image& coins = MakeImage(root, "CoinPanel", {170.0f, 440.0f}, {170.0f, 56.0f}, Palette::Panel);
    // Icon and count are children of the panel, so registering the panel alone moves all three.
    // From the panel's centre the icon covers x -75 to -35 and the text -30 to 70, inside the half
    // width of 85.
    MakeImage(coins.object(), "CoinIcon", {-55.0f, 0.0f}, {40.0f, 40.0f}, Palette::Accent);
    menu.coinCountText =
        MakeLabel(coins.object(), "CoinCountText", "0", {20.0f, 0.0f}, {100.0f, 50.0f}, 30.0f);

    // This root is not registered with AddElement below, so it gets no animation of its own.
    menu.AvatarIconRoot = MakeRect(root, "AvatarIconRoot", {-190.0f, 440.0f}, {60.0f, 60.0f});
    menu.MainMenuMiddleRoot = MakeRect(root, "MainMenuMiddleRoot", {0.0f, 220.0f}, {440.0f, 90.0f});
    Engine::SceneObject& stage = MakeRect(root, "AvatarStage", {0.0f, -20.0f}, {360.0f, 260.0f});
    // Nested in the stage, which is the object registered below, so the avatar's root needs no
    // entry of its own.
    menu.avatarRoot = MakeRect(stage, "AvatarRoot", {0.0f, 0.0f}, {300.0f, 200.0f});
    menu.avatarScale = {40.0f, 40.0f, 40.0f};

    Engine::Button& play =
        MakeButton(root, "PlayButton", "PLAY", {0.0f, -250.0f}, {320.0f, 110.0f}, Palette::Accent);
    play.onClick.Bind(menu, &Framework::MainMenu::PlayButtonOnClick);
    AddButtonIcon(play, "play", IconPlacement::Beside);
    Engine::Button& cars =
        MakeButton(root, "CarsButton", "CARS", {0.0f, -140.0f}, {220.0f, 70.0f}, Palette::Button);
    AddButtonIcon(cars, "car", IconPlacement::Beside);
    // The best score over the car, once there is one.
    Engine::Text& best =
        MakeLabel(root, "BestScoreText", "", {0.0f, 120.0f}, {300.0f, 44.0f}, 32.0f, Palette::TextLight);
    auto& bestScore = best.object().AddComponent<BestScoreLabel>();
    bestScore.label = best;
    // The four buttons of the bottom row, captioned in full.
    const float row = -400.0f;
    const Engine::Vector2 small{118.0f, 90.0f};
    // The row's centres are 126 apart and each button is 118 wide, which leaves gaps of 8 and
    // spans x -248 to 248. A fifth button would need new positions for the whole row.
    Engine::Button& leaderboard =
        MakeButton(root, "LeaderboardButton", "RANKS", {-189.0f, row}, small, Palette::Button);
    leaderboard.onClick.Bind(menu, &Framework::MainMenu::LeaderboardButtonOnClick);
    Engine::Button& gift = MakeButton(root, "GiftButton", "GIFT", {-63.0f, row}, small, Palette::Button);
    gift.onClick.Bind(menu, &Framework::MainMenu::GiftButtonOnClick);
    Engine::Button& support = MakeButton(root, "SupportButton", "HELP", {63.0f, row}, small, Palette::Button);
    support.onClick.Bind(menu, &Framework::MainMenu::SupportButtonOnClick);
    Engine::Button& settings =
        MakeButton(root, "SettingsButton", "SETTINGS", {189.0f, row}, small, Palette::Button);
    settings.onClick.Bind(menu, &Framework::MainMenu::SettingsButtonOnClick);
    AddButtonIcon(leaderboard, "trophy", IconPlacement::Above);
    AddButtonIcon(gift, "gift", IconPlacement::Above);
    AddButtonIcon(support, "heart", IconPlacement::Above);
    AddButtonIcon(settings, "settings", IconPlacement::Above);

    // Element 0 enters first and leaves last; the play button leaves to the right.
    AddElement(menu, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(menu, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(menu, shine.object(), UIAnimType::ActivateAnimatorTriggerAtStart, "Shine");
    AddElement(menu, coins.object(), UIAnimType::MoveFromRightToMiddle);
    // Dereferences the field filled above, so that assignment has to stay ahead of the
    // registrations.
    AddElement(menu, *menu.MainMenuMiddleRoot, UIAnimType::ScaleUp);
    AddElement(menu, stage, UIAnimType::NoMovement);
    AddElement(menu, best.object(), UIAnimType::FadeAnim);
    AddElement(menu, play.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(menu, cars.object(), UIAnimType::ScaleUp);
    for (Engine::Button* button : {&leaderboard, &gift, &support, &settings})
        AddElement(menu, button->object(), UIAnimType::MoveFromBottomToMiddle);
    // No click handler is bound to the cars button here; the caller gets its address to do so.
    return {&menu, &cars, &bestScore};
}

}  // namespace Racing
