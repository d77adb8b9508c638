/*
 * Tests how the scene's event system picks the element under a point and turns presses and
 * releases into clicks. The tests build canvases and boxes in code, call Begin, then query HitTest
 * through NameAt or drive the pointer with Click, Press and Release. Results are read from click
 * counters and from journals that record the order of handler calls. Scripted clicks, callbacks
 * that destroy or hide their own element, and clipping by a mask are covered too. Each test builds
 * its own Scene, but steps within a test build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/Input.h"
#include "support/UITestSupport.h"
#include "ui/EventSystem.h"
#include "ui/RectMask.h"
#include "ui/Text.h"

using namespace Engine;
using namespace UITest;

namespace {

// A pointer handler whose reactions the test supplies.
class Hook : public ComponentOf<Hook>, public PointerHandler {
public:
    // Any of these may stay unset. The overrides test them first, because calling an empty
    // std::function throws.
    std::function<void()> down, up, click;
    void OnPointerDown(const PointerEvent&) override {
        if (down) down();
    }
    void OnPointerUp(const PointerEvent&) override {
        if (up) up();
    }
    void OnPointerClick(const PointerEvent&) override {
        if (click) click();
    }
};

// Gives the name of the object hit at p, or an empty string on a miss, so a table can expect ""
// for empty space. The const_cast lets callers pass a const Scene while HitTest is reached through
// a non-const one.
std::string NameAt(const Scene& scene, Vector2 p) {
    SceneObject* hit = const_cast<Scene&>(scene).eventSystem().HitTest(p);
    return hit ? hit->name() : "";
}

}  // namespace

TEST(UIEventSystem, HitTestFindsTheTopMostRaycastTarget) {
    Scene scene;
    // Created first but sorted above the others.
    SceneObject& high = MakeCanvas(scene, "High", {800, 600}, 1.0f, 1).object();
    Canvas& low = MakeCanvas(scene, "Low");
    SceneObject& later = MakeCanvas(scene, "Later").object();  // same order as Low, later in the scene

    ImageBox(high, "high", {100, 100}, {100, 100});
    SceneObject& root = low.object();
    ImageBox(root, "lowCorner", {100, 100}, {100, 100});
    ImageBox(root, "a", {300, 300}, {100, 100});                   // 250..350
    SceneObject& b = ImageBox(root, "b", {340, 300}, {100, 100});  // 290..390, above a
    ImageBox(b, "bChild", {90, 50}, {20, 20});                     // 370..390 by 290..310, above b
    ImageBox(root, "c", {500, 300}, {100, 100});
    // Lies exactly over c and comes later, so it would win at (500, 300) if it were a raycast
    // target. The test expects c there.
    ImageBox(root, "ghost", {500, 300}, {100, 100}).GetComponent<Image>()->raycastTarget = false;
    ImageBox(root, "d", {700, 300}, {100, 100});
    // Covers d completely, but an inactive object must not take the hit, so (700, 300) still gives
    // d.
    ImageBox(root, "hidden", {700, 300}, {100, 100}).SetActive(false);
    ImageBox(root, "under", {500, 500}, {100, 100});
    ImageBox(later, "later", {500, 500}, {100, 100});
    Box(root, "label", {300, 300}, {60, 60}).AddComponent<Text>();  // labels let the pointer through
    scene.Begin();

    struct Case {
        Vector2 point;
        const char* expected;
    };
    // At (320, 300) both a (250..350) and b (290..390) contain the point, and the later sibling b
    // wins. At (385, 340) the point is inside b but above bChild, which ends at y 310, so the
    // parent is hit.
    const Case cases[] = {
        {{100, 100}, "high"},   {{270, 300}, "a"},     {{320, 300}, "b"},
        {{380, 300}, "bChild"}, {{385, 340}, "b"},     {{500, 300}, "c"},
        {{700, 300}, "d"},      {{500, 500}, "later"}, {{10, 590}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameAt(scene, c.point), c.expected) << c.point.x << ", " << c.point.y;

    // Sort order is changed after Begin and must count at the next hit test. With 2, Low now beats
    // High's 1 and also Later, which won the tie at (500, 500) before.
    low.sortOrder = 2;
    EXPECT_EQ(NameAt(scene, {100, 100}), "lowCorner");
    EXPECT_EQ(NameAt(scene, {500, 500}), "under");
    // Switching off the canvas object takes all its children out of hit testing, so High is
    // reached again at (100, 100).
    root.SetActive(false);
    EXPECT_EQ(NameAt(scene, {100, 100}), "high");
}

TEST(UIEventSystem, NonInteractableButtonBlocksWhatIsBelow) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    CountedButton under, cover;
    AddCountedButton(Box(canvas, "Under", {400, 300}, {200, 200}), under);
    AddCountedButton(Box(canvas, "Cover", {400, 300}, {100, 100}), cover);
    cover.button->interactable = false;
    scene.Begin();

    Click(scene, {400, 300});
    EXPECT_EQ(NameAt(scene, {400, 300}), "Cover");
    // Zero for the sum shows both halves of the rule: the disabled button does not fire, and the
    // click does not fall through to the one below.
    EXPECT_EQ(under.clicks + cover.clicks, 0);
    // Under spans x 300..500 and Cover only 350..450, so 480 touches Under alone.
    Click(scene, {480, 300});  // beside the cover
    EXPECT_EQ(under.clicks, 1);

    cover.button->interactable = true;
    Click(scene, {400, 300});
    EXPECT_EQ(cover.clicks, 1);
    // Still 1 from the click beside the cover; the click on the enabled cover must not add to it.
    EXPECT_EQ(under.clicks, 1);
}

TEST(UIEventSystem, ClickNeedsDownAndUpOnTheSameElement) {
    const Vector2 onA{200, 300}, onLabel{180, 300}, onB{400, 300}, empty{700, 500};
    struct Case {
        const char* what;
        Vector2 down, up;
        int clicksA, clicksB;
        // A gets its Up wherever the pointer is released, since it took the press. Click follows
        // only when the release is on A as well.
        std::vector<std::string> journalA;
    };
    const std::vector<Case> cases = {
        {"down and up on A", onA, onA, 1, 0, {"A:Down", "A:Up", "A:Click"}},
        {"down on A, up on B", onA, onB, 0, 0, {"A:Down", "A:Up"}},
        {"down on A, up on nothing", onA, empty, 0, 0, {"A:Down", "A:Up"}},
        {"down on nothing, up on A", empty, onA, 0, 0, {}},
        {"down on A's label, up on A", onLabel, onA, 1, 0, {"A:Down", "A:Up", "A:Click"}},
    };
    for (const bool sameFrame : {false, true}) {
        for (const Case& c : cases) {
            // Declared before the scene, so it is destroyed after the component that holds its
            // address.
            std::vector<std::string> journal;
            Scene scene;
            SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
            SceneObject& a = Box(canvas, "A", onA, {100, 100});
            CountedButton buttonA, buttonB;
            AddCountedButton(a, buttonA);
            a.AddComponent<PointerJournal>().journal = &journal;
            // The label is made a raycast target so that it takes the hit itself. Its press must
            // then reach A, the parent that has the handlers. It spans x 160..200, so onLabel at
            // 180 is inside it.
            Box(a, "Label", {30, 50}, {40, 20}).AddComponent<Text>().raycastTarget = true;
            AddCountedButton(Box(canvas, "B", onB, {100, 100}), buttonB);
            scene.Begin();

            if (sameFrame) {
                // Both events are queued before a single Tick, so neither may be lost or overwrite
                // the other when they arrive in one frame.
                scene.input().PointerDown(c.down);
                scene.input().PointerUp(c.up);
                scene.Tick(0.02f);
            } else {
                Press(scene, c.down);
                Release(scene, c.up);
            }
            const std::string what = std::string(c.what) + (sameFrame ? " (one frame)" : "");
            EXPECT_EQ(buttonA.clicks, c.clicksA) << what;
            EXPECT_EQ(buttonB.clicks, c.clicksB) << what;
            EXPECT_EQ(journal, c.journalA) << what;
            // The pressed object must be cleared after every release, including those that gave no
            // click.
            EXPECT_EQ(scene.eventSystem().PressedObject(), nullptr) << what;
        }
    }
}

TEST(UIEventSystem, ScriptedClicksActLikeThePointer) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& window = scene.CreateObject("Window", &canvas);
    CountedButton play, shop, hidden, locked;
    SceneObject& playObject = Box(window, "Play", {100, 100}, {50, 50});
    AddCountedButton(playObject, play);
    playObject.AddComponent<PointerJournal>().journal = &journal;
    AddCountedButton(Box(window, "Shop", {200, 100}, {50, 50}), shop);
    AddCountedButton(Box(window, "Hidden", {300, 100}, {50, 50}), hidden);
    hidden.button->object().SetActive(false);
    AddCountedButton(Box(window, "Locked", {400, 100}, {50, 50}), locked);
    locked.button->interactable = false;
    scene.Begin();

    // A scripted click sends Down, Up and Click to the other handlers on the object too, not just
    // to the button's listeners.
    play.button->Click();
    EXPECT_EQ(play.clicks, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:Down", "Play:Up", "Play:Click"}));
    locked.button->Click();
    EXPECT_EQ(locked.clicks, 0);

    std::vector<Button*> buttons;
    scene.eventSystem().FindButtons(buttons);
    // Hidden is inactive and Locked is not interactable, so both are left out. The rest come in
    // the order they were created.
    EXPECT_EQ(buttons, (std::vector<Button*>{play.button, shop.button}));

    EXPECT_TRUE(scene.eventSystem().ClickButtonNamed("Shop"));
    EXPECT_EQ(shop.clicks, 1);
    // Three reasons to fail: an inactive button, a non-interactable one, and a name that no button
    // has.
    for (const char* name : {"Hidden", "Locked", "Nothing"})
        EXPECT_FALSE(scene.eventSystem().ClickButtonNamed(name));
    // Shop's own active flag is untouched; an inactive parent is enough to make it unclickable.
    window.SetActive(false);
    EXPECT_FALSE(scene.eventSystem().ClickButtonNamed("Shop"));
    EXPECT_EQ(hidden.clicks + locked.clicks, 0);
    EXPECT_EQ(shop.clicks, 1);
}

TEST(UIEventSystem, CallbacksMayDestroyAndDeactivateTheirElement) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& window = scene.CreateObject("Window", &canvas);

    // A close button that destroys its own object; a handler after it on the same object.
    SceneObject& close = Box(window, "Close", {100, 100}, {50, 50});
    // The listener runs in the middle of click dispatch. The journal is added after the button, so
    // it would record a Click if dispatch went on past the destroy.
    close.AddComponent<Button>().onClick.AddListener([&] { scene.Destroy(close); });
    close.AddComponent<PointerJournal>().journal = &journal;
    // A button that hides its window when pressed.
    SceneObject& hide = Box(window, "Hide", {200, 100}, {50, 50});
    CountedButton hideButton;
    AddCountedButton(hide, hideButton);
    // The window goes inactive between press and release, so the release must not complete a
    // click. This also hides Close, which is why Close is exercised first.
    hide.AddComponent<Hook>().down = [&] { window.SetActive(false); };
    // An element that destroys itself when pressed, released frames later.
    SceneObject& bomb = Box(canvas, "Bomb", {300, 100}, {50, 50});
    CountedButton bombButton;
    AddCountedButton(bomb, bombButton);
    bomb.AddComponent<Hook>().down = [&] { scene.Destroy(bomb); };
    scene.Begin();

    Click(scene, {100, 100});
    EXPECT_EQ(journal, (std::vector<std::string>{"Close:Down", "Close:Up"}));  // no click after the destroy
    EXPECT_EQ(window.FindChild("Close"), nullptr);
    Click(scene, {100, 100});  // where it was: nothing there now

    Click(scene, {200, 100});
    EXPECT_FALSE(window.activeSelf());
    EXPECT_EQ(hideButton.clicks, 0);

    Press(scene, {300, 100});
    scene.RunFrames(3, 0.02f);  // destroyed at the end of the press frame
    // The pressed element is gone by now, so the release has to cope with a target that no longer
    // exists.
    Release(scene, {300, 100});
    EXPECT_EQ(bombButton.clicks, 0);
    EXPECT_EQ(canvas.FindChild("Bomb"), nullptr);
}

TEST(UIEventSystem, MasksClipHits) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& viewport = ImageBox(canvas, "Viewport", {400, 300}, {200, 200});  // 300..500 by 200..400
    RectMask& mask = viewport.AddComponent<RectMask>();
    ImageBox(viewport, "Inside", {100, 100}, {50, 50});   // centre (400, 300)
    ImageBox(viewport, "Outside", {300, 100}, {50, 50});  // centre (600, 300)
    // Child positions count from the viewport's corner at (300, 200), so {200, 100} puts the
    // centre at (500, 300), on the mask's right edge.
    ImageBox(viewport, "Across", {200, 100}, {50, 50});   // 475..525: half inside
    scene.Begin();

    EXPECT_EQ(NameAt(scene, {400, 300}), "Inside");
    EXPECT_EQ(NameAt(scene, {600, 300}), "");
    EXPECT_EQ(NameAt(scene, {490, 300}), "Across");
    // Inside Across (475..525) but past the mask's edge at 500, so the clipped half gives no hit.
    EXPECT_EQ(NameAt(scene, {510, 300}), "");
    // Disabling the component is enough to lift the clipping; the same point gave no hit before.
    mask.SetEnabled(false);
    EXPECT_EQ(NameAt(scene, {600, 300}), "Outside");

    std::vector<UIElement> elements;
    scene.eventSystem().CollectElements(elements);
    // An ASSERT, because the lines below index up to 4 and must not run on a shorter list.
    ASSERT_EQ(elements.size(), 5u);  // the canvas, then the viewport, then its children in order
    EXPECT_EQ(elements[1].object, &viewport);
    EXPECT_EQ(elements[4].object->name(), "Across");
    EXPECT_EQ(elements[4].screenRect, (Rect{{475, 275}, {525, 325}}));
}
