/*
 * Keeps a scene's object tree and carries activation through it to the components. SetActive and
 * SetParent both end in UpdateActiveInHierarchy, which recomputes the cached flag, lets
 * RefreshComponents run the hooks and then visits the children. Those hooks may call back into the
 * object, so flags are set before a hook runs and lists are read by index. An object sits either
 * in its parent's child list or among the scene's roots, and its place there is its sibling index.
 */
#include "core/SceneObject.h"

#include <algorithm>
#include <limits>

#include "core/Assert.h"
#include "core/Scene.h"
#include "log/Console.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Follows the first live match at each level and does not go back: with two children named "a",
// "a/b" searches only the first. An empty part, as after the slash in "a/", matches only a child
// with an empty name.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (current) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : current->children_) {
            if (child->name_ == part && !child->destroyed_) {
                next = child;
                break;
            }
        }
        if (!next || slash == std::string_view::npos) return const_cast<SceneObject*>(next);
        current = next;
        path = path.substr(slash + 1);
    }
    return nullptr;
}

// The object counts as its own child here; SetParent relies on that to refuse an object as its own
// parent.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

bool SceneObject::IsTemplate() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root == scene_->templateRoot_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

// Recomputes the cached hierarchy state below this object and delivers the enable and disable
// hooks. The walk goes over the children as they were when it reached them (kept on the scene's
// reused walk stack), so a hook that re-parents or destroys a child never makes it skip the next
// sibling; a child moved elsewhere is recomputed under its new parent, and one added by a hook
// has been recomputed when it was attached.
void SceneObject::UpdateActiveInHierarchy() {
    // The template root is held inactive whatever its own flag says, which keeps everything below
    // it inactive and its hooks unrun.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (this != scene_->templateRoot_);
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;  // the subtree below keeps its state too
    activeInHierarchy_ = now;
    if (!now) {
        // Routines stop before the disable hooks run, and also for components that were not live.
        for (const auto& component : components_) scene_->routines_.StopAllOf(component.get());
    }
    RefreshComponents();
    std::vector<SceneObject*>& walk = scene_->walkStack_;
    const std::size_t from = walk.size();
    // Nested calls push their children above this range and cut the stack back to where they
    // began, so entries from..to stay intact. Access is by index because that growth may move the
    // storage.
    walk.insert(walk.end(), children_.begin(), children_.end());
    const std::size_t to = walk.size();
    for (std::size_t i = from; i < to; ++i) walk[i]->UpdateActiveInHierarchy();
    walk.resize(from);
}

void SceneObject::RefreshComponents() {
    // Until the scene has begun only the cached flag changes; no hook runs.
    if (!scene_->begun_) return;
    // The size is read again on each pass, so a component added by a hook is reached too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (activeInHierarchy_ && !c.awoken_ && !c.destroyPending_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Worked out after Awake, which may itself have disabled the component or deactivated the
        // object.
        const bool shouldBeLive = activeInHierarchy_ && c.enabled_ && !c.destroyPending_;
        if (shouldBeLive && !c.live_) {
            // Set before the hook, so a nested refresh started from OnEnable does not deliver it
            // twice.
            c.live_ = true;
            c.OnEnable();
        } else if (!shouldBeLive && c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
    }
}

// Leaves the object in no list at all; SetParent must put it under a parent or among the roots
// straight afterwards.
void SceneObject::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    } else {
        scene_->RemoveRoot(*this);
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    ENGINE_ASSERT(!parent || parent->scene_ == scene_, "an object's parent is in the object's scene");
    if (parent && parent->IsChildOf(*this)) {
        Console::Error("SetParent refused: '" + name_ + "' cannot become a child of its own descendant '" +
                       parent->name_ + "'");
        return;
    }
    // Read while the old parent is still attached, because world values depend on it.
    const Vector3 worldPosition = transform_.position();
    const Quaternion worldRotation = transform_.rotation();
    const Vector3 worldScale = transform_.lossyScale();

    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        scene_->AddRoot(*this);
    }

    if (worldPositionStays) {
        transform_.SetPositionAndRotation(worldPosition, worldRotation);
        const Vector3 parentScale = parent ? parent->transform_.lossyScale() : Vector3(1.0f);
        Vector3 local = worldScale;
        // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
        // scale is 0 the world value is kept as the local one, avoiding a division by zero.
        for (int axis = 0; axis < 3; ++axis)
            if (parentScale[axis] != 0.0f) local[axis] = worldScale[axis] / parentScale[axis];
        transform_.SetLocalScale(local);
    }
    // Comes last so that hooks see the new parent and the final transform.
    UpdateActiveInHierarchy();
}

int SceneObject::GetSiblingIndex() const {
    const std::vector<SceneObject*>& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<SceneObject*>& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal, so the limit is the number of other siblings: among four objects
    // the index runs from 0 to 3, and 3 puts this one last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

// The owner is set and the component stored and registered before any hook runs. On an inactive
// object Awake waits until activation reaches RefreshComponents.
Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_->Register(c);
    if (scene_->begun_ && activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have disabled the component, deactivated the object, or already caused
        // OnEnable through a nested refresh, so each condition is checked afresh.
        if (c.enabled_ && !c.live_ && !c.destroyPending_ && activeInHierarchy_) {
            c.live_ = true;
            c.OnEnable();
        }
    }
    return c;
}

}  // namespace Engine
