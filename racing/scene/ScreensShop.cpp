/*
 * Builds the car shop and the support window in code and hands the finished components back to the
 * caller. For the shop it first makes the window's fixed parts, then a single entry template that
 * the shop keeps for its list, and finally a confirm panel over everything. Presses inside an
 * entry go to that entry's own component, while the buy question is answered on the shop screen.
 * One free-coins reward is shared by the window's button and the offer inside the template. The
 * support window reads its addresses from an asset first and is built even when that fails.
 * Creation order counts throughout, since later siblings lie over earlier ones.
 */
#include "scene/ScreensShop.h"

#include "assets/AssetFolder.h"
#include "assets/DataFields.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "scene/DataKinds.h"
#include "scene/UiFactory.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "widgets/UnlockBurst.h"
#include "windows/AvatarSelectScreen.h"
#include "windows/MainMenu.h"
#include "windows/SupportScreen.h"

namespace Racing {

using Framework::UIAnimType;

namespace {

// Four entries with the list's spacing of 10 take 4 * 136 + 3 * 10 = 574, within the 580 of the
// content and the 600 of the list. Above 142 the fourth would no longer fit the list. The
// shortfall panel derives its height from this value too.
constexpr float kEntryHeight = 136.0f;

// One car's entry: the car's name over the model's placeholder with the lock of a locked car,
// the price (with a coin) and the buy control, the use control, the "in use" mark, the moment
// that greets a car just bought, and the answer to a press that the balance cannot pay for: the
// coins missing and the free-coins offer. Four entries fit the list's height.
Engine::SceneObject& BuildEntryTemplate(Engine::Scene& scene, Framework::AdReward* freeCoins) {
    Engine::SceneObject& entry = scene.CreateTemplate("AvatarShopEntry");
    entry.AddComponent<Engine::RectTransform>().sizeDelta = {440.0f, kEntryHeight};
    entry.AddComponent<Engine::Image>().color = Palette::Button;
    auto& shop = entry.AddComponent<Framework::ShopAvatar>();
    // The model is placed at the centre of the placeholder's parent: a slot on the entry's left,
    // clear of the price and the buttons on its right.
    Engine::SceneObject& slot = MakeRect(entry, "ModelSlot", {-130.0f, -10.0f}, {160.0f, 100.0f});
    // An inner rect of its own, so the rotation and scale below apply to the model's placeholder
    // and leave the slot untouched.
    Engine::SceneObject& setup = MakeRect(slot, "AvatarSetup", {0.0f, 0.0f}, {160.0f, 100.0f});
    // The angles are written in degrees and converted, because glm builds a quaternion from
    // radians: 210 degrees becomes about 3.67.
    setup.transform().SetLocalRotation(
        Engine::Quaternion(glm::radians(Engine::Vector3(15.0f, 210.0f, 0.0f))));
    // Brings model units up to canvas units: a part 4 units long becomes 120 long, against the
    // slot's width of 160.
    setup.transform().SetLocalScale({30.0f, 30.0f, 30.0f});
    shop.avatarSetup = setup;
    shop.nameText = MakeLabel(entry, "CarName", "", {-130.0f, 48.0f}, {170.0f, 32.0f}, 24.0f);
    // A padlock on the model's corner while the car is locked.
    Engine::Image& lock = MakeImage(entry, "LockBadge", {-64.0f, 24.0f}, {40.0f, 40.0f}, Palette::Panel);
    // The slot's upper right corner is at (-50, 40), and this 40 wide badge centred on (-64, 24)
    // covers it. The padlock is a child of the circle, so switching the badge switches both.
    lock.sprite = "circle";
    // Decorations are taken out of hit testing so that they do not catch a press or drag meant for
    // what lies beneath.
    lock.raycastTarget = false;
    Engine::Image& lockIcon =
        MakeImage(lock.object(), "LockIcon", {0.0f, 0.0f}, {24.0f, 24.0f}, Palette::Accent);
    lockIcon.sprite = "lock";
    lockIcon.raycastTarget = false;
    shop.lockBadge = lock.object();

    // The buy group, the use group, the "in use" mark and the shortfall panel all share the centre
    // (110, 0), so showing two at once would stack them. The last two start switched off; choosing
    // between buy and use is left to ShopAvatar.
    Engine::SceneObject& buy = MakeRect(entry, "BuyRoot", {110.0f, 0.0f}, {200.0f, 120.0f});
    shop.buyRoot = buy;
    Engine::Image& priceCoin = MakeImage(buy, "PriceCoin", {-52.0f, 28.0f}, {30.0f, 30.0f}, Palette::Picture);
    priceCoin.sprite = "coin";
    priceCoin.raycastTarget = false;
    shop.priceText = MakeLabel(buy, "PriceText", "", {14.0f, 28.0f}, {110.0f, 40.0f}, 28.0f, Palette::Accent);
    Engine::Button& buyButton =
        MakeButton(buy, "BuyButton", "BUY", {0.0f, -26.0f}, {160.0f, 56.0f}, Palette::Accent);
    // BUY and DRIVE are bound to the same method, which receives no argument. ShopAvatar therefore
    // has to decide from the car's state, not from the button, whether a press buys or selects.
    buyButton.onClick.Bind(shop, &Framework::ShopAvatar::UseAvatarOnClick);
    Engine::SceneObject& use = MakeRect(entry, "UseRoot", {110.0f, 0.0f}, {200.0f, 120.0f});
    shop.useRoot = use;
    MakeButton(use, "UseButton", "DRIVE", {0.0f, 0.0f}, {160.0f, 60.0f}, Palette::Accent)
        .onClick.Bind(shop, &Framework::ShopAvatar::UseAvatarOnClick);
    Engine::Image& inUse = MakeImage(entry, "InUseMark", {110.0f, 0.0f}, {160.0f, 48.0f}, Palette::Success);
    inUse.raycastTarget = false;
    Engine::Image& tick =
        MakeImage(inUse.object(), "InUseTick", {-56.0f, 0.0f}, {26.0f, 26.0f}, Palette::TextLight);
    tick.sprite = "check";
    MakeLabel(inUse.object(), "Text", "IN USE", {14.0f, 0.0f}, {120.0f, 36.0f}, 24.0f);
    inUse.object().SetActive(false);
    shop.inUseMark = inUse.object();

    // The unlock moment: a ring and sparks from the model's place (shown only while it plays).
    Engine::SceneObject& burst = MakeRect(entry, "UnlockBurst", {-130.0f, -10.0f}, {160.0f, 100.0f});
    auto& unlock = burst.AddComponent<Framework::UnlockBurst>();
    Engine::Image& ring = MakeImage(burst, "UnlockRing", {0.0f, 0.0f}, {150.0f, 150.0f}, Palette::Accent);
    ring.sprite = "ring";
    ring.raycastTarget = false;
    // The ring and the sparks are hidden one by one while the burst object itself stays active, so
    // its component is still able to run and show them.
    ring.object().SetActive(false);
    unlock.ring = ring;
    // The count comes from UnlockBurst, so the loop and the sparks it fills change together.
    // Colours alternate, with even indices in the accent colour and odd ones light. The sparks
    // share one name and are reached through the array, not by a search.
    for (int i = 0; i < Framework::UnlockBurst::kSparks; ++i) {
        Engine::Image& spark = MakeImage(burst, "UnlockSpark", {0.0f, 0.0f}, {24.0f, 24.0f},
                                         i % 2 == 0 ? Palette::Accent : Palette::TextLight);
        spark.sprite = "star";
        spark.raycastTarget = false;
        spark.object().SetActive(false);
        unlock.sparks[static_cast<std::size_t>(i)] = spark;
    }
    shop.unlockBurst = unlock;

    Engine::Image& shortfall =
        MakeImage(entry, "Shortfall", {110.0f, 0.0f}, {214.0f, kEntryHeight - 8.0f}, Palette::Panel);
    // Made after the price and buttons, it covers them when shown. It spans x from 3 to 217 in an
    // entry that ends at 220, leaving the model and the name on the left visible, and its height
    // of 128 leaves 4 free above and below.
    shortfall.object().SetActive(false);
    shop.shortfallRoot = shortfall.object();
    shop.shortfallText = MakeLabel(shortfall.object(), "ShortfallText", "", {0.0f, 32.0f}, {200.0f, 40.0f},
                                   24.0f, Palette::Accent);
    Engine::Button& offer = MakeButton(shortfall.object(), "EntryFreeCoinsButton", "FREE COINS",
                                       {0.0f, -26.0f}, {196.0f, 56.0f}, Palette::Success);
    AddButtonIcon(offer, "video", IconPlacement::Beside);
    // This component goes on the button's own object, so the offer carries its reward with it
    // inside the template.
    auto& item = offer.object().AddComponent<Framework::ShopItemWithAds>();
    item.adReward = freeCoins;
    // The cast gives the target the same class as the one named in the method pointer. The object
    // is still a ShopItemWithAds, so a virtual OnClick would run the derived version.
    offer.onClick.Bind(static_cast<Framework::ShopItem&>(item), &Framework::ShopItem::OnClick);
    return entry;
}

// The question a buy asks once, over the whole window so nothing else takes a press meanwhile.
void BuildConfirmPanel(Framework::AvatarSelectScreen& shop) {
    // Everything hangs under one full-size root, which becomes confirmRoot. Switching that root
    // brings the backdrop, the panel and both answers in or out together. The text is empty here
    // and has to be filled in before the question is shown.
    Engine::SceneObject& root = shop.object();
    Engine::SceneObject& confirm = MakeFullRect(root, "BuyConfirm");
    MakeBackdrop(confirm, Palette::Backdrop);
    Engine::Image& panel =
        MakeImage(confirm, "BuyConfirmPanel", {0.0f, 10.0f}, {440.0f, 280.0f}, Palette::Panel);
    Engine::Image& lock =
        MakeImage(panel.object(), "BuyConfirmIcon", {0.0f, 95.0f}, {56.0f, 56.0f}, Palette::Accent);
    lock.sprite = "lock";
    lock.raycastTarget = false;
    shop.confirmText = MakeLabel(panel.object(), "BuyConfirmText", "", {0.0f, 20.0f}, {400.0f, 80.0f}, 30.0f);
    MakeButton(panel.object(), "ConfirmBuyButton", "BUY", {-100.0f, -80.0f}, {180.0f, 80.0f}, Palette::Accent)
        .onClick.Bind(shop, &Framework::AvatarSelectScreen::ConfirmBuyOnClick);
    MakeButton(panel.object(), "CancelBuyButton", "CANCEL", {100.0f, -80.0f}, {180.0f, 80.0f},
               Palette::Button)
        .onClick.Bind(shop, &Framework::AvatarSelectScreen::CancelBuyOnClick);
    confirm.SetActive(false);
    shop.confirmRoot = confirm;
}

}  // namespace

// Returns the shop without a main menu set, so the caller has to supply it. `freeCoins` is passed
// through to both free-coins buttons and is not used otherwise.
Framework::AvatarSelectScreen& BuildAvatarSelectWindow(Engine::SceneObject& canvas,
                                                       Framework::AdReward* freeCoins) {
    auto& shop = MakeWindow<Framework::AvatarSelectScreen>(canvas, "AvatarSelectScreen");
    Engine::SceneObject& root = shop.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title = MakeLabel(root, "Title", "CARS", {0.0f, 380.0f}, {400.0f, 90.0f}, 56.0f);
    // The coin balance, kept current while the shop is open.
    Engine::Image& balance =
        MakeImage(root, "CoinBalance", {170.0f, 440.0f}, {160.0f, 56.0f}, Palette::Panel);
    Engine::Image& balanceCoin =
        MakeImage(balance.object(), "BalanceCoin", {-52.0f, 0.0f}, {38.0f, 38.0f}, Palette::Picture);
    balanceCoin.sprite = "coin";
    auto& balanceLabel = balance.object().AddComponent<Framework::CoinBalanceLabel>();
    // The "0" is only a starting text; CoinBalanceLabel gets the label so that it can write the
    // real balance into it.
    balanceLabel.label =
        MakeLabel(balance.object(), "BalanceText", "0", {18.0f, 0.0f}, {100.0f, 48.0f}, 28.0f);

    Engine::Image& list = MakeImage(root, "CarList", {0.0f, 10.0f}, {480.0f, 600.0f}, Palette::Panel);
    list.object().AddComponent<Engine::RectMask>();
    Engine::SceneObject& content = MakeRect(list.object(), "Content", {0.0f, 0.0f}, {460.0f, 580.0f});
    // The pivot is at the top centre so that the column keeps its first car in place and grows
    // downwards as entries are added.
    content.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1.0f};
    auto& column = content.AddComponent<Engine::VerticalLayoutGroup>();
    column.spacing = 10.0f;
    column.fitToChildren = true;
    column.childAlignment = Engine::TextAnchor::UpperCenter;
    auto& scroll = list.object().AddComponent<Engine::ScrollRect>();
    scroll.content = *content.GetComponent<Engine::RectTransform>();
    // The viewport is the list's own rect, the same one that the mask clips to, so the scrolling
    // range matches what is visible.
    scroll.viewport = *list.object().GetComponent<Engine::RectTransform>();
    scroll.horizontal = false;
    shop.avatarsRoot = content;
    shop.avatarsScroll = scroll;
    // The template is created in the scene, outside the content, so it does not show up as an
    // extra car in the column.
    shop.avatarShopTemplate = BuildEntryTemplate(root.scene(), freeCoins);

