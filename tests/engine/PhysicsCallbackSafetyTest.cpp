/*
 * Changes the scene from inside contact callbacks and checks that the events stay paired and point
 * at live objects. In the broad test, Chaos makes the change, Audited reports what each object
 * hears to a shared EventAudit, and Driver keeps bodies moving so that contacts go on happening.
 * Two narrower tests compare journals: one for a begin that is withdrawn before delivery, one for
 * scene teardown and a nested physics step. The audit and the journals are declared outside the
 * scene, since its components write to them.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "log/Console.h"
#include "physics/PhysicsWorld.h"
#include "support/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

// Counts, per receiving object, other collider and kind, the begins minus the ends it hears;
// an end without a begin, or a record whose other side is already gone, is a violation.
struct EventAudit {
    // The key is receiver id, other collider id and whether it is a trigger, so a trigger exit
    // cannot cancel a collision enter. Ids are stored rather than pointers because entries stay
    // after their objects are destroyed.
    std::map<std::tuple<std::uint64_t, std::uint64_t, bool>, int> open;
    int events = 0;
    int violations = 0;

    void Heard(const SceneObject& receiver, const Collider* other, bool trigger, bool enter) {
        ++events;
        if (!other) {
            ++violations;
            return;
        }
        // A key seen for the first time starts at 0. Enter then exit gives 1 and 0; an exit with
        // no enter gives -1 and counts as a violation.
        int& n = open[{receiver.InstanceId(), other->InstanceId(), trigger}];
        n += enter ? 1 : -1;
        if (n < 0) ++violations;
    }
};

class Audited : public ComponentOf<Audited> {
public:
    EventAudit* audit = nullptr;
    void OnCollisionEnter(const Collision& c) override { Check(c, true); }
    void OnCollisionExit(const Collision& c) override { Check(c, false); }
    void OnTriggerEnter(Collider& other) override { audit->Heard(object(), &other, true, true); }
    void OnTriggerExit(Collider& other) override { audit->Heard(object(), &other, true, false); }

private:
    void Check(const Collision& c, bool enter) {
        // The reported object must exist and, while the collider is alive, must be the one that
        // carries it. A missing collider is left for Heard to count.
        if (!c.gameObject || (c.collider && c.gameObject.Get() != &c.collider->object())) ++audit->violations;
        audit->Heard(object(), c.collider.Get(), false, enter);
    }
};

enum class Act {
    DeactivateSelf,
    DeactivateOther,
    DestroySelf,
    DestroyOther,
    DisableOwnColliders,
    DisableOtherCollider,
    DestroyOtherBody,
    Spawn,
    ReparentUnderOther,
    ReparentToRoot,
    StopBothBodies,
    ReverseOwnBody,
};

// Does something disruptive in its contact callbacks, a few times.
class Chaos : public ComponentOf<Chaos> {
public:
    Act act = Act::DeactivateSelf;
    // Limits the disruption per component, so that the scene keeps enough objects and contacts for
    // the run to go on.
    int budget = 3;
    // Held as a Ref and tested before use in the Spawn case.
    Ref<SceneObject> spawnTemplate;

    void OnCollisionEnter(const Collision& c) override { Do(c.gameObject.Get(), c.rigidbody.Get()); }
    void OnCollisionExit(const Collision& c) override { Do(c.gameObject.Get(), c.rigidbody.Get()); }
    void OnTriggerEnter(Collider& other) override { Do(&other.object(), other.attachedRigidbody()); }
    void OnTriggerExit(Collider& other) override { Do(&other.object(), other.attachedRigidbody()); }

private:
    void Do(SceneObject* other, Rigidbody* otherBody) {
        // The other side can be null here, because a collision hands over references that may no
        // longer point to a live object.
        if (budget <= 0 || !other) return;
        // Spent before acting, so any callback that the act itself sets off sees the reduced
        // budget.
        --budget;
        Scene& s = scene();
        switch (act) {
            case Act::DeactivateSelf:
                object().SetActive(false);
                break;
            case Act::DeactivateOther:
                other->SetActive(false);
                break;
            case Act::DestroySelf:
                s.Destroy(object());
                break;
            case Act::DestroyOther:
                s.Destroy(*other);
                break;
            case Act::DisableOwnColliders:
                for (const auto& c : object().Components())
                    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) box->SetEnabled(false);
                break;
            case Act::DisableOtherCollider:
                if (auto* box = other->GetComponent<BoxCollider>()) box->SetEnabled(false);
                break;
            case Act::DestroyOtherBody:
                if (otherBody) s.Destroy(*otherBody);
                break;
            case Act::Spawn:
                // The copies come from a template that has Audited but no Chaos, so they are
                // checked without spawning further copies.
                if (SceneObject* t = spawnTemplate.Get())
                    s.Instantiate(*t, transform().position(), IdentityRotation());
                break;
            case Act::ReparentUnderOther:
                // The guard avoids a cycle in the hierarchy, which putting an object under its own
                // descendant would create.
                if (!other->IsChildOf(object())) object().SetParent(other);
                break;
            case Act::ReparentToRoot:
                object().SetParent(nullptr);
                break;
            case Act::StopBothBodies:
                // Searches upwards because the collider may sit on a child, as the shell does,
                // with the body on the car above it.
                if (auto* mine = object().GetComponentInParent<Rigidbody>()) mine->velocity = Vector3(0.0f);
                if (otherBody) otherBody->velocity = Vector3(0.0f);
                break;
            case Act::ReverseOwnBody:
                if (auto* mine = object().GetComponentInParent<Rigidbody>()) mine->velocity = -mine->velocity;
                break;
        }
    }
};

// Keeps the movers coming: restarts stopped ones and sends those past the end back to the start.
class Driver : public ComponentOf<Driver> {
public:
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        if (!body) return;
        // Brings back bodies halted by a collision or by StopBothBodies. A reversed body is fast
        // enough to be left alone.
        if (std::fabs(body->velocity.x) < 1.0f) body->velocity.x = -25.0f;
        // The upper limit catches reversed bodies heading towards +x. Keeping z preserves the
        // sideways offset between cars.
        if (transform().position().x < -70.0f || transform().position().x > 40.0f)
            transform().SetPosition({20.0f, 0.0f, transform().position().z});
    }
};

template <class T>
T& With(SceneObject& object, EventAudit& audit, Act act, SceneObject* spawnTemplate) {
    object.AddComponent<Audited>().audit = &audit;
    auto& chaos = object.AddComponent<Chaos>();
    chaos.act = act;
    chaos.spawnTemplate = spawnTemplate;
    return static_cast<T&>(object);
}

}  // namespace

TEST(PhysicsCallbackSafety, DisruptiveCallbacksLeaveNothingDangling) {
    const Act acts[] = {
        Act::DeactivateSelf,      Act::DeactivateOther,      Act::DestroySelf,      Act::DestroyOther,
        Act::DisableOwnColliders, Act::DisableOtherCollider, Act::DestroyOtherBody, Act::Spawn,
        Act::ReparentUnderOther,  Act::ReparentToRoot,       Act::StopBothBodies,   Act::ReverseOwnBody};
    for (const Act act : acts) {
        EventAudit audit;  // outlives the scene
        {
            // The scene ends before the audit is read, so a bad event sent during teardown would
            // be counted as well.
            Scene scene;
            SceneObject& spark = scene.CreateTemplate("Spark");
            AddBox(spark, Vector3(0.5f), true);
            Mover(spark, Vector3(0.0f)).isKinematic = true;
            spark.AddComponent<Audited>().audit = &audit;

            for (int k = 1; k <= 5; ++k) {
                SceneObject& wall = Box(scene, "wall", {-10.0f * k, 0, (k % 2) * 0.4f});
                With<SceneObject>(wall, audit, act, &spark);
            }
            for (int k = 0; k < 10; ++k) {
                SceneObject& coin = Box(scene, "coin", {-5.0f * k - 2.0f, 0, 0}, Vector3(0.6f), true);
                With<SceneObject>(coin, audit, act, &spark);
            }
            for (int i = 0; i < 4; ++i) {
                SceneObject& car = scene.CreateObject("car");
                // The cars start at x = 5, 8, 11 and 14 with speeds 20, 25, 30 and 35, so the rear
                // ones close in on those ahead and cars can also touch each other.
                car.transform().SetPosition({5.0f + 3.0f * i, 0, 0.3f * i});
                Mover(car, {-20.0f - 5.0f * i, 0, 0}).constraints = RigidbodyConstraints::FreezeRotation;
                car.AddComponent<Driver>();
                With<SceneObject>(car, audit, act, &spark);
                // The collider sits on the shell and the body on the car, so one contact can set
                // off Chaos on both objects.
                SceneObject& shell =
                    Box(scene, "shell", {5.0f + 3.0f * i, 0, 0.3f * i}, Vector3(1.0f), false, &car);
                With<SceneObject>(shell, audit, act, &spark);
            }
            scene.RunFrames(200, 0.02f);
        }
        // Without this check, a run in which nothing touched would pass with no violations.
        EXPECT_GT(audit.events, 0) << "act " << static_cast<int>(act);
        EXPECT_EQ(audit.violations, 0) << "act " << static_cast<int>(act);
    }
}

TEST(PhysicsCallbackSafety, BeginNotYetDeliveredIsWithdrawnWhenItsColliderLeaves) {
    std::vector<std::string> journal;
    Scene scene;
    Journal(Box(scene, "gate", {0, 0, 0}, Vector3(2.0f), true), journal);
    // The two unit boxes lie at z = 0.6 and -0.6, leaving a gap of 0.2 between them, so both
    // overlap the gate but not each other.
    SceneObject& first = Box(scene, "first", {0.2f, 0, 0.6f});
    Mover(first, Vector3(0.0f));
    SceneObject& second = Box(scene, "second", {-0.2f, 0, -0.6f});
    Mover(second, Vector3(0.0f));
    // Both enter the gate in the same step; the first one's begin switches the second off.
    Journal(first, journal);
    Journal(second, journal);
    struct SwitchOff : ComponentOf<SwitchOff> {
        Ref<SceneObject> target;
        void OnTriggerEnter(Collider&) override {
            if (target) target->GetComponent<BoxCollider>()->SetEnabled(false);
        }
    };
    first.AddComponent<SwitchOff>().target = second;
    scene.RunFrames(3, 0.02f);
    // The second box appears in neither an enter nor an exit: its begin was not delivered, so an
    // exit would have nothing to match.
    const std::vector<std::string> expected = {"gate:TriggerEnter:first", "first:TriggerEnter:gate"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene.physics().ContactCount(), 1);
}

TEST(PhysicsCallbackSafety, TeardownSendsNoEventsAndStepInsideACallbackIsRefused) {
    std::vector<std::string> journal;
    ConsoleCapture capture;
    // The refusal message is expected, so it is kept off stderr while the capture still records
    // it.
    Console::SetStderrEnabled(false);
    {
        Scene scene;
        Journal(Box(scene, "zone", {0, 0, 0}, Vector3(2.0f), true), journal);
        SceneObject& body = Box(scene, "body", {0, 0, 0});
        Mover(body, Vector3(0.0f));
        struct Restepper : ComponentOf<Restepper> {
            // A nested step would change the contacts while their events are still being
            // delivered, so the world must log the call and ignore it.
            void OnTriggerEnter(Collider&) override { scene().physics().Step(0.02f); }
        };
        body.AddComponent<Restepper>();
        scene.RunFrames(2, 0.02f);
        EXPECT_EQ(journal, std::vector<std::string>{"zone:TriggerEnter:body"});
    }
    Console::SetStderrEnabled(true);
    // The scene is gone by now, and the journal must not have gained an exit for the contact that
    // was still open.
    EXPECT_EQ(journal, std::vector<std::string>{"zone:TriggerEnter:body"});
    EXPECT_EQ(capture.Count("PhysicsWorld: Step called from a contact callback; ignored"), 1);
}
