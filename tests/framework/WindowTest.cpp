/*
 * Opens and closes animated windows on simulated time and checks how their elements look, which
 * triggers were set and in what order the hooks ran. The fixture builds inactive windows that
 * share one configuration and one journal; a test begins the scene, opens or closes a window and
 * runs time forward in fixed frames. Elements enter one delay apart from the first to the last,
 * whose tween raises the end event. They leave in the opposite order, so that element 0 completes
 * the close.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "services/Services.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "windows/AnimatedWindow.h"

using namespace Framework;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The delay is 5 frames long and the move time 15, so the expected moments fall on frame borders.
// Sums of such floats are not exact, which is why the tests look a frame or more to either side of
// a border.
constexpr float kDelay = 0.1f;
constexpr float kMoveTime = 0.3f;
constexpr float kFrame = 0.02f;
// Position, scale and alpha all differ from the usual 0, 1 and 1, so an element put back to those
// instead of to its designed look fails the comparison.
const Vector2 kDesignedPosition{10.0f, 20.0f};
const Vector3 kDesignedScale{1.5f, 1.5f, 1.0f};
constexpr float kDesignedAlpha = 0.8f;

// A window that notes its hooks, and its notifications, in one shared journal.
class JournalWindow : public Engine::ComponentOf<JournalWindow, AnimatedWindow> {
public:
    std::vector<std::string>* journal = nullptr;
    void Note(const std::string& what) {
        // The object's name goes in front because several windows write to the same journal.
        // Without a journal the note is dropped.
        if (journal) journal->push_back(object().name() + "." + what);
    }
    void OnCloseComplete() override { Note("OnCloseComplete"); }
    void DoSpecificThingsAtOpen() override { Note("DoSpecificThingsAtOpen"); }
    void DoSpecificThingsAtClose() override { Note("DoSpecificThingsAtClose"); }
    void Refresh() override { Note("Refresh"); }
};

// How an element looks: where it is, how opaque, how large, and the triggers set so far.
struct Look {
    Vector2 position;
    float alpha;
    Vector3 scale;
    int startTriggers;
    int endTriggers;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        config.defaultDelayBetweenElements = kDelay;
        config.elementMovementTime = kMoveTime;
        config.ease = Engine::Ease::Linear;
        // Never active: it only carries the configuration here.
        Engine::SceneObject& holder = scene.CreateObject("Controller");
        holder.SetActive(false);
        activeConfig = &holder.AddComponent<ActiveGameConfig>();
        activeConfig->Change(&config);
    }

    // Makes one child element for each entry of types, in that order. They all get the same look,
    // components and trigger names whatever their type, so an effect that belongs to another type
    // would show up.
    JournalWindow& MakeWindow(const std::string& name, const std::vector<UIAnimType>& types) {
        // Built inactive, as windows are, so that the window is created by its first open with
        // the elements in place.
        Engine::SceneObject& object = scene.CreateObject(name);
        object.SetActive(false);
        object.AddComponent<Engine::RectTransform>();
        JournalWindow& window = object.AddComponent<JournalWindow>();
        window.journal = &journal;
        window.activeConfig = *activeConfig;
        for (std::size_t i = 0; i < types.size(); ++i) {
            Engine::SceneObject& element = scene.CreateObject(name + "Element" + std::to_string(i), &object);
            auto& rect = element.AddComponent<Engine::RectTransform>();
            rect.anchoredPosition = kDesignedPosition;
            element.AddComponent<Engine::Image>().color = {1.0f, 0.5f, 0.25f, kDesignedAlpha};
            element.AddComponent<Engine::Animator>();
            element.transform().SetLocalScale(kDesignedScale);
            AnimatableUIElement e;
            e.rectTransform = rect;
            e.animType = types[i];
            e.animatorStartTrigger = "In";
            e.animatorEndTrigger = "Out";
            window.animatableUIElements.push_back(e);
        }
        return window;
    }

    void Begin() {
        // May run once per scene. Tests that build windows in a loop ask HasBegun first, and their
        // later windows join a scene that is already running.
        scene.Begin();
        scene.Tick(kFrame);
    }
    void Run(float seconds) { scene.RunSeconds(seconds, kFrame); }

    static Look LookOf(const AnimatedWindow& window, std::size_t index) {
        // Needs an element that carries a RectTransform, an Image and an Animator, as those from
        // MakeWindow do, since the pointers are used without a check.
        const Engine::SceneObject& element = window.animatableUIElements[index].rectTransform->object();
        const auto* animator = element.GetComponent<Engine::Animator>();
        return {element.GetComponent<Engine::RectTransform>()->anchoredPosition,
                element.GetComponent<Engine::Image>()->color.w, element.transform().localScale(),
                animator->TriggerSetCount("In"), animator->TriggerSetCount("Out")};
    }

    Engine::Scene scene;
    Framework::GameConfig config;
    ActiveGameConfig* activeConfig = nullptr;
    std::vector<std::string> journal;
};

void ExpectLook(const Look& actual, const Look& expected, const std::string& where) {
    // Positions run up to about 1000, where neighbouring floats lie further apart than near 1, so
    // their tolerance is ten times that of alpha and scale.
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3f) << where;
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3f) << where;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-4f) << where;
    EXPECT_NEAR(actual.scale.x, expected.scale.x, 1e-4f) << where;
    EXPECT_NEAR(actual.scale.z, expected.scale.z, 1e-4f) << where;
    EXPECT_EQ(actual.startTriggers, expected.startTriggers) << where;
    EXPECT_EQ(actual.endTriggers, expected.endTriggers) << where;
}

struct ElementCase {
    const char* name;
    UIAnimType type;
    bool fade;
    Look start;  // right after OpenDialog
    Look rest;   // once the enter animation is over
    Look exit;   // once the close has completed
    // True where element 0 has no tween on the way out. A single element has no delay ahead of it
    // either, so the window is already inactive when CloseDialog returns.
    bool closeCompletesAtOnce;
};

// The screen is 540 x 960; the element is designed at (10, 20), alpha 0.8, scale 1.5.
const Vector2 P = kDesignedPosition;
const Vector3 S = kDesignedScale;
constexpr float A = kDesignedAlpha;
const Vector3 Zero{0.0f, 0.0f, 0.0f};
// Off-screen places lie one full screen away from the designed position: left 10 - 540 = -530,
// right 10 + 540 = 550, top 20 + 960 = 980, bottom 20 - 960 = -940. Sideways movers leave on the
// side opposite to the one they came from, while vertical movers go back the way they came. With
// fade switched off, a fading element behaves like one without movement.
const ElementCase kElementCases[] = {
    {"NoMovement", UIAnimType::NoMovement, true, {P, A, S, 0, 0}, {P, A, S, 0, 0}, {P, A, S, 0, 0}, true},
    {"FadeWithFade", UIAnimType::FadeAnim, true, {P, 0, S, 0, 0}, {P, A, S, 0, 0}, {P, 0, S, 0, 0}, false},
    {"FadeWithoutFade", UIAnimType::FadeAnim, false, {P, A, S, 0, 0}, {P, A, S, 0, 0}, {P, A, S, 0, 0}, true},
    {"FromLeft",
     UIAnimType::MoveFromLeftToMiddle,
     true,
     {{-530, 20}, A, S, 0, 0},
     {P, A, S, 0, 0},
     {{550, 20}, A, S, 0, 0},
     false},
    {"FromRight",
     UIAnimType::MoveFromRightToMiddle,
     true,
     {{550, 20}, A, S, 0, 0},
     {P, A, S, 0, 0},
     {{-530, 20}, A, S, 0, 0},
     false},
    {"FromTop",
     UIAnimType::MoveFromTopToMiddle,
     true,
     {{10, 980}, A, S, 0, 0},
     {P, A, S, 0, 0},
     {{10, 980}, A, S, 0, 0},
     false},
    {"FromBottom",
     UIAnimType::MoveFromBottomToMiddle,
     true,
     {{10, -940}, A, S, 0, 0},
     {P, A, S, 0, 0},
     {{10, -940}, A, S, 0, 0},
     false},
    {"ScaleUp", UIAnimType::ScaleUp, true, {P, A, Zero, 0, 0}, {P, A, S, 0, 0}, {P, A, Zero, 0, 0}, false},
    {"TriggerAtEnd",
     UIAnimType::ActivateAnimatorTriggerAtEnd,
     true,
     {P, A, S, 0, 0},
     {P, A, S, 0, 0},
     {P, A, S, 0, 1},
     true},
    {"TriggerAtStart",
     UIAnimType::ActivateAnimatorTriggerAtStart,
     true,
     {P, A, S, 1, 0},
     {P, A, S, 1, 0},
     {P, A, S, 1, 0},
     true},
    {"TriggerAtStartAndEnd",
     UIAnimType::ActivateAnimatorTriggerAtStartAndEnd,
     true,
     {P, A, S, 1, 0},
     {P, A, S, 1, 0},
     {P, A, S, 1, 1},
     true},
};

}  // namespace

TEST_F(WindowTest, EachElementTypeEntersRestsAndLeavesAsDesigned) {
    for (const ElementCase& c : kElementCases) {
        SCOPED_TRACE(c.name);
        JournalWindow& window = MakeWindow(c.name, {c.type});
        if (!scene.HasBegun()) Begin();
        window.SetFade(c.fade);
        window.OpenDialog();
        // Read before any frame has run: OpenDialog itself must put the element at its start, and
        // a single tick would already move it on.
        ExpectLook(LookOf(window, 0), c.start, "start");
        // The only element starts without a delay, so the move time and two spare frames are
        // enough for it to come to rest.
        Run(kMoveTime + 2 * kFrame);
        ExpectLook(LookOf(window, 0), c.rest, "rest");
        window.CloseDialog();
        EXPECT_EQ(window.object().activeSelf(), !c.closeCompletesAtOnce) << "right after the close request";
        Run(kMoveTime + 2 * kFrame);
        EXPECT_FALSE(window.object().activeSelf());
        ExpectLook(LookOf(window, 0), c.exit, "exit");
    }
}

TEST_F(WindowTest, OffScreenPositionsUseTheScreenSizeWhenTheWindowIsCreated) {
    // Has to come before the first open, which creates the window and fixes the places: left 10 -
    // 1000 = -990, right 10 + 1000 = 1010.
    scene.services().SetScreenSize(1000, 2000);
    JournalWindow& window =
        MakeWindow("W", {UIAnimType::MoveFromLeftToMiddle, UIAnimType::MoveFromTopToMiddle});
    Begin();
    window.OpenDialog();
    // Had the second open read this size again, the left place would become 10 - 10 = 0.
    scene.services().SetScreenSize(10, 10);  // later changes do not move the off-screen places
    window.CloseDialog();
    Run(1.0f);
    window.OpenDialog();
    EXPECT_EQ(window.animatableUIElements[0].anchoredPosOutScreenLeft, Vector2(-990, 20));
    EXPECT_EQ(window.animatableUIElements[0].anchoredPosOutScreenRight, Vector2(1010, 20));
    // For an element that comes from the top, the field with Left in its name holds the place
    // above the screen: 20 + 2000 = 2020.
    EXPECT_EQ(window.animatableUIElements[1].anchoredPosOutScreenLeft, Vector2(10, 2020));
}

TEST_F(WindowTest, ElementsStartOneDelayApartAndTheLastRaisesEnterAnimEnd) {
    JournalWindow& window = MakeWindow("W", {UIAnimType::ScaleUp, UIAnimType::ScaleUp, UIAnimType::ScaleUp});
    Begin();
    int ended = 0;
    window.OnEnterAnimEnd.AddListener([&] { ++ended; });
    window.OpenDialog();
    // The last element starts 2 delays in and its tween ends a move time later.
    Run(2 * kDelay + kMoveTime - 2 * kFrame);
    // The end is due at 0.2 + 0.3 = 0.5 s and this is about 0.46 s. Element 2 is still growing,
    // while element 0 was done at 0.3 s and has its full scale.
    EXPECT_EQ(ended, 0);
    EXPECT_LT(LookOf(window, 2).scale.x, S.x);
    EXPECT_FLOAT_EQ(LookOf(window, 0).scale.x, S.x);
    // Goes on to about 0.54 s, just past the end. The extra second after that shows that the event
    // is not raised again.
    Run(4 * kFrame);
    EXPECT_EQ(ended, 1);
    Run(1.0f);
    EXPECT_EQ(ended, 1);
}

TEST_F(WindowTest, EnterAnimEndNeedsATweenOnTheLastElement) {
    struct Case {
        const char* name;
        UIAnimType last;
        bool fade;
        bool animateOnOpen;
        int expected;
    };
    const Case cases[] = {
        {"moved", UIAnimType::MoveFromBottomToMiddle, true, true, 1},
        {"faded", UIAnimType::FadeAnim, true, true, 1},
        {"fade off", UIAnimType::FadeAnim, false, true, 0},
        {"no movement", UIAnimType::NoMovement, true, true, 0},
        {"trigger at end", UIAnimType::ActivateAnimatorTriggerAtEnd, true, true, 0},
        {"trigger at start", UIAnimType::ActivateAnimatorTriggerAtStart, true, true, 0},
        {"trigger at both", UIAnimType::ActivateAnimatorTriggerAtStartAndEnd, true, true, 0},
        {"not animated", UIAnimType::ScaleUp, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first element is a ScaleUp in all cases, so it has a tween whenever the open is
        // animated. The rows that expect 0 show that this tween does not raise the event in place
        // of the last element's.
        JournalWindow& window = MakeWindow(c.name, {UIAnimType::ScaleUp, c.last});
        if (!scene.HasBegun()) Begin();
        int ended = 0;
        window.OnEnterAnimEnd.AddListener([&] { ++ended; });
        window.SetFade(c.fade);
        window.animateOnOpen = c.animateOnOpen;
        window.OpenDialog();
        // Well past 0.1 + 0.3 = 0.4 s, when the second element's tween would end, so a count of 0
        // means that the event is not coming and not that it is late.
        Run(1.0f);
        EXPECT_EQ(ended, c.expected);
    }
}

TEST_F(WindowTest, AnUnanimatedOpenPutsElementsAtRestWithoutTriggers) {
    JournalWindow& window =
        MakeWindow("W", {UIAnimType::FadeAnim, UIAnimType::MoveFromRightToMiddle, UIAnimType::ScaleUp,
                         UIAnimType::ActivateAnimatorTriggerAtStart});
    Begin();
    // With fade on, an animated open would start the first element at alpha 0, so finding 0.8
    // below shows that the animation was skipped.
    window.SetFade(true);
    window.animateOnOpen = false;
    window.OpenDialog();
    // No time has run since the open: the elements that would otherwise start transparent, off
    // screen or at scale zero must have their designed look at once.
    for (std::size_t i = 0; i < 3; ++i)
        ExpectLook(LookOf(window, i), {P, A, S, 0, 0}, "element " + std::to_string(i));
    EXPECT_EQ(LookOf(window, 3).startTriggers, 0);
}

TEST_F(WindowTest, TheCloseCompletesWhenElementZeroIsDone) {
    struct Case {
        const char* name;
        UIAnimType first;
        bool fade;
        float completesAfter;  // seconds after the close request, three elements
    };
    // The close starts at the last of the three elements and reaches element 0 after 2 delays, at
    // 0.2 s. If that element has a tween, its 0.3 s come on top, which makes 0.5 s. If not, the
    // window closes at 0.2 s, although the tweens of the other two, begun at 0 and 0.1 s, would
    // run until 0.3 and 0.4 s.
    const Case cases[] = {
        {"element 0 moves", UIAnimType::MoveFromLeftToMiddle, true, 2 * kDelay + kMoveTime},
        {"element 0 fades", UIAnimType::FadeAnim, true, 2 * kDelay + kMoveTime},
        {"element 0 fade off", UIAnimType::FadeAnim, false, 2 * kDelay},
        {"element 0 still", UIAnimType::NoMovement, true, 2 * kDelay},
        {"element 0 trigger at end", UIAnimType::ActivateAnimatorTriggerAtEnd, true, 2 * kDelay},
        // Nothing plays out at the end for this type: the close completes once index 0 is reached
        // instead of never.
        {"element 0 trigger at start", UIAnimType::ActivateAnimatorTriggerAtStart, true, 2 * kDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalWindow& window = MakeWindow(c.name, {c.first, UIAnimType::ScaleUp, UIAnimType::ScaleUp});
        // Has no elements, so that all it adds to the journal is the note of its opening.
        JournalWindow& next = MakeWindow(std::string(c.name) + " next", {});
        if (!scene.HasBegun()) Begin();
        window.SetFade(c.fade);
        window.OpenDialog();
        Run(1.0f);
        window.SetNextDialogToBeOpen(&next);
        // Drops the notes from opening, so that the comparison below sees the close alone.
        journal.clear();
        window.CloseDialog();
        // Stops one frame before the expected moment; the three frames below then end two frames
        // after it, so closing too early and closing too late both fail.
        Run(c.completesAfter - kFrame);
        EXPECT_TRUE(window.object().activeSelf());
        EXPECT_FALSE(next.object().activeSelf());
        Run(3 * kFrame);
        EXPECT_FALSE(window.object().activeSelf());
        EXPECT_TRUE(next.object().activeSelf());
        // In an animated close the window's own close hook runs first, then the completion, and
        // the next window opens last.
        const std::vector<std::string> expected = {
            std::string(c.name) + ".DoSpecificThingsAtClose",
            std::string(c.name) + ".OnCloseComplete",
            std::string(c.name) + " next.DoSpecificThingsAtOpen",
        };
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(WindowTest, AWindowWithoutElementsClosesAtOnce) {
    JournalWindow& window = MakeWindow("Empty", {});
    JournalWindow& next = MakeWindow("Next", {});
    Begin();
    window.OpenDialog();
    window.SetNextDialogToBeOpen(&next);
    // There is no element 0 to wait for, so the close completes inside this call: without a frame
    // run, the window is inactive and the next one open.
    window.CloseDialog();
    EXPECT_FALSE(window.object().activeSelf());
    EXPECT_TRUE(next.object().activeSelf());
}

TEST_F(WindowTest, AnUnanimatedCloseOpensTheNextWindowBeforeItsOwnCloseHooks) {
    JournalWindow& window = MakeWindow("Menu", {UIAnimType::MoveFromLeftToMiddle});
    JournalWindow& next = MakeWindow("Settings", {UIAnimType::ScaleUp});
    JournalWindow& connected = MakeWindow("Shop", {});
    Begin();
    window.animateOnClose = false;
    window.refreshConnectedDialogs = true;
    // This window is never opened, yet it is refreshed when the other one closes.
    window.dialogsToBeRefreshedAfterClose = {&connected};
    // Writes to the same journal as the hooks, so that the place of the event among them can be
    // checked.
    window.OnWindowDisable.AddListener([&] { journal.push_back("Menu.OnWindowDisable"); });
    window.OpenDialog();
    window.SetNextDialogToBeOpen(&next);
    journal.clear();
    window.CloseDialog();
    // Completion comes first here and the window's own close hook nearly last, after the next
    // window has opened and the connected one is refreshed. In an animated close that hook comes
    // before both the completion and the next opening, so code in it must not count on the next
    // window still being closed.
    const std::vector<std::string> expected = {
        "Menu.OnCloseComplete", "Settings.DoSpecificThingsAtOpen",
        "Shop.Refresh",         "Menu.DoSpecificThingsAtClose",
        "Menu.OnWindowDisable",
    };
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(window.object().activeSelf());
    EXPECT_TRUE(next.object().activeSelf());
    // The next window stays set after use.
    EXPECT_EQ(window.nextDialogToBeOpenedWhenClosed.Get(), &next);
}

TEST_F(WindowTest, OpeningAnOpenWindowReplaysItsEnterAnimation) {
    JournalWindow& window = MakeWindow("W", {UIAnimType::MoveFromLeftToMiddle});
    Begin();
    window.OpenDialog();
    // Set so that the second open has something to clear: opening puts the close action back to
    // None, and an action chosen earlier does not outlive it.
    window.SetCloseAndopenAction(CloseActions::PlayCoreGame);
    // Lets the first enter animation finish, so that finding the element at -530 afterwards can
    // only come from the second open.
    Run(1.0f);
    journal.clear();
    window.OpenDialog();
    EXPECT_EQ(window.closeAction, CloseActions::None);
    EXPECT_EQ(LookOf(window, 0).position, Vector2(-530, 20));
    // The open hook is the sole note, so opening again does not pass through the close hooks
    // first.
    EXPECT_EQ(journal, std::vector<std::string>{"W.DoSpecificThingsAtOpen"});
    Run(1.0f);
    EXPECT_EQ(LookOf(window, 0).position, P);
}
