#pragma once
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class ScrollRect;
class Text;
}  // namespace Engine

namespace Framework {

class AdReward;
class AdvertisementModule;
class Avatar;
class ShopAvatar;
class UnlockBurst;
class MainMenu;
class PlayerDataModule;
class SoundModule;

// The car selection and shop window: one entry per car of the configuration. Its entries are
// built on the first open; every open scrolls to the active car's entry, and every close puts
// the active car on the main menu. A buy the balance can pay for asks once (the confirm panel:
// its BUY pays, its CANCEL or closing the window buys nothing).
class AvatarSelectScreen : public Engine::ComponentOf<AvatarSelectScreen, AnimatedWindow> {
public:
    Engine::Ref<Engine::SceneObject> avatarsRoot;  // the scroll view's content, parent of the entries
    Engine::Ref<Engine::ScrollRect> avatarsScroll;
    Engine::Ref<Engine::SceneObject> avatarShopTemplate;  // one entry, with a ShopAvatar
    // Wired by the scene: the chosen car, the purchase sound and the menu that shows the car.
    Engine::Ref<PlayerDataModule> playerData;
    Engine::Ref<SoundModule> sound;
    Engine::Ref<MainMenu> mainMenu;

    // The confirm panel over the list, and its question ("Buy the Coupe for 300 coins?").
    Engine::Ref<Engine::SceneObject> confirmRoot;
    Engine::Ref<Engine::Text> confirmText;

    void DoSpecificThingsAtOpen() override;
    void DoSpecificThingsAtClose() override;
    bool IsInitialized() const { return isInitialized; }

    // Asks whether to buy the entry's car.
    void AskToBuy(ShopAvatar& entry);
    // The confirm panel's buttons: buy the car asked about (when the balance still pays for it),
    // or let it be.
    void ConfirmBuyOnClick();
    void CancelBuyOnClick();
    ShopAvatar* PendingBuy() const { return pendingBuy.Get(); }

private:
    void HideConfirm();

    bool isInitialized = false;
    Engine::Ref<ShopAvatar> pendingBuy;
};

// One car's entry: the car's model in its own colours, and one of three states: locked (a lock
// on the model, the price and a buy control), owned (a use control) or in use (the "in use"
// mark alone: it is the car already driven).
class ShopAvatar : public Engine::ComponentOf<ShopAvatar> {
public:
    Engine::Ref<Engine::SceneObject>
        avatarSetup;  // placeholder: the model takes its parent, rotation and scale
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::SceneObject> buyRoot;
    Engine::Ref<Engine::SceneObject> useRoot;
    Engine::Ref<Engine::SceneObject> avatarModel;  // made once by the first Setup
    // What the entry tells the player: the car's name, whether it is the car in use, and, after
    // a press on a car the balance cannot pay for, how many coins are missing together with the
    // free-coins offer (hidden again after a while, or by the next refresh).
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::SceneObject> inUseMark;
    Engine::Ref<Engine::SceneObject> shortfallRoot;
    Engine::Ref<Engine::Text> shortfallText;
    Engine::Ref<Engine::SceneObject> lockBadge;  // shown while the car is locked
    Engine::Ref<UnlockBurst> unlockBurst;        // played when the car is bought
    static constexpr float kShortfallSeconds = 4.0f;

    // Shows `car` as an entry of `shop`, whose player data and sound the entry then uses.
    void Setup(AvatarSelectScreen& shop, Avatar& car);
    // A locked car: asks the shop to confirm the buy when the price can be paid, else says what
    // is missing. An owned car: selects it.
    void UseAvatarOnClick();
    // Pays the price and unlocks the car (the confirmed buy); false, with the shortfall shown,
    // when the balance no longer pays for it.
    bool Buy();
    Avatar* GetAvatar() const { return avatar; }
    void ShowInUse(bool inUse);
    bool IsOwned() const;
    bool IsInUse() const { return inUse; }

    void Update() override;

private:
    void ShowState();
    // The coins the balance lacks for this car (0 or less: it can be bought).
    int Missing() const;
    void ShowShortfall(int missing);
    float shortfallShownFor = 0.0f;  // in real time: an ad over the shop does not hold it
    int shortfallShown = 0;          // the number of coins the text says are missing
    bool inUse = false;

    Avatar* avatar = nullptr;  // a data asset, owned by the resource catalogue
    Engine::Ref<AvatarSelectScreen> screen;
};

// A label that shows the player's coin balance, kept current while it is shown (a purchase, a
// reward).
class CoinBalanceLabel : public Engine::ComponentOf<CoinBalanceLabel> {
public:
    Engine::Ref<Engine::Text> label;
    void Update() override;

private:
    int shown = -1;
};

// A shop button; a subclass decides what a click does.
class ShopItem : public Engine::ComponentOf<ShopItem> {
public:
    Engine::Ref<AdvertisementModule> ads;  // wired by the scene
    void OnClick();

protected:
    virtual void OnClickPrivate() {}
};

// A shop button that grants its reward after a rewarded ad.
class ShopItemWithAds : public Engine::ComponentOf<ShopItemWithAds, ShopItem> {
public:
    AdReward* adReward = nullptr;  // a data asset

protected:
    void OnClickPrivate() override;
};

}  // namespace Framework
