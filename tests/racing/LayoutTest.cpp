// Every screen fits every window: at phone sizes from small to large and in a landscape window,
// each shown button and text lies inside the window and no two buttons of one window overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "store/MemoryStore.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectMask.h"
#include "ui/Text.h"

namespace {

struct Size {
    int width, height;
};
// The four portrait sizes share the 9:16 shape and differ in scale; 1280x720 is the one that
// changes the shape.
const Size kSizes[] = {{360, 640}, {540, 960}, {720, 1280}, {1080, 1920}, {1280, 720}};

// The window an element belongs to: its ancestor right under a root canvas.
const Engine::SceneObject* WindowOf(const Engine::SceneObject& object) {
    // The climb stops at the object whose parent is a root: for canvas > window > panel > button
    // it gives the window. A root object gives itself.
    const Engine::SceneObject* at = &object;
    while (at->Parent() && at->Parent()->Parent()) at = at->Parent();
    return at;
}

// Under a mask (a scroll list's viewport), where entries may be scrolled partly out of view.
bool Masked(const Engine::SceneObject& object) {
    // The search starts at the parent, so an object that carries the mask itself does not count as
    // masked by it.
    for (const Engine::SceneObject* at = object.Parent(); at; at = at->Parent())
        if (at->GetComponent<Engine::RectMask>()) return true;
    return false;
}

bool IsAncestor(const Engine::SceneObject& a, const Engine::SceneObject& b) {
    // An object is not its own ancestor, as the climb starts above b.
    for (const Engine::SceneObject* at = b.Parent(); at; at = at->Parent())
        if (at == &a) return true;
    return false;
}

// The shown buttons and texts of the screen as it stands, checked against the window.
void ExpectTheScreenFits(Engine::Scene& scene, Size size, const std::string& screen) {
    std::vector<Engine::UIElement> elements;
    scene.eventSystem().CollectElements(elements);
    const Engine::Rect window{{0.0f, 0.0f},
                              {static_cast<float>(size.width), static_cast<float>(size.height)}};
    auto inside = [](const Engine::Rect& inner, const Engine::Rect& outer) {
        // Half a unit is allowed for rounding: in a window 360 wide, a right edge at 360.4 fits
        // and one at 360.6 does not.
        const float slack = 0.5f;
        return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
               inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
    };
    std::vector<const Engine::UIElement*> buttons;
    int shown = 0;
    for (const Engine::UIElement& e : elements) {
        const auto* button = e.object->GetComponent<Engine::Button>();
        const auto* text = e.object->GetComponent<Engine::Text>();
        // A button that cannot be pressed is not measured as a button, but a shown text on the
        // same object still is.
        const bool isButton = button && button->IsInteractable();
        if (!isButton && !(text && text->IsActiveAndEnabled() && !text->text.empty())) continue;
        // Entries of a scroll list may lie partly outside its viewport; the viewport must fit.
        const bool masked = Masked(*e.object);
        const Engine::Rect& r = masked && !inside(e.screenRect, e.clipRect) ? e.clipRect : e.screenRect;
        EXPECT_TRUE(inside(r, window))
            << screen << " at " << size.width << "x" << size.height << ": " << e.object->name() << " from ("
            << r.min.x << ", " << r.min.y << ") to (" << r.max.x << ", " << r.max.y << ")";
        // An entry cut off by its viewport is left out of the overlap check, since its full
        // rectangle reaches past the part that is seen and could cross a button outside the list.
        if (isButton && (!masked || inside(e.screenRect, e.clipRect))) buttons.push_back(&e);
        ++shown;
    }
    // Without this, a screen that shows nothing would pass, as there would be nothing to measure.
    EXPECT_GT(shown, 0) << screen;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Engine::SceneObject& a = *buttons[i]->object;
            const Engine::SceneObject& b = *buttons[j]->object;
            // Different windows may lie over each other, and a button may sit inside another one;
            // neither counts as an overlap.
            if (WindowOf(a) != WindowOf(b) || IsAncestor(a, b) || IsAncestor(b, a)) continue;
            const Engine::Rect overlap = buttons[i]->screenRect.Intersect(buttons[j]->screenRect);
            // Both sides must exceed half a unit, so buttons that share an edge, or cross by a
            // strip of 200 by 0.4, pass.
            EXPECT_FALSE(overlap.width() > 0.5f && overlap.height() > 0.5f)
                << screen << " at " << size.width << "x" << size.height << ": " << a.name() << " overlaps "
                << b.name();
        }
}

