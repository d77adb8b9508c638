/*
 * Runs the car shop, from building the list of entries to paying for a car. On open, the screen
 * creates the entries once, marks the car in use and scrolls to it. A tap on an entry drives an
 * owned car, shows how many coins are missing, or has the screen ask for confirmation. The screen
 * holds the asked entry in pendingBuy until ConfirmBuyOnClick calls its Buy or HideConfirm drops
 * it. Ownership and balances are read from the PlayerDataStore each time, so entries keep no copy
 * of them.
 */
#include "windows/AvatarSelectScreen.h"

#include <string>
#include <vector>

#include "ads/AdReward.h"
#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "render/MeshRenderer.h"
#include "resources/PlayerResource.h"
#include "sound/SoundModule.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "widgets/UnlockBurst.h"
#include "windows/MainMenu.h"

namespace Framework {

namespace {

// The name an entry carries: the car's asset name.
const std::string& CarName(const Avatar& car) {
    // Setup names the entry object with this string, and the open looks the active car up by it,
    // so both must go through this function.
    return car.assetName.empty() ? car.ResourceName : car.assetName;
}

Engine::Vector2 UiPosition(const Engine::SceneObject* object) {
    const Engine::RectTransform* rect = object ? object->GetComponent<Engine::RectTransform>() : nullptr;
    return rect ? rect->localPosition() : Engine::Vector2{0.0f, 0.0f};
}

}  // namespace

void AvatarSelectScreen::DoSpecificThingsAtOpen() {
    AnimatedWindow::DoSpecificThingsAtOpen();
    HideConfirm();
    Engine::SceneObject* root = avatarsRoot.Get();
    if (!root) {
        Engine::Console::Error("AvatarSelectScreen: no entry container");
        return;
    }
    const GameConfig* config = ConfigOf(activeConfig);
    // The flag is set only after a configuration and a template were there, so an open without
    // them leaves the list to be built by a later one.
    if (!isInitialized && config && avatarShopTemplate) {
        const std::vector<Avatar*>& avatars = config->avatars;
        for (std::size_t i = 0; i < avatars.size(); ++i) {
            if (!avatars[i]) continue;
            Engine::SceneObject& entry = scene().Instantiate(*avatarShopTemplate, root);
            // Car 0 takes sibling place 1, so a child already at place 0 stays ahead of the cars.
            entry.SetSiblingIndex(static_cast<int>(i) + 1);
            if (ShopAvatar* shop = entry.GetComponent<ShopAvatar>()) shop->Setup(*this, *avatars[i]);
        }
        isInitialized = true;
    }

    const Avatar* active = playerData ? playerData->activeAvatar : nullptr;
    // Stays 0 when no car is active or no entry matches, and the list then scrolls to the first
    // child.
    int index = 0;
    for (int i = 0; active && i < root->ChildCount(); ++i) {
        if (root->GetChild(i)->name() == CarName(*active)) {
            index = i;
            break;
        }
    }
    Engine::Console::Debug("Active avatar entry: " + Engine::ToText(index));
    // Every open marks the car in use (the entries are otherwise refreshed only by a buy).
    for (int i = 0; i < root->ChildCount(); ++i)
        if (ShopAvatar* shop = root->GetChild(i)->GetComponent<ShopAvatar>())
            shop->ShowInUse(active && root->GetChild(i)->name() == CarName(*active));

    // Entries may have been created just above; the layout is brought up to date before their
    // positions are read.
    Engine::Canvas::ForceUpdateCanvases(scene());
    Engine::ScrollRect* scroll = avatarsScroll.Get();
    Engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content || root->ChildCount() == 0) return;
    const Engine::Vector2 viewport =
        scroll->viewport ? scroll->viewport->localPosition() : Engine::Vector2{0.0f, 0.0f};
    const Engine::Vector2 entry = UiPosition(root->GetChild(index));
    // Shifts the content by the opposite of the entry's position: with the viewport at 0 and the
    // entry at x = 600, the content goes to x = -600.
    content->SetLocalPosition({-(viewport.x + entry.x), -(viewport.y + entry.y)});
    Engine::Console::Debug("Car list scrolled to " + Engine::ToText(scroll->normalizedPosition()));
}

void AvatarSelectScreen::DoSpecificThingsAtClose() {
    AnimatedWindow::DoSpecificThingsAtClose();
    HideConfirm();  // leaving the shop buys nothing
    // Runs as the close starts, after a plain exit as well as after a choice of car.
    if (mainMenu) mainMenu->ChangeAvatar();
}

