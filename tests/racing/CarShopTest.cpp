// The car shop on the real scene: what each entry shows, buying with coins after a confirm,
// selecting an owned car, reopening the window, and the chosen car after a restart of the game.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "playerdata/PlayerDataModule.h"
#include "render/MeshRenderer.h"
#include "resources/PlayerResource.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "widgets/UnlockBurst.h"
#include "windows/AvatarSelectScreen.h"
#include "windows/MainMenu.h"

namespace {

class CarShopTest : public ::testing::Test {
protected:
    CarShopTest() { Engine::Console::SetStderrEnabled(false); }
    ~CarShopTest() override { Engine::Console::SetStderrEnabled(true); }

    void StartGame() {
        game = std::make_unique<Racing::Game>(store);
        ASSERT_TRUE(game->Start());
        game->RunSeconds(1.5f);
    }
    Framework::AvatarSelectScreen& shop() { return *game->parts().avatarSelect; }
    void OpenShop() {
        ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed("CarsButton"));
        game->RunSeconds(2.0f);
        ASSERT_TRUE(shop().object().activeSelf());
    }
    Framework::ShopAvatar& Entry(const std::string& car) {
        Engine::SceneObject* entry = shop().avatarsRoot->FindChild(car);
        EXPECT_NE(entry, nullptr) << car;
        return *entry->GetComponent<Framework::ShopAvatar>();
    }
    Engine::Vector4 ModelTint(Framework::ShopAvatar& entry) {
        return entry.avatarModel->GetComponentInChildren<Engine::MeshRenderer>(true)->materialColor;
    }
    std::string ActiveCar() { return game->parts().playerData->activeAvatar->assetName; }
    int Coins() { return store.GetInt("CoinCount").value_or(-1); }

    Engine::MemoryStore store;
    std::unique_ptr<Racing::Game> game;
};

}  // namespace

// What each entry shows: a locked car in its own colours with the lock, the price and BUY; an
// owned one with DRIVE; the car in use with the mark alone.
TEST_F(CarShopTest, EachEntryShowsWhetherItsCarIsLockedOwnedOrInUse) {
    store.SetInt("Car_Pickup", 1);
    StartGame();
    OpenShop();
    struct Case {
        const char* car;
        bool lock, buy, drive, inUse;
    };
    const Case cases[] = {{"Car_Sedan", false, false, false, true},
                          {"Car_Coupe", true, true, false, false},
                          {"Car_Pickup", false, false, true, false},
                          {"Car_Sports", true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        Framework::ShopAvatar& entry = Entry(c.car);
        EXPECT_EQ(entry.lockBadge->activeSelf(), c.lock);
        EXPECT_EQ(entry.buyRoot->activeSelf(), c.buy);
        EXPECT_EQ(entry.useRoot->activeSelf(), c.drive);
        EXPECT_EQ(entry.inUseMark->activeSelf(), c.inUse);
        EXPECT_EQ(ModelTint(entry), Engine::Vector4(1, 1, 1, 1)) << "in its own colours, locked or not";
    }
    EXPECT_EQ(Entry("Car_Coupe").priceText->text, "300");
    // The car in use has no control: a press on it changes nothing and stays in the shop.
    Entry("Car_Sedan").UseAvatarOnClick();
    game->RunSeconds(1.0f);
    EXPECT_TRUE(shop().object().activeSelf());
}

// A buy the balance pays for asks once: CANCEL (or leaving the shop) buys nothing, BUY pays,
// unlocks the car with its moment and does not select it. One coin short asks nothing.
TEST_F(CarShopTest, ABuyAsksOnceAndOnlyTheConfirmPays) {
    StartGame();
    OpenShop();
    Framework::ShopAvatar& coupe = Entry("Car_Coupe");
    store.SetInt("CoinCount", 299);  // one coin less: no question, nothing bought
    Engine::ConsoleCapture log;
    coupe.UseAvatarOnClick();
    EXPECT_TRUE(log.Contains("Should Buy Avatar"));
    EXPECT_FALSE(shop().confirmRoot->activeSelf());
    EXPECT_TRUE(coupe.shortfallRoot->activeSelf());
    EXPECT_EQ(Coins(), 299);

    store.SetInt("CoinCount", 300);  // exactly the price
    coupe.UseAvatarOnClick();
    ASSERT_TRUE(shop().confirmRoot->activeSelf());
    EXPECT_EQ(shop().PendingBuy(), &coupe);
    EXPECT_EQ(shop().confirmText->text, "Buy the Coupe for 300 coins?");
    EXPECT_EQ(Coins(), 300) << "asking pays nothing";
    ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed("CancelBuyButton"));
    EXPECT_FALSE(shop().confirmRoot->activeSelf());
    EXPECT_EQ(Coins(), 300);
    EXPECT_FALSE(coupe.IsOwned());

    coupe.UseAvatarOnClick();
    ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed("ConfirmBuyButton"));
    EXPECT_FALSE(shop().confirmRoot->activeSelf());
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(coupe.IsOwned());
    EXPECT_FALSE(coupe.lockBadge->activeSelf());
    EXPECT_TRUE(coupe.useRoot->activeSelf());
    EXPECT_TRUE(coupe.unlockBurst->Playing()) << "the unlock moment";
    const Engine::Vector3 modelScale = coupe.avatarSetup->transform().localScale();
    game->RunSeconds(Framework::UnlockBurst::kSeconds + 0.1f);
    EXPECT_FALSE(coupe.unlockBurst->Playing());
    EXPECT_EQ(coupe.avatarModel->transform().localScale(), modelScale) << "the model settles back";
    EXPECT_EQ(ActiveCar(), "Car_Sedan");  // bought, not chosen
    EXPECT_TRUE(shop().object().activeSelf());
}

