#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Assert.h"
#include "core/EventList.h"
#include "core/MainThreadQueue.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/SceneSystem.h"
#include "core/TemplatePool.h"
#include "core/Time.h"
#include "core/detail/DelayedCalls.h"
#include "core/detail/RoutineScheduler.h"

namespace Engine {

// The scene's systems and platform services; include their headers to use them.
class EventSystem;
class Input;
class PhysicsWorld;
class Services;
class TweenRunner;

// The scene: owns every scene object and runs the frame loop.
//
// Build the scene (objects, components, templates, references), call Begin(), then Tick(dt)
// once per frame. Each frame:
//   1. posted service callbacks run; the UI receives the pointer
//   2. Start for components that have not started
//   3. physics steps of fixedDeltaTime, by an accumulator: FixedUpdate, then the physics step
//      with its contact events
//   4. Update; routines (waits of seconds and of a frame); delayed calls; tweens; LateUpdate
//   5. routines waiting for the end of the frame; destruction of what was destroyed; input
//      state of the frame is cleared
// Game code may create, activate, re-parent and destroy objects from any hook: the passes walk
// a snapshot, skip what stopped being active, and destruction waits for the end of the frame.
//
// The UI event system, the physics world, the tweens and the input are systems of the scene
// (core/SceneSystem.h): each is made the first time it is asked for and then runs at its stage
// of the frame (1, 3, 4 and 5 above). Their accessors are defined in their own folders (ui/,
// physics/, tween/, input/), which sit above the core: the core only names them.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A template: a subtree kept outside the scene (never active), to be instantiated.
    SceneObject& CreateTemplate(std::string name);

    // A deep copy of a template or a live object with its components. References inside the
    // copy that point into the copied subtree are pointed at the copy. The copy keeps the
    // original's local transform under `parent` (a root when null) and is named `name`, or the
    // original's name followed by "(Clone)".
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                             std::optional<std::string> name = std::nullopt);
    SceneObject& Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             SceneObject* parent = nullptr);

    // Takes effect at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // Active objects only, in scene order.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    // Ends building: Awake and OnEnable run on everything active, in scene order.
    void Begin();
    bool HasBegun() const { return begun_; }
    void Tick(float dt);
    void RunFrames(int frames, float dt);
    void RunSeconds(float seconds, float dt);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    PhysicsWorld& physics();
    TweenRunner& tweens();
    Input& input();
    EventSystem& eventSystem();
    TemplatePool& pool() { return pool_; }
    // The scene's seeded random source: everything that plays in the scene draws from it.
    Random& random() { return random_; }
    Services& services() { return *services_; }
    void Post(std::function<void()> work) { mainThread_.Post(std::move(work)); }
    MainThreadQueue& mainThread() { return mainThread_; }
    // Whether a frame first waits (up to `answerWait`) for the answers services promised, so a
    // headless run replays exactly whatever their threads take. On unless a real-time front
    // end turns it off.
    void SetAwaitPromisedAnswers(bool wait) { awaitPromisedAnswers_ = wait; }
    std::chrono::milliseconds answerWait{15000};

private:
    friend class SceneObject;
    friend class Component;

    void AddRoot(SceneObject& object, int index = -1);
    void RemoveRoot(SceneObject& object);
    void Register(Component& component);
    SceneObject& CopySubtree(const SceneObject& original, CloneContext& context);
    SceneObject& CopyAndRemap(const SceneObject& original);
    static void MarkSubtree(const SceneObject& original, CloneContext* context);
    void DeliverActivation(SceneObject& object);
    void FlushDestroyed();
    void DestroyNow(SceneObject& object);
    void Snapshot();
    template <class Hook>
    void RunPass(Hook hook);
    void RunStage(FrameStage stage, float seconds);

    // The system of `stage`, made from `args` and registered the first time it is asked for
    // (by the accessors above, in the systems' folders, where `System` is known).
    template <class System, class... Args>
    System& SystemAt(FrameStage stage, Args&&... args) {
        std::unique_ptr<SceneSystem>& slot = systems_[static_cast<int>(stage)];
        if (!slot) slot = std::make_unique<System>(std::forward<Args>(args)...);
        ENGINE_ASSERT(dynamic_cast<System*>(slot.get()),
                      "one kind of system runs at each stage of the frame");
        return static_cast<System&>(*slot);
    }

    Time time_;
    double accumulator_ = 0.0;
    bool begun_ = false;
    bool flushing_ = false;
    bool ticking_ = false;  // the passes walk shared lists: a frame never starts inside another
    bool awaitPromisedAnswers_ = true;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    SceneObject* templateRoot_ = nullptr;
    std::vector<Component*> components_;  // every component, in creation order
    std::vector<Component*> snapshot_;
    // The activation walks' copies of the children they visit, nested walks stacked on top;
    // reused, so activating and deactivating allocates nothing once grown.
    std::vector<SceneObject*> walkStack_;
    std::vector<SceneObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;

    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    MainThreadQueue mainThread_;
    std::unique_ptr<Services> services_;
    TemplatePool pool_;
    Random random_;
    std::unique_ptr<SceneSystem> systems_[kFrameStageCount];
};

}  // namespace Engine
