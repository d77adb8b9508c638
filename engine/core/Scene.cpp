/*
 * Owns the scene's objects, copies subtrees, and drives components and systems through each frame.
 * Objects are held by objects_, while roots_, children_ and components_ point into them without
 * owning. Hooks may change those lists, so passes walk a snapshot and activation walks a stacked
 * copy of the children. Instantiation marks the originals, copies them, retargets the recorded
 * references, then links and activates the copy. Destroy only queues; FlushDestroyed runs the
 * hooks near the end of Tick and frees objects after the last queued one is handled.
 */
#include "core/Scene.h"

#include <algorithm>

#include "core/Assert.h"
#include "log/Console.h"
#include "services/Services.h"

namespace Engine {

// copiedRefs holds raw addresses, so a reference recorded during the copy must still be at the
// same place when this runs.
void CloneContext::RemapAll() {
    for (RefBase* ref : copiedRefs) {
        const auto found = copies.find(ref->GetObject());
        // A target that was marked but not copied, such as a component already being destroyed,
        // has no entry here, and its reference keeps the old target.
        if (found != copies.end()) ref->Retarget(found->second);
    }
}

// The template root goes into objects_ but not roots_, so walks from the roots do not reach it,
// while ObjectCount() does count it.
Scene::Scene() : services_(std::make_unique<Services>()), pool_(*this) {
    components_.reserve(1024);
    snapshot_.reserve(1024);
    auto templates = std::make_unique<SceneObject>(*this, "Templates");
    templateRoot_ = templates.get();
    objects_.push_back(std::move(templates));
}

Scene::~Scene() {
    // Routines go first: their frames may hold references into components. Then every live
    // component is disabled and destroyed, and only then the systems they may talk to.
    routines_.StopAll();
    flushing_ = true;
    // OnDisable runs across the whole scene before the first OnDestroy. In the second pass, a
    // component that never awoke gets no OnDestroy, and one already marked does not get it twice.
    for (auto& object : objects_) {
        for (auto& component : object->components_) {
            if (component->live_) {
                component->live_ = false;
                component->OnDisable();
            }
        }
    }
    for (auto& object : objects_) {
        for (auto& component : object->components_) {
            if (component->awoken_ && !component->destroyPending_) {
                component->destroyPending_ = true;
                component->OnDestroy();
            }
        }
    }
    // The hooks above may have started new routines, whose frames must also go before the
    // components are freed.
    routines_.StopAll();
    components_.clear();
    snapshot_.clear();
    // Components are freed while all scene objects still exist, so a component's destructor can
    // still reach its owner.
    for (auto& object : objects_) object->components_.clear();
    objects_.clear();
    // The systems last, the latest stage first.
    for (int stage = kFrameStageCount; stage-- > 0;) systems_[stage].reset();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    objects_.push_back(std::move(owned));
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    } else {
        AddRoot(object);
    }
    // Activity depends on the parent, so this comes after linking.
    object.UpdateActiveInHierarchy();
    return object;
}

SceneObject& Scene::CreateTemplate(std::string name) {
    return CreateObject(std::move(name), templateRoot_);
}

// An index outside 0 to size appends, which is what the default of -1 relies on. With three roots,
// index 1 inserts before the second and index 3 lands at the end, as does 4.
void Scene::AddRoot(SceneObject& object, int index) {
    if (index < 0 || index > static_cast<int>(roots_.size())) {
        roots_.push_back(&object);
    } else {
        roots_.insert(roots_.begin() + index, &object);
    }
}

void Scene::RemoveRoot(SceneObject& object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
}

void Scene::Register(Component& component) {
    components_.push_back(&component);
}

// Builds the copy depth first and returns it without a parent. No activation happens here:
// activeSelf_ is only carried over, so hooks wait until the references are remapped and the caller
// has linked the copy.
SceneObject& Scene::CopySubtree(const SceneObject& original, CloneContext& context) {
    auto owned = std::make_unique<SceneObject>(*this, original.name_);
    SceneObject& copy = *owned;
    objects_.push_back(std::move(owned));
    copy.tag_ = original.tag_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.CopyLocalFrom(original.transform_);
    context.copies[&original] = &copy;
    for (const auto& component : original.components_) {
        if (component->destroyPending_) continue;
        std::unique_ptr<Component> clone = component->Clone();
        context.copies[component.get()] = clone.get();
        // The owner is set before registering because FlushDestroyed reads owner_ of each
        // registered component.
        clone->owner_ = &copy;
        Register(*clone);
        copy.components_.push_back(std::move(clone));
    }
    for (const SceneObject* child : original.children_) {
        if (child->destroyPending_) continue;
        SceneObject& childCopy = CopySubtree(*child, context);
        childCopy.parent_ = &copy;
        copy.children_.push_back(&childCopy);
    }
    return copy;
}

// Hands the clone map to every object and component of the subtree that will be copied, so
// that references to them are recorded whichever part of the subtree is copied first; null
// takes it back.
void Scene::MarkSubtree(const SceneObject& original, CloneContext* context) {
    original.cloning_ = context;
    for (const auto& component : original.components_) component->cloning_ = context;
    for (const SceneObject* child : original.children_) MarkSubtree(*child, context);
}

