#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Assert.h"
#include "core/Scene.h"

using namespace Engine;

namespace {

// Starts a frame of its own scene from inside the scene's frame.
class NestedTicker : public ComponentOf<NestedTicker> {
public:
    void Update() override { scene().Tick(0.02f); }
};

struct BrokenInvariant {
    const char* what;
    std::function<void()> breakIt;
    const char* message;
};

}  // namespace

// What the engine relies on stops the program, naming it, in the builds that check invariants
// (Debug and the sanitizers); Release leaves these checks out.
TEST(Invariant, ABrokenInvariantStopsTheProgramAndSaysWhichOne) {
    if (!kEngineChecks) GTEST_SKIP() << "invariant checks are off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BrokenInvariant cases[] = {
        {"a reference used after its target was destroyed",
         [] {
             Scene scene;
             SceneObject& object = scene.CreateObject("gone");
             const Ref<SceneObject> ref = object;
             scene.Destroy(object);
             scene.Tick(0.02f);
             (void)ref->name();
         },
         "a reference is used only while its target lives"},
        {"a frame started inside the scene's own frame",
         [] {
             Scene scene;
             scene.CreateObject("ticker").AddComponent<NestedTicker>();
             scene.Tick(0.02f);
         },
         "a frame never starts from inside the scene's own frame"},
        {"an object moved under a parent in another scene",
         [] {
             Scene one;
             Scene other;
             one.CreateObject("child").SetParent(&other.CreateObject("parent"));
         },
         "an object's parent is in the object's scene"},
    };
    for (const BrokenInvariant& broken : cases) {
        SCOPED_TRACE(broken.what);
        EXPECT_DEATH(broken.breakIt(), std::string("broken invariant: ") + broken.message);
    }
}