struct Step {
    std::string screen;
    std::function<void(Racing::Game&)> reach;  // from the previous screen
};

void Click(Racing::Game& game, const char* button) {
    // The click goes through the event system by the button's name; the time after it lets the
    // next window come in before it is measured.
    EXPECT_TRUE(game.scene().eventSystem().ClickButtonNamed(button)) << button;
    game.RunSeconds(1.5f);
}

void Key(Racing::Game& game, const char* key) {
    game.scene().input().KeyDown(key);
    // The key is held for a moment so that the game runs with it down before it is released.
    game.RunSeconds(0.1f);
    game.scene().input().KeyUp(key);
    game.RunSeconds(1.5f);
}

}  // namespace

TEST(Layout, EveryScreenFitsEveryWindowSize) {
    // The steps form one walk: each starts on the screen the previous one left open, so adding,
    // removing or moving a step means changing how its neighbour gets there.
    const std::vector<Step> tour = {
        {"MainMenu", [](Racing::Game& g) { g.RunSeconds(1.5f); }},
        {"SettingsScreen", [](Racing::Game& g) { Click(g, "SettingsButton"); }},
        {"ControlsScreen", [](Racing::Game& g) { Click(g, "ControlsButton"); }},
        {"GiftScreen",
         [](Racing::Game& g) {
             // Controls was opened from Settings, so both are left in turn before the main menu's
             // gift button is clicked.
             Click(g, "ControlsBackButton"), Click(g, "SettingsBackButton"), Click(g, "GiftButton");
         }},
        {"SupportScreen", [](Racing::Game& g) { Click(g, "GiftCloseButton"), Click(g, "SupportButton"); }},
        {"LeaderboardScreen",
         [](Racing::Game& g) { Click(g, "SupportBackButton"), Click(g, "LeaderboardButton"); }},
        {"EnterNamePopup", [](Racing::Game& g) { Click(g, "EnterNameButton"); }},
        {"AvatarSelectScreen",
         [](Racing::Game& g) {
             Click(g, "EnterNameCloseButton"), Click(g, "LeaderboardBackButton"), Click(g, "CarsButton");
         }},
        {"QuitPopup", [](Racing::Game& g) { Click(g, "AvatarSelectBackButton"), Key(g, "escape"); }},
        {"CoreGameScreen", [](Racing::Game& g) { Click(g, "QuitStayButton"), Click(g, "PlayButton"); }},
        {"PauseScreen", [](Racing::Game& g) { Key(g, "escape"); }},
        {"FailScreen",
         [](Racing::Game& g) {
             Click(g, "PauseContinueButton");
             // The failure is called directly, so the step does not depend on traffic; the longer
             // run time covers the crash before the window opens.
             g.parts().racing.coreGame->PlayerFailed();
             g.RunSeconds(2.5f);
         }},
    };
    Engine::Console::SetStderrEnabled(false);
    for (const Size size : kSizes) {
        // Each size starts with a new store, so nothing saved at one size reaches the next. The
        // store is declared before the game and therefore outlives it.
        Engine::MemoryStore store;
        Racing::Game game(store);
        // The size goes to both the services and the canvas before Start, so the game starts up at
        // the size it is measured at.
        game.scene().services().SetScreenSize(size.width, size.height);
        Engine::Canvas::SetScreenSize(game.scene(),
                                      {static_cast<float>(size.width), static_cast<float>(size.height)});
        ASSERT_TRUE(game.Start());
        for (const Step& step : tour) {
            step.reach(game);
            SCOPED_TRACE(step.screen);
            // The screen must exist before it is measured; otherwise a step that failed to move on
            // would measure the previous screen and could pass.
            ASSERT_NE(game.scene().Find(step.screen), nullptr)
                << "not shown at " << size.width << "x" << size.height;
            ExpectTheScreenFits(game.scene(), size, step.screen);
        }
    }
    Engine::Console::SetStderrEnabled(true);
}