// The copied subtree, detached, with references into the original subtree pointed at the copy.
SceneObject& Scene::CopyAndRemap(const SceneObject& original) {
    CloneContext context;
    struct Marked {
        const SceneObject& original;
        ~Marked() { MarkSubtree(original, nullptr); }  // also when a copy throws
    };
    MarkSubtree(original, &context);
    SceneObject* copy = nullptr;
    {
        // The inner block removes the marks before the local context goes away; a mark left behind
        // would make a later reference copy write into a dead context.
        const Marked marked{original};
        copy = &CopySubtree(original, context);
    }
    context.RemapAll();
    return *copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent,
                                std::optional<std::string> name) {
    SceneObject& copy = CopyAndRemap(original);
    copy.name_ = name ? std::move(*name) : original.name_ + "(Clone)";
    // The copy is attached only after copying is complete, so a parent inside the original subtree
    // does not make the copy contain itself.
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    } else {
        AddRoot(copy);
    }
    copy.UpdateActiveInHierarchy();
    return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, const Vector3& position,
                                const Quaternion& rotation, SceneObject* parent) {
    // Placed before it is activated, so its enable step already sees the position.
    const bool active = original.activeSelf_;
    SceneObject& copy = CopyAndRemap(original);
    copy.name_ = original.name_ + "(Clone)";
    // Cleared directly rather than through SetActive, so linking and placing happen on an inactive
    // object. SetActive below then restores the original's own flag, and an inactive original
    // gives an inactive copy.
    copy.activeSelf_ = false;
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    } else {
        AddRoot(copy);
    }
    copy.transform_.SetPositionAndRotation(position, rotation);
    copy.SetActive(active);
    return copy;
}

// The mark is set at once, so repeated calls queue the object once, and the Find methods and
// CopySubtree skip it from now on. Its children are marked only when DestroyNow reaches them.
void Scene::Destroy(SceneObject& object) {
    if (object.destroyPending_ || &object == templateRoot_) return;
    object.destroyPending_ = true;
    pendingObjects_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_) return;
    pendingComponents_.push_back(&component);
    // Marked at the end of the frame: until then it behaves as before, like its object would.
}

// Searches objects_, so the first match is the earliest created, wherever it sits in the
// hierarchy.
SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyPending_ && object->name_ == name)
            return object.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyPending_ && object->tag_ == tag)
            return object.get();
    return nullptr;
}

// Appends to `out` without clearing it.
void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy_ && !object->destroyPending_ && object->tag_ == tag)
            out.push_back(object.get());
}

// Like the activation walk of SceneObject: over the children (and roots) as they were when the
// walk reached them, so hooks that move objects make it skip nothing.
void Scene::DeliverActivation(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    object.RefreshComponents();
    // Indices are used because nested walks grow walkStack_ and may move its storage. With 2
    // entries from outer walks and 3 children, this walk covers 2 to 4, nested ones start at 5,
    // and the stack shrinks back to 2.
    const std::size_t from = walkStack_.size();
    walkStack_.insert(walkStack_.end(), object.children_.begin(), object.children_.end());
    const std::size_t to = walkStack_.size();
    for (std::size_t i = from; i < to; ++i) DeliverActivation(*walkStack_[i]);
    walkStack_.resize(from);
}

void Scene::Begin() {
    if (begun_) return;
    // Set before the walk, so a hook that calls Begin() again returns at once.
    begun_ = true;
    const std::size_t from = walkStack_.size();
    walkStack_.insert(walkStack_.end(), roots_.begin(), roots_.end());
    const std::size_t to = walkStack_.size();
    for (std::size_t i = from; i < to; ++i) DeliverActivation(*walkStack_[i]);
    walkStack_.resize(from);
}

void Scene::Snapshot() {
    snapshot_.clear();
    for (Component* c : components_)
        if (c) snapshot_.push_back(c);
}

// The snapshot is shared by all passes, so a hook must not start another pass: that would refill
// the list being walked.
template <class Hook>
void Scene::RunPass(Hook hook) {
    Snapshot();
    for (Component* c : snapshot_) {
        // live_ is re-read for every call: an earlier hook may have deactivated this one.
        if (c->live_ && c->started_) hook(*c);
    }
}

