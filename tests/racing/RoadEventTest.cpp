#include <gtest/gtest.h>

#include "core/Scene.h"
#include "road/RoadEvent.h"

using namespace Engine;
using Racing::RoadEvent;

namespace {

// A listener with a raiser inside the same template: an instantiated copy of the template must
// raise to its own listener, and a listener destroyed must hear nothing.
class Counter : public ComponentOf<Counter> {
public:
    int hits = 0;
    float total = 0.0f;
    void Hit(float amount) {
        ++hits;
        total += amount;
    }
};

class Raiser : public ComponentOf<Raiser> {
public:
    RoadEvent<float> hit;
};

}  // namespace

TEST(RoadEvent, CallsItsListenersAndTheCopyOfAnInstantiatedTemplateCallsTheCopy) {
    Scene scene;
    SceneObject& outsider = scene.CreateObject("Run");
    Counter& run = outsider.AddComponent<Counter>();
    SceneObject& tpl = scene.CreateTemplate("Group");
    Raiser& raiser = tpl.AddComponent<Raiser>();
    Counter& own = scene.CreateObject("Own", &tpl).AddComponent<Counter>();
    raiser.hit.Bind(run, &Counter::Hit);  // outside the template: the copies keep it
    raiser.hit.Bind(own, &Counter::Hit);  // inside: each copy calls its own
    scene.Begin();

    SceneObject& copy = scene.Instantiate(tpl, nullptr, std::string("Group"));
    copy.GetComponent<Raiser>()->hit.Raise(2.5f);
    EXPECT_EQ(run.hits, 1);
    EXPECT_FLOAT_EQ(run.total, 2.5f);
    EXPECT_EQ(copy.FindChild("Own")->GetComponent<Counter>()->hits, 1);
    EXPECT_EQ(own.hits, 0);

    // A listener that is gone is skipped; the others still hear the event.
    scene.Destroy(outsider);
    scene.Tick(0.02f);
    copy.GetComponent<Raiser>()->hit.Raise(1.0f);
    EXPECT_EQ(copy.FindChild("Own")->GetComponent<Counter>()->hits, 2);
    EXPECT_EQ(raiser.hit.Count(), 2);
}
