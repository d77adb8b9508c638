#pragma once
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneSystem.h"
#include "ui/Rect.h"

namespace Engine {

class Scene;
class SceneObject;
class Input;
class Canvas;
class LayoutGroup;
class Button;
class InputField;
class ScrollRect;
struct PointerEvent;
struct UIFrame;

// One UI element as drawn: its rectangle and the clip rectangle of the masks above it, in
// screen pixels (y up, origin bottom-left).
struct UIElement {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    Rect screenRect;
    Rect clipRect;
};

// Routes the primary pointer, the wheel and typed text to the UI, once per frame at the start of
// the frame (Scene::Tick calls Process with the frame's input).
//
// The pointer hits the top-most element under it that is a raycast target (an Image or a Text
// with raycastTarget, or any Selectable), on an active object, inside the masks above it:
// canvases by sort order, later siblings above earlier ones, children above their parent. Its
// events go to the first object from there upwards with an active pointer handler (widgets are
// handlers): down, then up on the same object, then a click if the pointer came up over that
// object again. A non-interactable widget still catches the pointer and ignores it. Dragging
// beyond dragThresholdPixels over a scroll view scrolls it and cancels the press of a widget
// inside it. Pressing anywhere but the focused input field ends its edit.
//
// Handlers may open and close windows, deactivate and destroy objects: every step re-checks
// its targets through weak references.
class EventSystem : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    void Process(const Input& input);

    // The top-most raycast target under a screen point (pixels), or null. A non-interactable
    // widget is returned too: it blocks what is below it.
    SceneObject* HitTest(Vector2 screenPoint) const;
    // Every active element of the active canvases in drawing order (bottom first).
    void CollectElements(std::vector<UIElement>& out) const;

    // Active, interactable buttons in scene order.
    void FindButtons(std::vector<Button*>& out) const;
    // Clicks the first active, interactable button (scene order) whose object has this name.
    bool ClickButtonNamed(std::string_view name);
    // A whole click on `object` as the pointer would make it at its centre: down, up, click.
    void ClickObject(SceneObject& object);

    InputField* FocusedInputField() const;
    // Ends the edit of the field focused before, if another.
    void Focus(InputField& field);
    // Ends the edit of the focused field (raises its onEndEdit).
    void Unfocus();
    // Forgets the focused field without ending its edit.
    void DropFocus() { focused_ = nullptr; }

    // Whether this frame's press landed on a widget (a pointer handler, interactable or not) and
    // whether its release ended a press a widget held: such input belongs to the UI, so game
    // code reading the raw pointer (swipes) leaves it alone. Set by Process for its frame.
    bool PointerDownTaken() const { return downTaken_; }
    bool PointerUpTaken() const { return upTaken_; }

    // The object the pointer is pressing (its press not yet released or cancelled).
    SceneObject* PressedObject() const;
    bool IsDragging() const { return dragging_; }

    float dragThresholdPixels = 10.0f;

    // Registration by the components themselves (OnEnable / OnDisable).
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(LayoutGroup& group);
    void Unregister(LayoutGroup& group);

    // Rebuilds the layout groups whose inputs changed (or all with `force`), repeating while
    // rebuilding one changes another.
    void RebuildLayouts(bool force);

private:
    enum class Phase { Down, Up, Click };

    void RunStage(float) override;

    void Press(Vector2 position);
    void UpdateDrag(Vector2 position);
    void Release(Vector2 position);
    void Deliver(SceneObject& target, Phase phase, const PointerEvent& event);
    void SortCanvases() const;
    bool SceneOrderLess(const SceneObject& a, const SceneObject& b) const;
    void CollectFrom(SceneObject& object, const UIFrame& parent, Rect clip,
                     std::vector<UIElement>& out) const;

    Scene* scene_;
    std::vector<Canvas*> canvases_;
    std::vector<LayoutGroup*> layoutGroups_;

    Ref<SceneObject> pressed_;
    Ref<ScrollRect> dragTarget_;
    Ref<InputField> focused_;
    Vector2 pressPosition_{0.0f, 0.0f};
    bool dragging_ = false;
    bool downTaken_ = false;
    bool upTaken_ = false;

    // Scratch, reused every frame.
    mutable std::vector<Canvas*> sortedCanvases_;
    mutable std::vector<UIElement> elements_;
    mutable std::vector<int> pathA_;
    mutable std::vector<int> pathB_;
};

}  // namespace Engine