void Scene::Tick(float dt) {
    ENGINE_ASSERT(!ticking_, "a frame never starts from inside the scene's own frame");
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }  // also when a hook throws
    } const ticking{ticking_};
    if (!begun_) Begin();
    if (!(dt >= 0.0f)) dt = 0.0f;  // negative or NaN frame times are treated as an empty frame
    const float frameTime = std::min(dt, time_.maximumDeltaTime);
    // A NaN scale fails the comparison and counts as 0.
    const float scale = time_.timeScale > 0.0f ? std::min(time_.timeScale, 100.0f) : 0.0f;
    const float gameTime = frameTime * scale;
    time_.frameCount += 1;
    // The clock advances by unscaled time. A timeScale of 0 adds nothing to the accumulator and
    // gives Update a zero deltaTime, while routines, delayed calls and the AfterUpdate stage go
    // on.
    time_.time += frameTime;
    time_.unscaledDeltaTime = frameTime;
    time_.deltaTime = gameTime;

    // A timeout is not an error: the frame continues with the answers that have arrived. Draining
    // before the Start step lets components made by a callback start in this same frame.
    if (awaitPromisedAnswers_) mainThread_.WaitForPromised(answerWait);
    mainThread_.Drain();
    RunStage(FrameStage::Start, 0.0f);

    Snapshot();
    for (Component* c : snapshot_) {
        if (c->live_ && !c->started_) {
            // Set before the call, so Start runs once even if the component is later deactivated
            // and activated again.
            c->started_ = true;
            c->Start();
        }
    }

    accumulator_ += gameTime;
    // A zero or negative step would keep the loop below from ending, hence the fallback. The value
    // is read once, so a hook's change to fixedDeltaTime counts from the next frame.
    const double step = time_.fixedDeltaTime > 0.0f ? time_.fixedDeltaTime : 0.02;
    // With a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01; the next 0.05 makes
    // 0.06 and runs three. The small tolerance keeps rounding from delaying that third step by a
    // frame.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        time_.inFixedStep = true;
        time_.deltaTime = static_cast<float>(step);
        time_.fixedTime += step;
        time_.fixedStepCount += 1;
        RunPass([](Component& c) { c.FixedUpdate(); });
        RunStage(FrameStage::FixedStep, static_cast<float>(step));
        time_.inFixedStep = false;
    }
    // The fixed steps replaced deltaTime with their own step; Update needs the frame's value back.
    time_.deltaTime = gameTime;

    RunPass([](Component& c) { c.Update(); });
    routines_.ResumeAfterUpdate(time_.time, time_.frameCount);
    delayedCalls_.FireDue(time_.time, time_.frameCount);
    RunStage(FrameStage::AfterUpdate, frameTime);
    RunPass([](Component& c) { c.LateUpdate(); });

    // Runs before the flush, so these routines still find objects destroyed this frame, and what
    // they destroy goes in the same flush.
    routines_.ResumeAtEndOfFrame(time_.time, time_.frameCount);
    FlushDestroyed();
    RunStage(FrameStage::End, 0.0f);
}

void Scene::RunStage(FrameStage stage, float seconds) {
    if (SceneSystem* system = systems_[static_cast<int>(stage)].get()) system->RunStage(seconds);
}

void Scene::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

void Scene::RunSeconds(float seconds, float dt) {
    if (dt <= 0.0f) return;
    // Rounds to the nearest whole frame: 1 second at 0.3 gives 3 frames, so 0.9 seconds are
    // simulated.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    RunFrames(frames, dt);
}

void Scene::DestroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    // Children first, so a parent's OnDestroy still sees its children's components gone.
    for (std::size_t i = object.children_.size(); i-- > 0;) DestroyNow(*object.children_[i]);
    // Set before the hooks run, so a nested call for this object returns at once. The memory stays
    // until FlushDestroyed ends.
    object.destroyed_ = true;
    object.destroyPending_ = true;
    object.UpdateActiveInHierarchy();  // runs OnDisable on live components, stops routines
    for (auto& component : object.components_) {
        routines_.StopAllOf(component.get());
        if (component->awoken_ && !component->destroyPending_) {
            component->destroyPending_ = true;
            component->OnDestroy();
        }
        component->destroyPending_ = true;
    }
}

void Scene::FlushDestroyed() {
    if (pendingObjects_.empty() && pendingComponents_.empty()) return;
    flushing_ = true;
    // Destroying may destroy more (OnDestroy hooks): loop until nothing is pending.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        std::vector<Component*> components;
        // Swapped out so that hooks can queue more while this batch is walked; the outer loop
        // picks those up.
        components.swap(pendingComponents_);
        for (Component* c : components) {
            if (c->destroyPending_) continue;
            c->destroyPending_ = true;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            routines_.StopAllOf(c);
            if (c->awoken_) c->OnDestroy();
            auto& list = c->owner_->components_;
            const Component* target = c;
            // The slot is nulled rather than erased, which keeps creation order and leaves the
            // compaction to one pass at the end.
            std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
            list.erase(
                std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == target; }),
                list.end());
        }
        std::vector<SceneObject*> objects;
        objects.swap(pendingObjects_);
        for (SceneObject* object : objects) {
            // Already handled when a parent was destroyed in the same flush.
            if (object->destroyed_) continue;
            DestroyNow(*object);
            // Only the top of the subtree is detached; its descendants stay linked and are freed
            // with it.
            object->DetachFromParent();
        }
    }
    // Unregister and free everything that is gone.
    for (Component*& c : components_)
        if (c && c->owner_->destroyed_) c = nullptr;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // Must follow the cleanup of components_, whose test reads owner_ of the objects freed here.
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
        objects_.end());
    flushing_ = false;
}

}  // namespace Engine