// The balance may change between the question and the answer (an ad's coins, a second game on
// the save): the confirm pays only what is there, and leaving the shop drops the question.
TEST_F(CarShopTest, TheConfirmChecksTheBalanceAgainAndLeavingDropsTheQuestion) {
    store.SetInt("CoinCount", 600);
    StartGame();
    OpenShop();
    Framework::ShopAvatar& pickup = Entry("Car_Pickup");  // 600 coins
    pickup.UseAvatarOnClick();
    ASSERT_TRUE(shop().confirmRoot->activeSelf());
    store.SetInt("CoinCount", 599);
    shop().ConfirmBuyOnClick();
    EXPECT_EQ(Coins(), 599);
    EXPECT_FALSE(pickup.IsOwned());
    EXPECT_TRUE(pickup.shortfallRoot->activeSelf()) << "says what is missing instead";

    store.SetInt("CoinCount", 600);
    pickup.UseAvatarOnClick();
    shop().CloseTowards(shop().mainMenu.Get());  // B on a gamepad, say
    game->RunSeconds(2.0f);
    EXPECT_EQ(shop().PendingBuy(), nullptr);
    shop().ConfirmBuyOnClick();  // a late press on the hidden panel
    EXPECT_EQ(Coins(), 600);
    EXPECT_FALSE(pickup.IsOwned());
}

TEST_F(CarShopTest, ChoosingAnOwnedCarReturnsToTheMenuAndLastsAcrossRestarts) {
    store.SetInt("CoinCount", 1000);
    StartGame();
    OpenShop();
    Framework::ShopAvatar& coupe = Entry("Car_Coupe");
    coupe.UseAvatarOnClick();  // buy
    shop().ConfirmBuyOnClick();
    coupe.UseAvatarOnClick();  // choose
    game->RunSeconds(2.0f);
    EXPECT_EQ(ActiveCar(), "Car_Coupe");
    Framework::MainMenu& menu = *game->parts().mainMenu;
    EXPECT_TRUE(menu.object().activeSelf());
    EXPECT_FALSE(shop().object().activeSelf());
    game->scene().Tick(Racing::Game::kFrameTime);  // the old model is destroyed at the end of a frame
    ASSERT_EQ(menu.avatarRoot->ChildCount(), 1);
    EXPECT_EQ(menu.avatarRoot->GetChild(0)->name(), "CarVisual_Coupe(Clone)");

    // Reopening keeps the entries and scrolls to the chosen car, now the one in use.
    const int entries = shop().avatarsRoot->ChildCount();
    OpenShop();
    EXPECT_EQ(shop().avatarsRoot->ChildCount(), entries);
    EXPECT_TRUE(Entry("Car_Coupe").inUseMark->activeSelf());
    EXPECT_FALSE(Entry("Car_Coupe").useRoot->activeSelf());
    EXPECT_TRUE(Entry("Car_Sedan").useRoot->activeSelf());
    shop().OpenDialog();  // the scroll as the open sets it, before the view keeps it in bounds
    const Engine::ScrollRect& scroll = *shop().avatarsScroll;
    const Engine::Vector2 entry =
        shop().avatarsRoot->FindChild("Car_Coupe")->GetComponent<Engine::RectTransform>()->localPosition();
    const Engine::Vector2 viewport = scroll.viewport->localPosition();
    const Engine::Vector2 content = scroll.content->localPosition();
    EXPECT_NEAR(content.x, -(viewport.x + entry.x), 1e-3f);
    EXPECT_NEAR(content.y, -(viewport.y + entry.y), 1e-3f);

    game.reset();  // the game ends; the next one finds the choice in the store
    StartGame();
    EXPECT_EQ(ActiveCar(), "Car_Coupe");
}

TEST_F(CarShopTest, TheFreeCoinsItemAsksForARewardedAd) {
    store.SetInt("CoinCount", 10);
    StartGame();
    OpenShop();
    game->parts().ads->bypassRewardedAds = true;  // granted without the ad
    Engine::ConsoleCapture log;
    ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed("FreeCoinsButton"));
    EXPECT_TRUE(log.Contains("Click On Shop Item"));
    EXPECT_TRUE(log.Contains("Showing Rewarded Ad:Free Coins"));
    EXPECT_EQ(Coins(), 60);
}
