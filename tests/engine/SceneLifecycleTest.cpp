/*
 * Pins down when components receive their hooks and what happens when the object tree changes,
 * including changes made from inside a hook. A recording component writes each hook into a journal
 * owned by the test, and the tests compare that journal with the expected order after activating,
 * destroying or ticking. SetActive delivers its hooks at once, while Destroy waits for the end of
 * the next frame. References to destroyed objects are dangling after that, so the tests follow
 * such objects through Ref, which turns false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Scene.h"

using namespace Engine;

namespace {

// Records every hook it receives into a shared journal, prefixed with its label.
class Recorder : public ComponentOf<Recorder> {
public:
    // Not owned. While it is null the hooks go unrecorded; once set, it has to stay valid until
    // the scene has been torn down.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// The journal and label are set only after AddComponent returns, so a hook delivered inside that
// call would be missed. The tests therefore add recorders before the scene starts, when Awake is
// still to come.
Recorder& AddRecorder(SceneObject& object, std::vector<std::string>& journal, std::string label) {
    auto& r = object.AddComponent<Recorder>();
    r.journal = &journal;
    r.label = std::move(label);
    return r;
}

}  // namespace

TEST(SceneLifecycle, FirstFrameRunsHooksInOrder) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    AddRecorder(a, journal, "a");
    scene.Begin();
    scene.Tick(0.02f);
    // The single FixedUpdate belongs to a tick of 0.02 s; the exact comparison would fail if the
    // tick held none or two.
    const std::vector<std::string> expected = {"a:Awake",       "a:OnEnable", "a:Start",
                                               "a:FixedUpdate", "a:Update",   "a:LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST(SceneLifecycle, AwakeOnceEnableEveryActivation) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    // Deactivated before the component is added, so that the first activation is the one that
    // brings Awake.
    a.SetActive(false);
    AddRecorder(a, journal, "a");
    scene.Begin();
    EXPECT_TRUE(journal.empty());  // inactive: no Awake yet

    a.SetActive(true);
    a.SetActive(false);
    a.SetActive(true);
    // No frame runs between the switches, so the hooks come from SetActive itself, and Start is
    // absent because it waits for a frame.
    const std::vector<std::string> expected = {"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"};
    EXPECT_EQ(journal, expected);
}

TEST(SceneLifecycle, ActiveInHierarchyFollowsParents) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent);
    scene.Begin();
    parent.SetActive(false);
    // The child's own flag is untouched by its parent. Only the combined state changes, and it is
    // worked out afresh when the child moves to the top of the scene.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    child.SetParent(nullptr);
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST(SceneLifecycle, InactiveObjectsGetNoFrameCalls) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    AddRecorder(a, journal, "a");
    // Tick also starts a scene for which Begin was not called, so the start-up hooks land in the
    // journal here and are cleared before the part under test.
    scene.Tick(0.02f);
    journal.clear();
    a.SetActive(false);
    scene.RunFrames(3, 0.02f);
    EXPECT_EQ(journal, std::vector<std::string>{"a:OnDisable"});
}

TEST(SceneLifecycle, DestroyTakesEffectAtEndOfFrame) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    Recorder& r = AddRecorder(a, journal, "a");
    // Taken while both targets exist. After the second tick r and a must not be used, and only
    // these can tell that the targets are gone.
    Ref<Recorder> ref(r);
    Ref<SceneObject> objectRef(a);
    scene.Tick(0.02f);

    scene.Destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    journal.clear();
    scene.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    // A destroyed object still gets its whole frame, and only then OnDisable followed by
    // OnDestroy.
    const std::vector<std::string> expected = {"a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnDisable",
                                               "a:OnDestroy"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene.Find("a"), nullptr);
}

TEST(SceneLifecycle, DestroyingParentDestroysSubtreeAndDetaches) {
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& parent = scene.CreateObject("parent", &root);
    SceneObject& child = scene.CreateObject("child", &parent);
    Ref<SceneObject> childRef(child);
    scene.Destroy(parent);
    scene.Tick(0.02f);
    EXPECT_FALSE(childRef);
    // The root survives and must not keep a pointer to the destroyed child in its list.
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST(SceneLifecycle, DestroyingAComponentKeepsItsObject) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    Recorder& r = AddRecorder(a, journal, "a");
    scene.Tick(0.02f);
    // Given a component instead of an object, Destroy removes only that component; the object
    // stays and can still be found.
    scene.Destroy(r);
    scene.Tick(0.02f);
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.Find("a"), &a);
}

namespace {
// Deactivates another object and spawns a new one from inside Update.
class Mutator : public ComponentOf<Mutator> {
public:
    Ref<SceneObject> victim;
    int spawned = 0;
    void Update() override {
        if (victim) victim->SetActive(false);
        if (spawned < 3) {
            // The new object carries a Mutator too, whose first Update spawns another. A walk that
            // also visited objects added during the same frame would never end.
            scene().CreateObject("spawned").AddComponent<Mutator>();
            ++spawned;
        }
    }
};
}  // namespace

TEST(SceneLifecycle, ChangingTheTreeDuringUpdateIsSafe) {
    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    Scene scene;
    SceneObject& mutatorObject = scene.CreateObject("mutator");
    Mutator& m = mutatorObject.AddComponent<Mutator>();
    // Created after the mutator, because the check below relies on the mutator's Update coming
    // first.
    SceneObject& victim = scene.CreateObject("victim");
    AddRecorder(victim, journal, "v");
    m.victim = victim;
    scene.Tick(0.02f);
    // The victim was deactivated before its own Update in that frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "v:Update"), 0);
    scene.RunFrames(3, 0.02f);
    // Four frames have run with one spawn in each of the first three, then the limit holds.
    EXPECT_EQ(m.spawned, 3);
}

TEST(SceneLifecycle, FindsByNameAndTagActiveOnly) {
    Scene scene;
    SceneObject& gc = scene.CreateObject("GameController");
    SceneObject& core = scene.CreateObject("run");
    core.SetTag("CoreGame");
    scene.Begin();
    EXPECT_EQ(scene.Find("GameController"), &gc);
    EXPECT_EQ(scene.FindWithTag("CoreGame"), &core);
    core.SetActive(false);
    // The object still exists, but an inactive one is not found by its tag.
    EXPECT_EQ(scene.FindWithTag("CoreGame"), nullptr);
}

namespace {
// Moves its own object to the top of the scene from the hook that the activation walk delivers.
class LeavesParent : public ComponentOf<LeavesParent> {
public:
    // Chooses the hook that makes the move: OnDisable when true, OnEnable when false.
    bool onDisable = true;
    void OnDisable() override {
        if (onDisable) object().SetParent(nullptr, false);
    }
    void OnEnable() override {
        // Without the HasBegun check, an OnEnable delivered before the scene has begun could move
        // the object too early.
        if (!onDisable && scene().HasBegun()) object().SetParent(nullptr, false);
    }
};
}  // namespace

TEST(SceneLifecycle, AChildLeavingItsParentFromAHookMakesTheWalkSkipNoSibling) {
    // Deactivating: the first child's OnDisable moves it out of the parent being deactivated.
    // Activating: the first child's OnEnable does the same while the parent is being activated.
    for (const bool deactivating : {true, false}) {
        std::vector<std::string> journal;
        Scene scene;
        SceneObject& parent = scene.CreateObject("parent");
        SceneObject& leaver = scene.CreateObject("leaver", &parent);
        SceneObject& next = scene.CreateObject("next", &parent);
        SceneObject& last = scene.CreateObject("last", &parent);
        leaver.AddComponent<LeavesParent>().onDisable = deactivating;
        AddRecorder(next, journal, "next");
        AddRecorder(last, journal, "last");
        // For the activating case the parent starts inactive, so the leaver's OnEnable first comes
        // with the switch below and not during the tick.
        if (!deactivating) parent.SetActive(false);
        scene.Tick(0.02f);
        journal.clear();

        // The children are leaver, next and last. When leaver goes, next slides from index 1 to 0,
        // so a plain index walk moving on to 1 would reach last and miss next.
        parent.SetActive(!deactivating);
        EXPECT_EQ(leaver.Parent(), nullptr);
        const bool expected = !deactivating;
        EXPECT_EQ(next.activeInHierarchy(), expected) << "deactivating " << deactivating;
        EXPECT_EQ(last.activeInHierarchy(), expected) << "deactivating " << deactivating;
        const char* hook = deactivating ? ":OnDisable" : ":OnEnable";
        // Exactly one also rules out a sibling being visited twice.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("next") + hook), 1) << deactivating;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("last") + hook), 1) << deactivating;
    }
}