    Engine::Button& freeCoinsButton =
        MakeButton(root, "FreeCoinsButton", "FREE COINS", {0.0f, -320.0f}, {300.0f, 70.0f}, Palette::Success);
    AddButtonIcon(freeCoinsButton, "video", IconPlacement::Beside);
    auto& item = freeCoinsButton.object().AddComponent<Framework::ShopItemWithAds>();
    item.adReward = freeCoins;
    freeCoinsButton.onClick.Bind(static_cast<Framework::ShopItem&>(item), &Framework::ShopItem::OnClick);

    Engine::Button& back =
        MakeButton(root, "AvatarSelectBackButton", "BACK", {0.0f, -410.0f}, {240.0f, 80.0f}, Palette::Button);
    // A listener is used here because CloseTowards takes an argument. The window is held by a Ref
    // that is tested first, so a press after the window is gone does nothing. mainMenu is read at
    // the press, which allows it to be set after this function has returned.
    back.onClick.AddListener([window = Engine::Ref<Framework::AvatarSelectScreen>(shop)] {
        if (window) window->CloseTowards(window->mainMenu.Get());
    });
    AddElement(shop, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(shop, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(shop, balance.object(), UIAnimType::MoveFromRightToMiddle);
    // Unlike the other parts, the list is moved by animator triggers, and it names one for the
    // start and one for the end. The confirm panel is not registered at all, so it takes no part
    // in the window's animation.
    AddElement(shop, list.object(), UIAnimType::ActivateAnimatorTriggerAtStartAndEnd, "SlideIn", "SlideOut");
    AddElement(shop, freeCoinsButton.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(shop, back.object(), UIAnimType::MoveFromBottomToMiddle);
    BuildConfirmPanel(shop);  // last, so it lies over everything else
    return shop;
}

Framework::SupportScreen& BuildSupportWindow(Engine::SceneObject& canvas, const Engine::AssetFolder& assets) {
    auto& support = MakeWindow<Framework::SupportScreen>(canvas, "SupportScreen");
    // An AssetError from loading or reading ends up in the warning below; other exceptions pass on
    // to the caller. Addresses read before the error keep their values, and the rest of the window
    // is built either way.
    try {
        const Engine::AssetDocument settings = assets.Load("Data/SupportSettings");
        // A field the table refuses stays empty (said once, in the table's words).
        const Engine::LenientFields fields(settings.Root(), SupportSettingsFields());
        // Each key has to be known to the table from SupportSettingsFields, so a new address needs
        // an entry there as well as a Read here.
        fields.Read("iOSURL", support.iOSURL);
        fields.Read("androidURL", support.androidURL);
        fields.Read("appURL", support.appURL);
        fields.Read("facebookURL", support.facebookURL);
        fields.Read("twitterURL", support.twitterURL);
        fields.Read("instagramURL", support.instagramURL);
        fields.Read("youtubeURL", support.youtubeURL);
    } catch (const Engine::AssetError& error) {
        Engine::Console::Warning(std::string(error.what()) + "; the support window has no addresses");
    }

    Engine::SceneObject& root = support.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    // The contents stack downwards without overlap: help from 340 to 40, the title from 35 to -25,
    // RATE from -40 to -110, SHARE from -120 to -190 and the social row from -210 to -290. All of
    // it stays within the panel's half height of 350, so there is little room for another line.
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 80.0f}, {480.0f, 700.0f}, Palette::Panel);
    // How to play first: the controls of the input in use (set at every open), then what the
    // gears, the police and the power-ups do.
    Engine::SceneObject& help = MakeRect(panel.object(), "HowToPlay", {0.0f, 190.0f}, {440.0f, 300.0f});
    MakeLabel(help, "HowToPlayTitle", "HOW TO PLAY", {0.0f, 125.0f}, {400.0f, 50.0f}, 40.0f);
    support.controlsText = MakeLabel(help, "HowToPlayControls", Framework::SupportScreen::kSwipeControls,
                                     {0.0f, 50.0f}, {430.0f, 90.0f}, 24.0f);
    MakeLabel(help, "HowToPlayRules",
              "GEARS: each one up drives faster.\nPOLICE: it catches a slow car; traffic and barriers "
              "stop you too.\nMAGNET: pulls in the coins of every lane.\nx2: doubles score and coins.",
              {0.0f, -80.0f}, {430.0f, 150.0f}, 21.0f);
    MakeLabel(panel.object(), "Title", "SUPPORT US", {0.0f, 5.0f}, {360.0f, 60.0f}, 36.0f);
    Engine::Button& rate =
        MakeButton(panel.object(), "RateButton", "RATE", {0.0f, -75.0f}, {300.0f, 70.0f}, Palette::Accent);
    rate.onClick.Bind(support, &Framework::SupportScreen::RateOnclick);
    AddButtonIcon(rate, "heart", IconPlacement::Beside);
    Engine::Button& share =
        MakeButton(panel.object(), "ShareButton", "SHARE", {0.0f, -155.0f}, {300.0f, 70.0f}, Palette::Button);
    share.onClick.Bind(support, &Framework::SupportScreen::ShareOnClick);
    AddButtonIcon(share, "share", IconPlacement::Beside);
    // The social buttons sit in a row that places them once and is then switched off.
    Engine::SceneObject& social = MakeRect(panel.object(), "SocialRow", {0.0f, -250.0f}, {420.0f, 80.0f});
    auto& row = social.AddComponent<Engine::HorizontalLayoutGroup>();
    // Four buttons take 4 * 96 + 3 * 8 = 408 of the row's 420. A fifth would need 512, so it calls
    // for smaller buttons or a second row.
    row.spacing = 8.0f;
    row.childAlignment = Engine::TextAnchor::MiddleCenter;
    const Engine::Vector2 size{96.0f, 80.0f};
    // Takes the handler as a pointer to a SupportScreen method, so the four buttons differ only in
    // name, sprite and method.
    auto socialButton = [&](const char* name, const char* sprite,
                            void (Framework::SupportScreen::*onClick)()) {
        // The position is left at zero because the layout group places the button, and the caption
        // is empty because the icon stands alone.
        Engine::Button& button = MakeButton(social, name, "", {}, size, Palette::Button);
        AddButtonIcon(button, sprite, IconPlacement::Alone);
        button.onClick.Bind(support, onClick);
    };
    // The order of these calls is the order of the buttons in the row, from left to right.
    socialButton("FacebookButton", "facebook", &Framework::SupportScreen::FacebookOnClick);
    socialButton("TwitterButton", "twitter", &Framework::SupportScreen::TwitterOnClick);
    socialButton("InstagramButton", "instagram", &Framework::SupportScreen::InstagramOnClick);
    socialButton("YoutubeButton", "youtube", &Framework::SupportScreen::YoutubeOnClick);
    Engine::Button& back =
        MakeButton(root, "SupportBackButton", "BACK", {0.0f, -360.0f}, {240.0f, 90.0f}, Palette::Button);
    AddButtonIcon(back, "back", IconPlacement::Beside);
    back.onClick.Bind(support, &Framework::SupportScreen::BackButtonOnClick);
    // The help, the buttons and the social row are children of the panel and slide in with it;
    // BACK sits on the root, so it needs its own entry.
    AddElement(support, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(support, panel.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(support, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return support;
}

}  // namespace Racing
