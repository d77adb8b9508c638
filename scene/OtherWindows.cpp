/*
 * Builds two full windows, one with rate, share and follow buttons and one with a car list. Each
 * builder gets its screen component from MakeWindow, hangs the visible parts under that
 * component's object, and then registers the parts that move with AddElement. The parts have to
 * exist before they are registered, and the returned reference is the screen itself. No click is
 * bound here.
 */
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "ui/AvatarSelectScreen.h"
#include "ui/SupportScreen.h"

namespace Vantorel::Scenes {

using Common::UIAnimType;

Common::SupportScreen& BuildSupportScreen(Engine::SceneObject& canvas) {
    auto& support = MakeWindow<Common::SupportScreen>(canvas, "SupportScreen");
    Engine::SceneObject& root = support.object();
    Engine::Image& backdrop = MakeImage(root, "Backdrop", {0.0f, 0.0f}, {540.0f, 960.0f}, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 40.0f}, {440.0f, 520.0f}, Palette::Panel);
    MakeLabel(panel.object(), "Title", "SUPPORT US", {0.0f, 200.0f}, {360.0f, 80.0f}, 46.0f);
    // The three buttons are children of the panel, so they travel with its one animation and need
    // no element of their own. Steps of 100 with a height of 80 leave gaps of 20.
    MakeButton(panel.object(), "RateButton", "RATE", {0.0f, 70.0f}, {300.0f, 80.0f}, Palette::Accent);
    MakeButton(panel.object(), "ShareButton", "SHARE", {0.0f, -30.0f}, {300.0f, 80.0f}, Palette::Button);
    MakeButton(panel.object(), "SocialButton", "FOLLOW", {0.0f, -130.0f}, {300.0f, 80.0f}, Palette::Button);
    Engine::Button& back =
        MakeButton(root, "SupportBackButton", "BACK", {0.0f, -360.0f}, {240.0f, 90.0f}, Palette::Button);
    // The back button hangs under the root, not the panel, so it needs its own element to move.
    AddElement(support, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(support, panel.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(support, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return support;
}

Common::AvatarSelectScreen& BuildAvatarSelectScreen(Engine::SceneObject& canvas) {
    auto& shop = MakeWindow<Common::AvatarSelectScreen>(canvas, "AvatarSelectScreen");
    Engine::SceneObject& root = shop.object();
    Engine::Image& backdrop = MakeImage(root, "Backdrop", {0.0f, 0.0f}, {540.0f, 960.0f}, Palette::Backdrop);
    Engine::Text& title = MakeLabel(root, "Title", "CARS", {0.0f, 380.0f}, {400.0f, 90.0f}, 56.0f);
    Engine::Image& list = MakeImage(root, "CarList", {0.0f, 0.0f}, {480.0f, 600.0f}, Palette::Panel);
    // An empty area inside the list, 20 smaller each way, which leaves a margin of 10 on each
    // side.
    MakeRect(list.object(), "Content", {0.0f, 0.0f}, {460.0f, 580.0f});
    Engine::Button& back =
        MakeButton(root, "AvatarSelectBackButton", "BACK", {0.0f, -380.0f}, {240.0f, 90.0f}, Palette::Button);
    AddElement(shop, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(shop, title.object(), UIAnimType::MoveFromTopToMiddle);
    // This animation kind takes two trigger names, one for the start and one for the end; they
    // have to match the animator's.
    AddElement(shop, list.object(), UIAnimType::ActivateAnimatorTriggerAtStartAndEnd, "SlideIn", "SlideOut");
    AddElement(shop, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return shop;
}

}  // namespace Vantorel::Scenes
