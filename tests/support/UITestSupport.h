#pragma once
// Small builders for UI scenes in tests: a canvas and boxes placed by their centre in the
// parent's bottom-left based space.
#include <ostream>
#include <string>
#include <vector>

#include "core/Scene.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/PointerHandler.h"
#include "ui/RectTransform.h"

namespace Engine {
// Readable rectangles in test failures.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}
}  // namespace Engine

namespace UITest {

using namespace Engine;

inline Canvas& MakeCanvas(Scene& scene, const std::string& name, Vector2 pixels = {800.0f, 600.0f},
                          float scaleFactor = 1.0f, int sortOrder = 0) {
    Canvas& canvas = scene.CreateObject(name).AddComponent<Canvas>();
    canvas.pixelSize = pixels;
    canvas.scaleFactor = scaleFactor;
    canvas.sortOrder = sortOrder;
    return canvas;
}

// A rectangle anchored at its parent's bottom-left corner, `center` from it.
inline SceneObject& Box(SceneObject& parent, const std::string& name, Vector2 center, Vector2 size) {
    SceneObject& object = parent.scene().CreateObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = Vector2(0.0f);
    rect.anchoredPosition = center;
    rect.sizeDelta = size;
    return object;
}

inline SceneObject& ImageBox(SceneObject& parent, const std::string& name, Vector2 center, Vector2 size) {
    SceneObject& object = Box(parent, name, center, size);
    object.AddComponent<Image>();
    return object;
}

// A button that counts its clicks.
struct CountedButton {
    Button* button = nullptr;
    int clicks = 0;
};

inline void AddCountedButton(SceneObject& object, CountedButton& counted) {
    counted.button = &object.AddComponent<Button>();
    counted.button->onClick.AddListener([&counted] { ++counted.clicks; });
}

// Writes "name:Down", "name:Up", "name:Click" to a journal.
class PointerJournal : public ComponentOf<PointerJournal>, public PointerHandler {
public:
    std::vector<std::string>* journal = nullptr;
    void Note(const char* what) {
        if (journal) journal->push_back(name() + ":" + what);
    }
    void OnPointerDown(const PointerEvent&) override { Note("Down"); }
    void OnPointerUp(const PointerEvent&) override { Note("Up"); }
    void OnPointerClick(const PointerEvent&) override { Note("Click"); }
};

// Pointer gestures, one frame per step.
inline void Press(Scene& scene, Vector2 p) {
    scene.input().PointerDown(p);
    scene.Tick(0.02f);
}
inline void Release(Scene& scene, Vector2 p) {
    scene.input().PointerUp(p);
    scene.Tick(0.02f);
}
inline void MoveHeld(Scene& scene, Vector2 p) {
    scene.input().PointerMove(p);
    scene.Tick(0.02f);
}
inline void Click(Scene& scene, Vector2 p) {
    Press(scene, p);
    Release(scene, p);
}

}  // namespace UITest