// Only asks the question and remembers the entry; nothing is spent until ConfirmBuyOnClick. A car
// without a price is ignored.
void AvatarSelectScreen::AskToBuy(ShopAvatar& entry) {
    const Avatar* car = entry.GetAvatar();
    if (!car || car->neededResources.empty()) return;
    pendingBuy = entry;
    if (Engine::Text* text = confirmText.Get()) {
        const int price = car->neededResources[0].amount;
        // The player reads ResourceName first and the asset name only as a fallback, the reverse
        // of CarName.
        text->text = "Buy the " + (car->ResourceName.empty() ? CarName(*car) : car->ResourceName) + " for " +
                     Engine::ToText(price) + (price == 1 ? " coin?" : " coins?");
    }
    if (Engine::SceneObject* root = confirmRoot.Get()) root->SetActive(true);
}

void AvatarSelectScreen::ConfirmBuyOnClick() {
    // Taken before HideConfirm, which empties pendingBuy. With it emptied before the buy, a second
    // tap on confirm finds no entry.
    ShopAvatar* entry = pendingBuy.Get();
    HideConfirm();
    if (entry) entry->Buy();
}

void AvatarSelectScreen::CancelBuyOnClick() {
    HideConfirm();
}

void AvatarSelectScreen::HideConfirm() {
    pendingBuy = {};
    if (Engine::SceneObject* root = confirmRoot.Get()) root->SetActive(false);
}

bool ShopAvatar::IsOwned() const {
    // A car is a resource like the coins: an amount of 1 or more in the store means owned. An
    // entry without a car counts as not owned.
    return avatar && avatar->GetCurrentAmount(PlayerDataStore::Of(scene())) >= 1;
}

// Fills the entry for one car. It runs when the entry is created and again after a buy, so each
// step must bear repeating.
void ShopAvatar::Setup(AvatarSelectScreen& shop, Avatar& car) {
    object().SetName(CarName(car));
    screen = shop;
    avatar = &car;

    Engine::SceneObject* setup = avatarSetup.Get();
    // The model is created once. It goes beside avatarSetup, whose rotation and scale it copies
    // below, or under the entry itself when there is no avatarSetup.
    if (!avatarModel && car.template_)
        avatarModel = scene().Instantiate(*car.template_, setup ? setup->Parent() : &object());
    const bool owned = IsOwned();
    if (Engine::SceneObject* model = avatarModel.Get()) {
        Engine::Transform& t = model->transform();
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        if (setup) {
            t.SetLocalRotation(setup->transform().localRotation());
            t.SetLocalScale(setup->transform().localScale());
        }
        std::vector<Engine::MeshRenderer*> renderers;
        model->GetComponentsInChildren(renderers, true);
        // Every car shows in its own colours, a locked one too (its lock says it is not yours).
        for (Engine::MeshRenderer* renderer : renderers) {
            renderer->castShadows = false;
            renderer->receiveShadows = false;
            renderer->materialColor = Engine::Vector4{1, 1, 1, 1};
        }
    }
    if (UnlockBurst* burst = unlockBurst.Get()) burst->swell = avatarModel;
    ShowState();
    if (Engine::Text* name = nameText.Get())
        name->text = car.ResourceName.empty() ? CarName(car) : car.ResourceName;
    if (shortfallRoot) shortfallRoot->SetActive(false);
    if (!owned && priceText)
        priceText->text =
            car.neededResources.empty() ? std::string() : Engine::ToText(car.neededResources[0].amount);
}

// Price less balance, for the first needed resource only: a price of 500 with 420 coins gives 80,
// with 600 coins -100. No price gives 0 as well, so callers that buy test for a price separately.
int ShopAvatar::Missing() const {
    if (!avatar || avatar->neededResources.empty() || !avatar->neededResources[0].resource) return 0;
    const PlayerResource& paying = *avatar->neededResources[0].resource;
    return avatar->neededResources[0].amount - paying.GetCurrentAmount(PlayerDataStore::Of(scene()));
}

