/*
 * Routes pointer, scroll and text input to the UI of a scene. Once per frame Process brings
 * layouts up to date, feeds typed text to the focused field, then turns the pointer state into
 * presses, drags and releases. A hit test flattens the canvases into a list in drawing order and
 * searches it from the top; the object found gets its events through Deliver. Handlers may destroy
 * or disable objects, so press, drag and focus are held as weak references and looked up again
 * after handlers have run.
 */
#include "ui/EventSystem.h"

#include <algorithm>

#include "core/Scene.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectMask.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/UIGeometry.h"
#include "ui/detail/UiQueries.h"

namespace Engine {

using namespace UiQueries;

namespace {

// Rebuilding one group can leave another needing a rebuild, so layout runs in passes; the cap ends
// the loop even if groups keep invalidating each other.
constexpr int kMaxLayoutPasses = 8;

}  // namespace

// The scene's event system, made when the first canvas or layout group registers (or game code
// asks it for the UI's verdict on the pointer).
EventSystem& Scene::eventSystem() {
    return SystemAt<EventSystem>(FrameStage::Start, *this);
}

EventSystem::EventSystem(Scene& scene) : scene_(&scene) {
    canvases_.reserve(8);
    layoutGroups_.reserve(32);
    sortedCanvases_.reserve(8);
    elements_.reserve(256);
    pathA_.reserve(16);
    pathB_.reserve(16);
}

EventSystem::~EventSystem() = default;

// ---------------------------------------------------------------------------------------------
// Registration and layout

void EventSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

// Erasing keeps the order of the remaining canvases; one that is not registered changes nothing.
void EventSystem::Unregister(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

void EventSystem::Register(LayoutGroup& group) {
    if (std::find(layoutGroups_.begin(), layoutGroups_.end(), &group) == layoutGroups_.end())
        layoutGroups_.push_back(&group);
}

void EventSystem::Unregister(LayoutGroup& group) {
    layoutGroups_.erase(std::remove(layoutGroups_.begin(), layoutGroups_.end(), &group), layoutGroups_.end());
}

// `force` rebuilds every group once, in the first pass. Later passes touch only groups that still
// report a need, and the first pass that rebuilds nothing ends the work.
void EventSystem::RebuildLayouts(bool force) {
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        bool rebuilt = false;
        // By index: the list is stable during a rebuild (rebuilding activates nothing).
        for (std::size_t i = 0; i < layoutGroups_.size(); ++i) {
            LayoutGroup* group = layoutGroups_[i];
            if ((force && pass == 0) || group->NeedsRebuild()) {
                group->Rebuild();
                rebuilt = true;
            }
        }
        if (!rebuilt) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Walking the UI

bool EventSystem::SceneOrderLess(const SceneObject& a, const SceneObject& b) const {
    SiblingPath(a, pathA_);
    SiblingPath(b, pathB_);
    return std::lexicographical_compare(pathA_.begin(), pathA_.end(), pathB_.begin(), pathB_.end());
}

// Root canvases from the bottom: by sort order, then in scene order. An insertion sort on the
// few canvases there are, allocation-free.
void EventSystem::SortCanvases() const {
    sortedCanvases_.clear();
    for (Canvas* canvas : canvases_)
        if (IsUsable(canvas->object()) && IsRootCanvas(*canvas)) sortedCanvases_.push_back(canvas);
    // Each canvas sinks until the one below it is in order: sort orders 2, 0, 1 become 0, 2, 1 and
    // then 0, 1, 2.
    for (std::size_t i = 1; i < sortedCanvases_.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const Canvas& lower = *sortedCanvases_[j - 1];
            const Canvas& upper = *sortedCanvases_[j];
            const bool ordered =
                lower.sortOrder < upper.sortOrder ||
                (lower.sortOrder == upper.sortOrder && !SceneOrderLess(upper.object(), lower.object()));
            if (ordered) break;
            std::swap(sortedCanvases_[j - 1], sortedCanvases_[j]);
        }
    }
}

// Depth first, with a parent added before its children and siblings in child order, so later
// entries are drawn over earlier ones. `clip` is passed by value: narrowing it for one branch
// leaves the others alone.
void EventSystem::CollectFrom(SceneObject& object, const UIFrame& frame, Rect clip,
                              std::vector<UIElement>& out) const {
    const Rect screen = frame.ScreenRect();
    out.push_back({&object, frame.canvas, screen, clip});
    // The mask narrows the clip after the object's own entry is stored, so it limits the
    // descendants but not the masking object itself.
    if (HasActiveMask(object)) clip = clip.Intersect(screen);
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        SceneObject& child = *children[i];
        // Skipping an unusable child skips its whole subtree.
        if (!IsUsable(child)) continue;
        CollectFrom(child, ChildFrame(frame, child), clip, out);
    }
}

void EventSystem::CollectElements(std::vector<UIElement>& out) const {
    out.clear();
    SortCanvases();
    for (const Canvas* canvas : sortedCanvases_) {
        // Laid out in the canvas's rectangle (a landscape screen's portrait column), clipped only to
        // the screen: what reaches beyond the column (a window's backdrop) covers the sides too.
        const UIFrame root = canvas->RootFrame();
        CollectFrom(canvas->object(), root, Rect{Vector2(0.0f), canvas->pixelSize}, out);
    }
}

// Collects the elements afresh on every call, so the answer reflects changes made by handlers
// earlier in the same frame. A point must lie both in the element's rectangle and in the clip it
// inherited; elements that are no raycast target let the search go on to what lies beneath.
SceneObject* EventSystem::HitTest(Vector2 screenPoint) const {
    CollectElements(elements_);
    // Drawing order backwards: the last drawn is the top-most.
    for (std::size_t i = elements_.size(); i-- > 0;) {
        const UIElement& e = elements_[i];
        if (e.screenRect.Contains(screenPoint) && e.clipRect.Contains(screenPoint) &&
            IsRaycastTarget(*e.object))
            return e.object;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scripted access

void EventSystem::FindButtons(std::vector<Button*>& out) const {
    const auto& roots = scene_->Roots();
    for (std::size_t i = 0; i < roots.size(); ++i) FindButtonsIn(*roots[i], out);
}

// Clicks only the first match, searching the roots in order, and returns false if there is none.
bool EventSystem::ClickButtonNamed(std::string_view name) {
    const auto& roots = scene_->Roots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (Button* button = FindButtonNamed(*roots[i], name)) {
            button->Click();
            return true;
        }
    }
    return false;
}

// Sends a full click straight to the object without a hit test, so it arrives even if something
// covers the object. The pointer's own press and drag state stays untouched. The object is looked
// up before each phase, since a handler of the phase before may have destroyed it.
void EventSystem::ClickObject(SceneObject& object) {
    const Ref<SceneObject> target(object);
    PointerEvent event;
    event.position = event.pressPosition = ComputeFrame(object).ScreenRect().center();
    if (InputField* field = focused_.Get(); field && &field->object() != &object) Unfocus();
    for (const Phase phase : {Phase::Down, Phase::Up, Phase::Click}) {
        SceneObject* o = target.Get();
        if (!o) return;
        Deliver(*o, phase, event);
    }
}

// ---------------------------------------------------------------------------------------------
// Focus

InputField* EventSystem::FocusedInputField() const {
    return focused_.Get();
}

SceneObject* EventSystem::PressedObject() const {
    return pressed_.Get();
}

void EventSystem::Focus(InputField& field) {
    if (focused_.Get() == &field) return;
    // The old field's end-edit event runs before the new field takes the focus.
    if (focused_) Unfocus();
    focused_ = &field;
}

// The focus is cleared before the event is raised, so a handler sees no focused field, and a
// nested call finds nothing to end a second time.
void EventSystem::Unfocus() {
    const Ref<InputField> field = focused_;
    focused_ = nullptr;
    if (InputField* f = field.Get()) f->onEndEdit.Invoke(f->text());
}

// ---------------------------------------------------------------------------------------------
// The frame

void EventSystem::RunStage(float) {
    Process(scene_->input());
}

void EventSystem::Process(const Input& input) {
    RebuildLayouts(false);

    if (InputField* field = focused_.Get(); field && !field->IsInteractable()) DropFocus();
    // Looked up again, because the line above may just have taken the focus away.
    if (InputField* field = focused_.Get(); field && !input.TextInput().empty())
        field->ApplyTextInput(input.TextInput());

    const bool down = input.GetPointerDown();
    const bool up = input.GetPointerUp();
    downTaken_ = false;
    upTaken_ = false;
    // Down and up in one frame are ambiguous: if the pointer is still held, the release came first
    // and belongs to the earlier press. Otherwise the press came first, and the branch below
    // handles it as a quick tap.
    if (down && up && input.GetPointerHeld()) {
        // Released, then pressed again within the frame.
        UpdateDrag(input.PointerUpPosition());
        Release(input.PointerUpPosition());
        Press(input.PointerDownPosition());
    } else {
        if (down) Press(input.PointerDownPosition());
        if (up) {
            // The last movement counts before the release, so a pointer that crosses the drag
            // threshold in its final frame scrolls instead of clicking.
            UpdateDrag(input.PointerUpPosition());
            Release(input.PointerUpPosition());
        } else if (input.GetPointerHeld()) {
            UpdateDrag(input.PointerPosition());
        }
    }

    // Scrolling goes to the view under the pointer now, whatever is pressed or focused. Without a
    // scroll delta the hit test is skipped.
    if (input.ScrollDelta() != Vector2(0.0f))
        if (ScrollRect* scroll = ScrollRectAbove(HitTest(input.PointerPosition())))
            scroll->Scroll(input.ScrollDelta());
}

// One press can arm two things: the object that handles the pointer events and the scroll view
// above the hit. Which one wins is settled later, in UpdateDrag, by how far the pointer moves.
void EventSystem::Press(Vector2 position) {
    SceneObject* hit = HitTest(position);
    SceneObject* target = HandlerObject(hit);
    const Ref<SceneObject> targetRef(target);
    dragTarget_ = ScrollRectAbove(hit);
    dragging_ = false;
    pressPosition_ = position;
    pressed_ = nullptr;
    downTaken_ = target != nullptr;
    // Pressing anything but the focused field itself, empty space included, ends the edit.
    if (InputField* field = focused_.Get(); field && &field->object() != target) Unfocus();
    // The end of an edit may have changed the UI: the press goes ahead only on what is still there.
    SceneObject* pressed = targetRef.Get();
    if (!pressed || !IsUsable(*pressed)) return;
    pressed_ = pressed;
    Deliver(*pressed, Phase::Down, {position, position});
}

void EventSystem::UpdateDrag(Vector2 position) {
    ScrollRect* scroll = dragTarget_.Get();
    if (!scroll) return;
    if (!scroll->IsActiveAndEnabled()) {
        dragTarget_ = nullptr;
        dragging_ = false;
        return;
    }
    if (!dragging_) {
        // The distance is measured from the press position, not from the last frame, so slow
        // movement adds up to a drag too.
        if (glm::length(position - pressPosition_) < dragThresholdPixels) return;
        dragging_ = true;
        scroll->BeginDrag(pressPosition_);
        // A drag takes over the press of a widget inside the view: it is released, not clicked.
        if (SceneObject* pressed = pressed_.Get(); pressed && pressed != &scroll->object()) {
            // With `pressed_` cleared first, the later Release finds no press and sends neither a
            // second up nor a click.
            pressed_ = nullptr;
            Deliver(*pressed, Phase::Up, {position, pressPosition_});
        }
    }
    // The up handler above may have destroyed or disabled the view, so it is looked up again.
    if (ScrollRect* still = dragTarget_.Get(); still && still->IsActiveAndEnabled()) still->Drag(position);
}

void EventSystem::Release(Vector2 position) {
    // EndDrag pairs with BeginDrag: a press that never passed the threshold ends without either.
    if (ScrollRect* scroll = dragTarget_.Get(); scroll && dragging_) scroll->EndDrag();
    dragTarget_ = nullptr;
    dragging_ = false;
    const Ref<SceneObject> pressed = pressed_;
    // The press state is cleared before any handler runs; from here on only the local weak
    // reference tracks the object.
    pressed_ = nullptr;
    SceneObject* target = pressed.Get();
    if (!target) return;
    upTaken_ = true;
    const PointerEvent event{position, pressPosition_};
    // What the pointer is over is decided before the up handlers run, as they may change it.
    const bool overPressed = HandlerObject(HitTest(position)) == target;
    Deliver(*target, Phase::Up, event);
    // A pointer released elsewhere still sends the up, so the object can leave its pressed state,
    // but no click.
    if (!overPressed) return;
    if (SceneObject* still = pressed.Get()) Deliver(*still, Phase::Click, event);
}

// Hands one event to each active pointer handler among the object's components, in component
// order. A handler may destroy the object or change its components, so the object, its usability
// and the index are checked anew on every step, and delivery stops once the object is gone or
// unusable.
void EventSystem::Deliver(SceneObject& target, Phase phase, const PointerEvent& event) {
    const Ref<SceneObject> ref(target);
    // Handlers added during the delivery wait for the next event.
    const std::size_t count = target.Components().size();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* object = ref.Get();
        if (!object || !IsUsable(*object)) return;
        const auto& components = object->Components();
        if (i >= components.size()) return;
        Component* component = components[i].get();
        if (!component->IsActiveAndEnabled() || component->IsDestroyPending()) continue;
        auto* handler = dynamic_cast<PointerHandler*>(component);
        if (!handler) continue;
        switch (phase) {
            case Phase::Down:
                handler->OnPointerDown(event);
                break;
            case Phase::Up:
                handler->OnPointerUp(event);
                break;
            case Phase::Click:
                handler->OnPointerClick(event);
                break;
        }
    }
}

}  // namespace Engine
