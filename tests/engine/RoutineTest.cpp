/*
 * Drives coroutine routines, delayed calls and an event list, checking when each step runs and
 * what stops it. A routine or delayed call is started through a component, and time moves on only
 * when the test ticks the scene, so each expectation follows from the number of frames multiplied
 * by 0.02 seconds. The component notes its progress in a list and a counter, which the tests read
 * between ticks. The last test needs no scene, as an event list works alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Scene.h"

using namespace Engine;

namespace {
class Runner : public ComponentOf<Runner> {
public:
    std::vector<std::string> steps;
    int calls = 0;

    // Passes through three kinds of wait in turn. The entry pushed after each one shows how far
    // the routine has got.
    Routine Timed(float seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds{seconds};
        steps.push_back("after wait");
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await EndOfFrame{};
        steps.push_back("end of frame");
    }

    Routine SelfDeactivating() {
        co_await NextFrame{};
        object().SetActive(false);  // stops this very routine while it runs
        steps.push_back("still here");
        co_await NextFrame{};
        steps.push_back("never");
    }

    void Fire() { ++calls; }
};
}  // namespace

TEST(Routine, RunFirstStepAtOnceThenAfterWaits) {
    Scene scene;
    Runner& r = scene.CreateObject("r").AddComponent<Runner>();
    scene.Begin();
    r.StartRoutine(r.Timed(0.1f));
    // StartRoutine runs the body up to its first co_await before it returns.
    EXPECT_EQ(r.steps, std::vector<std::string>{"begin"});
    scene.RunFrames(4, 0.02f);  // t = 0.08
    EXPECT_EQ(r.steps.size(), 1u);
    scene.Tick(0.02f);  // t = 0.10
    EXPECT_EQ(r.steps.back(), "after wait");
    // One tick carries the last two steps: the routine resumes in this frame, then again at its
    // end, and finishes.
    scene.Tick(0.02f);
    const std::vector<std::string> expected = {"begin", "after wait", "next frame", "end of frame"};
    EXPECT_EQ(r.steps, expected);
    EXPECT_EQ(scene.routines().RunningCount(), 0);
}

TEST(Routine, StopWhenOwnerDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        Scene scene;
        SceneObject& o = scene.CreateObject("r");
        Runner& r = o.AddComponent<Runner>();
        scene.Begin();
        r.StartRoutine(r.Timed(0.05f));
        if (destroy) {
            scene.Destroy(o);
        } else {
            o.SetActive(false);
        }
        // Ten frames make 0.2 s, well past the 0.05 s wait, so a routine left running would show
        // up.
        scene.RunFrames(10, 0.02f);
        EXPECT_EQ(scene.routines().RunningCount(), 0);
        // Once destroyed, the component is gone after these frames, so r may be read only in the
        // other case.
        if (!destroy) {
            EXPECT_EQ(r.steps, std::vector<std::string>{"begin"});
            o.SetActive(true);
            scene.RunFrames(10, 0.02f);
            EXPECT_EQ(r.steps.size(), 1u);  // not resumed by reactivation
        }
    }
}

TEST(Routine, StoppingItselfMidStepIsSafe) {
    Scene scene;
    Runner& r = scene.CreateObject("r").AddComponent<Runner>();
    scene.Begin();
    r.StartRoutine(r.SelfDeactivating());
    scene.RunFrames(3, 0.02f);
    // Deactivation does not cut the running step short: it goes on to its next co_await and is not
    // resumed from there.
    EXPECT_EQ(r.steps, std::vector<std::string>{"still here"});
    EXPECT_EQ(scene.routines().RunningCount(), 0);
}

TEST(Routine, InactiveOwnerCannotStart) {
    Scene scene;
    SceneObject& o = scene.CreateObject("r");
    Runner& r = o.AddComponent<Runner>();
    scene.Begin();
    o.SetActive(false);
    // Calling Timed only creates the routine; its body has not begun, so a refused start leaves no
    // trace in steps.
    EXPECT_FALSE(r.StartRoutine(r.Timed(0.1f)));
    EXPECT_TRUE(r.steps.empty());
}

TEST(Routine, StopById) {
    Scene scene;
    Runner& r = scene.CreateObject("r").AddComponent<Runner>();
    scene.Begin();
    RoutineId id = r.StartRoutine(r.Timed(0.02f));
    r.StopRoutine(id);
    scene.RunFrames(5, 0.02f);
    EXPECT_EQ(r.steps.size(), 1u);
}

TEST(Routine, FireWhileInactiveNotAfterDestroy) {
    Scene scene;
    SceneObject& o = scene.CreateObject("r");
    Runner& r = o.AddComponent<Runner>();
    scene.Begin();
    r.Invoke<&Runner::Fire>(0.5f);
    o.SetActive(false);
    scene.RunFrames(24, 0.02f);  // t = 0.48
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(r.IsInvoking<&Runner::Fire>());
    // These two frames bring the time to 0.52 s, past the 0.5 s delay. The call fires once and is
    // then no longer pending.
    scene.RunFrames(2, 0.02f);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.IsInvoking<&Runner::Fire>());

    r.Invoke<&Runner::Fire>(0.1f);
    scene.Destroy(o);
    scene.RunFrames(10, 0.02f);
    EXPECT_EQ(scene.delayedCalls().PendingCount(), 0);
}

TEST(Routine, CancelAndOrder) {
    Scene scene;
    Runner& r = scene.CreateObject("r").AddComponent<Runner>();
    scene.Begin();
    r.Invoke<&Runner::Fire>(0.1f);
    r.CancelInvoke<&Runner::Fire>();
    scene.RunFrames(10, 0.02f);
    EXPECT_EQ(r.calls, 0);
    r.Invoke<&Runner::Fire>(0.0f);
    EXPECT_EQ(r.calls, 0);  // never within the call itself
    scene.Tick(0.02f);
    EXPECT_EQ(r.calls, 1);
}

TEST(Routine, InvokesInOrderAndSurvivesChangesDuringInvoke) {
    EventList list;
    std::vector<int> order;
    list.AddListener([&] { order.push_back(1); });
    list.AddListener([&] {
        order.push_back(2);
        // This drops the listener that is running, so Invoke has to keep its closure alive: the
        // next line still uses the captures. The listener added there waits for the next Invoke.
        list.RemoveAllListeners();
        list.AddListener([&] { order.push_back(3); });
    });
    list.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    list.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
