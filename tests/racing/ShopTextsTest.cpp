// What the car shop tells the player, on the real scene: each car's name, the coin balance, the
// car in use, and the answer to a press on a car the balance cannot pay for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"
#include "windows/AvatarSelectScreen.h"

namespace {

class ShopTextsTest : public ::testing::Test {
protected:
    ShopTextsTest() {
        Engine::Console::SetStderrEnabled(false);
        game = std::make_unique<Racing::Game>(store);
        EXPECT_TRUE(game->Start());
        game->RunSeconds(1.5f);
    }
    ~ShopTextsTest() override { Engine::Console::SetStderrEnabled(true); }

    Framework::AvatarSelectScreen& shop() { return *game->parts().avatarSelect; }
    void OpenShop() {
        ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed("CarsButton"));
        game->RunSeconds(2.0f);
        ASSERT_TRUE(shop().object().activeSelf());
    }
    Framework::ShopAvatar& Entry(const std::string& car) {
        return *shop().avatarsRoot->FindChild(car)->GetComponent<Framework::ShopAvatar>();
    }
    bool InUse(const std::string& car) { return Entry(car).inUseMark->activeSelf(); }
    std::string Balance() {
        return shop()
            .object()
            .FindChild("CoinBalance")
            ->FindChild("BalanceText")
            ->GetComponent<Engine::Text>()
            ->text;
    }

    Engine::MemoryStore store;
    std::unique_ptr<Racing::Game> game;
};

}  // namespace

TEST_F(ShopTextsTest, EntriesNameTheirCarsAndMarkTheOneInUse) {
    OpenShop();
    const std::pair<const char*, const char*> cars[] = {{"Car_Sedan", "Sedan"},
                                                        {"Car_Coupe", "Coupe"},
                                                        {"Car_Pickup", "Pickup"},
                                                        {"Car_Sports", "Sports car"}};
    for (const auto& [entry, name] : cars) EXPECT_EQ(Entry(entry).nameText->text, name);
    EXPECT_TRUE(InUse("Car_Sedan"));
    EXPECT_FALSE(InUse("Car_Coupe"));

    // Bought and driven, the coupe is the car in use at the next open.
    store.SetInt("CoinCount", 300);
    Entry("Car_Coupe").UseAvatarOnClick();
    shop().ConfirmBuyOnClick();
    Entry("Car_Coupe").UseAvatarOnClick();
    game->RunSeconds(2.0f);
    OpenShop();
    EXPECT_TRUE(InUse("Car_Coupe"));
    EXPECT_FALSE(InUse("Car_Sedan"));
}

TEST_F(ShopTextsTest, ThePressOnACarTooDearSaysWhatIsMissingAndOffersFreeCoins) {
    store.SetInt("CoinCount", 120);
    OpenShop();
    game->RunSeconds(0.1f);
    EXPECT_EQ(Balance(), "120");
    Framework::ShopAvatar& coupe = Entry("Car_Coupe");  // 300 coins
    EXPECT_FALSE(coupe.shortfallRoot->activeSelf());

    Engine::ConsoleCapture log;
    coupe.UseAvatarOnClick();
    EXPECT_TRUE(log.Contains("Should Buy Avatar"));
    ASSERT_TRUE(coupe.shortfallRoot->activeSelf());
    EXPECT_EQ(coupe.shortfallText->text, "180 more coins");
    EXPECT_NE(coupe.shortfallRoot->FindChild("EntryFreeCoinsButton"), nullptr) << "the free-coins offer";
    EXPECT_EQ(store.GetInt("CoinCount"), 120) << "nothing is bought";
    game->RunSeconds(Framework::ShopAvatar::kShortfallSeconds + 0.2f);
    EXPECT_FALSE(coupe.shortfallRoot->activeSelf()) << "the answer goes away by itself";

    // Coins from anywhere show at once; with enough the press asks to buy and the answer is gone.
    coupe.UseAvatarOnClick();
    store.SetInt("CoinCount", 450);
    game->RunSeconds(0.1f);
    EXPECT_EQ(Balance(), "450");
    coupe.UseAvatarOnClick();
    shop().ConfirmBuyOnClick();
    EXPECT_FALSE(coupe.shortfallRoot->activeSelf());
    game->RunSeconds(0.1f);
    EXPECT_EQ(Balance(), "150");
}
