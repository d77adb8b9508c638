// The support window on the real scene: rating, sharing and the social pages.
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "store/MemoryStore.h"
#include "ui/EventSystem.h"
#include "ui/LayoutGroup.h"
#include "windows/MainMenu.h"
#include "windows/SupportScreen.h"

namespace {

// A plain struct instead of a fixture, because the platform differs from case to case and has to
// be set before Start. The constructor drives the menu to the open support window. The store is
// declared before the game that refers to it, so it is destroyed after it.
struct SupportRig {
    explicit SupportRig(Engine::PlatformKind platform) : game(store) {
        Engine::Console::SetStderrEnabled(false);
        game.scene().services().platform = platform;
        EXPECT_TRUE(game.Start());
        game.RunSeconds(1.5f);
        EXPECT_TRUE(game.scene().eventSystem().ClickButtonNamed("SupportButton"));
        // Lets the window play in before a test presses its buttons.
        game.RunSeconds(2.0f);
    }
    ~SupportRig() { Engine::Console::SetStderrEnabled(true); }
    Framework::SupportScreen& support() { return *game.parts().support; }
    Engine::Services& services() { return game.scene().services(); }

    Engine::MemoryStore store;
    Racing::Game game;
};

}  // namespace

TEST(SupportScreen, RateAndShareUseTheStoreAddressOfThePlatform) {
    struct Case {
        Engine::PlatformKind platform;
        const char* address;
    };
    // Each platform gets a new store and game, so an address left from the case before cannot
    // satisfy a check.
    for (const Case c : {Case{Engine::PlatformKind::Desktop, "https://example.com/racer"},
                         Case{Engine::PlatformKind::Android, "https://example.com/racer/play-store"},
                         Case{Engine::PlatformKind::IPhone, "https://example.com/racer/app-store"}}) {
        SupportRig rig(c.platform);
        ASSERT_TRUE(rig.support().object().activeSelf());
        ASSERT_TRUE(rig.game.scene().eventSystem().ClickButtonNamed("RateButton"));
        EXPECT_EQ(rig.services().LastOpenedUrl(), c.address);
        ASSERT_TRUE(rig.game.scene().eventSystem().ClickButtonNamed("ShareButton"));
        // Asserted before the value is dereferenced in the next checks.
        ASSERT_TRUE(rig.services().LastShared().has_value());
        EXPECT_EQ(rig.services().LastShared()->subject,
                  "Hey there! I think you might want to play this game.");
        // The shared text is the subject, a space, a line break and the address; the space before
        // the break is part of what is compared.
        EXPECT_EQ(rig.services().LastShared()->text,
                  std::string("Hey there! I think you might want to play this game. \n") + c.address);
    }
}

TEST(SupportScreen, SocialPagesOpenAndTheRowLayoutIsSwitchedOffOnce) {
    SupportRig rig(Engine::PlatformKind::Desktop);
    // The last opened address is compared after each press, so a button that opened nothing would
    // still show its predecessor's page and fail.
    for (const auto& [button, address] : {std::pair{"FacebookButton", "https://example.com/racer/facebook"},
                                          std::pair{"TwitterButton", "https://example.com/racer/twitter"},
                                          std::pair{"InstagramButton", "https://example.com/racer/instagram"},
                                          std::pair{"YoutubeButton", "https://example.com/racer/youtube"}}) {
        ASSERT_TRUE(rig.game.scene().eventSystem().ClickButtonNamed(button)) << button;
        EXPECT_EQ(rig.services().LastOpenedUrl(), address);
    }
    auto* row = rig.support().object().GetComponentInChildren<Engine::HorizontalLayoutGroup>(true);
    ASSERT_NE(row, nullptr);
    // The row's layout group must be found and be disabled by now, after the window has been
    // opened and used.
    EXPECT_FALSE(row->enabled());

    // Going back is animated, so both windows are checked two seconds later: the support window is
    // off and the menu is on again.
    ASSERT_TRUE(rig.game.scene().eventSystem().ClickButtonNamed("SupportBackButton"));
    rig.game.RunSeconds(2.0f);
    EXPECT_FALSE(rig.support().object().activeSelf());
    EXPECT_TRUE(rig.game.parts().mainMenu->object().activeSelf());
}
