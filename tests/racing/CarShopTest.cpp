// The car shop on the real scene: buying with coins, selecting an owned car, reopening the
// window, and the chosen car after a restart of the game.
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
    bool Owned(Framework::ShopAvatar& entry) {
        return entry.useRoot->activeSelf() && !entry.buyRoot->activeSelf();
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

TEST_F(CarShopTest, BuyingNeedsThePriceAndDoesNotSelectTheCar) {
    StartGame();
    OpenShop();
    Framework::ShopAvatar& coupe = Entry("Car_Coupe");
    ASSERT_FALSE(Owned(coupe));
    EXPECT_EQ(coupe.priceText->text, "300");
    EXPECT_EQ(ModelTint(coupe), Engine::Vector4(0, 0, 0, 1));
    EXPECT_EQ(ModelTint(Entry("Car_Sedan")), Engine::Vector4(1, 1, 1, 1));

    store.SetInt("CoinCount", 299);  // one coin less: nothing happens
    Engine::ConsoleCapture log;
    coupe.UseAvatarOnClick();
    EXPECT_TRUE(log.Contains("Should Buy Avatar"));
    EXPECT_EQ(Coins(), 299);
    EXPECT_FALSE(Owned(coupe));

    store.SetInt("CoinCount", 300);  // exactly the price
    coupe.UseAvatarOnClick();
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Owned(coupe));
    EXPECT_EQ(ModelTint(coupe), Engine::Vector4(1, 1, 1, 1));
    EXPECT_EQ(ActiveCar(), "Car_Sedan");  // bought, not chosen
    EXPECT_TRUE(shop().object().activeSelf());
}

TEST_F(CarShopTest, ChoosingAnOwnedCarReturnsToTheMenuAndLastsAcrossRestarts) {
    store.SetInt("CoinCount", 1000);
    StartGame();
    OpenShop();
    Framework::ShopAvatar& coupe = Entry("Car_Coupe");
    coupe.UseAvatarOnClick();  // buy
    coupe.UseAvatarOnClick();  // choose
    game->RunSeconds(2.0f);
    EXPECT_EQ(ActiveCar(), "Car_Coupe");
    Framework::MainMenu& menu = *game->parts().mainMenu;
    EXPECT_TRUE(menu.object().activeSelf());
    EXPECT_FALSE(shop().object().activeSelf());
    game->scene().Tick(Racing::Game::kFrameTime);  // the old model is destroyed at the end of a frame
    ASSERT_EQ(menu.avatarRoot->ChildCount(), 1);
    EXPECT_EQ(menu.avatarRoot->GetChild(0)->name(), "CarVisual_Coupe(Clone)");

    // Reopening keeps the entries and scrolls to the chosen car.
    const int entries = shop().avatarsRoot->ChildCount();
    OpenShop();
    EXPECT_EQ(shop().avatarsRoot->ChildCount(), entries);
    EXPECT_TRUE(Owned(Entry("Car_Coupe")));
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