void ShopAvatar::UseAvatarOnClick() {
    AvatarSelectScreen* shop = screen.Get();
    if (!avatar || !shop) return;
    if (!IsOwned()) {
        Engine::Console::Debug("Should Buy Avatar");
        if (avatar->neededResources.empty() || !avatar->neededResources[0].resource) {
            Engine::Console::Error("ShopAvatar: " + CarName(*avatar) + " has no price");
            return;
        }
        if (const int missing = Missing(); missing > 0) {
            // Nothing is bought; the entry says what is missing and offers free coins.
            ShowShortfall(missing);
            return;
        }
        shop->AskToBuy(*this);
        return;
    }
    if (inUse) return;  // the car already driven has no use control
    // Set before the close, since closing calls the main menu's ChangeAvatar.
    if (shop->playerData) shop->playerData->SetActiveAvatar(*avatar);
    shop->CloseTowards(shop->mainMenu.Get());
}

// Checks ownership, price and balance again, because they may have changed while the question was
// open. Returns true only when the car was bought.
bool ShopAvatar::Buy() {
    AvatarSelectScreen* shop = screen.Get();
    if (!avatar || !shop || IsOwned() || avatar->neededResources.empty() ||
        !avatar->neededResources[0].resource)
        return false;
    if (const int missing = Missing(); missing > 0) {
        ShowShortfall(missing);  // spent elsewhere since the question
        return false;
    }
    PlayerResource& paying = *avatar->neededResources[0].resource;
    // The price leaves as a negative change, and the car arrives as 1 of its own resource, the
    // amount IsOwned looks at.
    paying.UpdateResourceAmount(PlayerDataStore::Of(scene()), -avatar->neededResources[0].amount, 0);
    avatar->UpdateResourceAmount(PlayerDataStore::Of(scene()), 1, 0);
    if (shop->sound) shop->sound->PlaySoundClip(SoundNames::AvatarBought);
    // Setup comes before Play: it hands the burst its model and sets that model's scale, which
    // Play then records as the resting one.
    Setup(*shop, *avatar);
    if (UnlockBurst* burst = unlockBurst.Get()) burst->Play();
    return true;
}

void ShopAvatar::ShowShortfall(int missing) {
    if (Engine::Text* text = shortfallText.Get()) {
        text->text = Engine::ToText(missing);
        text->text.append(missing == 1 ? " more coin" : " more coins");
    }
    // Remembered so that Update rewrites the text only when the missing amount changes.
    shortfallShown = missing;
    if (Engine::SceneObject* root = shortfallRoot.Get()) root->SetActive(true);
    shortfallShownFor = 0.0f;
}

void ShopAvatar::ShowInUse(bool used) {
    inUse = used;
    ShowState();
}

// Locked: the lock, the price and BUY; owned: DRIVE; in use: the mark alone.
void ShopAvatar::ShowState() {
    // Ownership decides first: an entry marked in use but not owned still shows as locked.
    const bool owned = IsOwned();
    if (useRoot) useRoot->SetActive(owned && !inUse);
    if (buyRoot) buyRoot->SetActive(!owned);
    if (lockBadge) lockBadge->SetActive(!owned);
    if (Engine::SceneObject* mark = inUseMark.Get()) mark->SetActive(owned && inUse);
}

// While shown, the text follows the balance (a free-coins reward lowers what is missing) and
// goes once the car can be paid for or its time is up.
void ShopAvatar::Update() {
    Engine::SceneObject* root = shortfallRoot.Get();
    if (!root || !root->activeSelf()) return;
    shortfallShownFor += scene().time().unscaledDeltaTime;
    const int missing = Missing();
    if (shortfallShownFor >= kShortfallSeconds || missing <= 0) {
        root->SetActive(false);
        return;
    }
    if (missing != shortfallShown) {
        // ShowShortfall restarts the timer, so the elapsed time is put back afterwards; otherwise
        // each change of balance would keep the message up longer.
        const float shownFor = shortfallShownFor;
        ShowShortfall(missing);
        shortfallShownFor = shownFor;
    }
}

// Reads the balance every frame but builds new text only when it differs from the last one seen.
void CoinBalanceLabel::Update() {
    const int coins = PlayerDataStore::Of(scene()).GetInt(PlayerDataTags::CoinCount);
    if (coins == shown) return;
    shown = coins;
    if (Engine::Text* text = label.Get()) text->text = Engine::ToText(coins);
}

void ShopItem::OnClick() {
    OnClickPrivate();
}

void ShopItemWithAds::OnClickPrivate() {
    Engine::Console::Error("Click On Shop Item");
    if (!ads || !adReward) {
        Engine::Console::Error("ShopItemWithAds: no ad module or reward to ask for");
        return;
    }
    // The click itself credits nothing; the reward is handed to the ad module along with the
    // request.
    ads->ShowRewarded(*adReward);
}

}  // namespace Framework
