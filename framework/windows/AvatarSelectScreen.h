#pragma once
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/VantorelWindow.h"

namespace Engine {
class ScrollRect;
class Text;
}  // namespace Engine

namespace Vantorel::Common {

class AdReward;
class Avatar;

// The car selection and shop window: one entry per car of the configuration. Its entries are
// built on the first open; every open scrolls to the active car's entry, and every close puts
// the active car on the main menu.
class AvatarSelectScreen : public Engine::ComponentOf<AvatarSelectScreen, VantorelWindow> {
public:
    Engine::Ref<Engine::SceneObject> avatarsRoot;  // the scroll view's content, parent of the entries
    Engine::Ref<Engine::ScrollRect> avatarsScroll;
    Engine::Ref<Engine::SceneObject> avatarShopTemplate;  // one entry, with a ShopAvatar

    void DoSpecificThingsAtOpen() override;
    void DoSpecificThingsAtClose() override;
    bool IsInitialized() const { return isInitialized; }

private:
    bool isInitialized = false;
};

// One car's entry: the car's model, and either its price with a buy control (not owned; the
// model black) or a use control (owned; the model in white light).
class ShopAvatar : public Engine::ComponentOf<ShopAvatar> {
public:
    Engine::Ref<Engine::SceneObject>
        avatarSetup;  // placeholder: the model takes its parent, rotation and scale
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::SceneObject> buyRoot;
    Engine::Ref<Engine::SceneObject> useRoot;
    Engine::Ref<Engine::SceneObject> avatarModel;  // made once by the first Setup

    void Setup(GameController& controller, Avatar& car);
    // Buys the car when it is not owned and the price can be paid; selects it when it is owned.
    void UseAvatarOnClick();
    Avatar* GetAvatar() const { return avatar; }

private:
    bool IsOwned() const;

    Avatar* avatar = nullptr;  // a data asset, owned by the resource catalogue
    GameController* gameController = nullptr;
};

// A shop button; a subclass decides what a click does.
class ShopItem : public Engine::ComponentOf<ShopItem> {
public:
    void OnClick();

protected:
    virtual void OnClickPrivate() {}
    GameController* gameController = nullptr;
};

// A shop button that grants its reward after a rewarded ad.
class ShopItemWithAds : public Engine::ComponentOf<ShopItemWithAds, ShopItem> {
public:
    AdReward* adReward = nullptr;  // a data asset

protected:
    void OnClickPrivate() override;
};

}  // namespace Vantorel::Common
