#pragma once
// Small builders for the windows of the scene: canvases, rectangles, images, labels, buttons and
// the animated elements of a window. Positions are canvas units from the centre of the parent.
#include <functional>
#include <string>

#include "core/Math.h"
#include "core/SceneObject.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Scene;
class Button;
class Canvas;
class Text;
class Image;
class InputField;
}  // namespace Engine

namespace Racing {

// The colours of the game's UI.
namespace Palette {
inline const Engine::Vector4 Backdrop{0.05f, 0.07f, 0.16f, 0.85f};
inline const Engine::Vector4 Panel{0.13f, 0.17f, 0.32f, 0.96f};
inline const Engine::Vector4 Accent{0.98f, 0.76f, 0.15f, 1.0f};
inline const Engine::Vector4 Button{0.2f, 0.55f, 0.95f, 1.0f};
inline const Engine::Vector4 Danger{0.9f, 0.3f, 0.25f, 1.0f};
inline const Engine::Vector4 Success{0.18f, 0.7f, 0.35f, 1.0f};
inline const Engine::Vector4 Muted{0.36f, 0.39f, 0.48f, 1.0f};
inline const Engine::Vector4 Picture{1.0f, 1.0f, 1.0f, 1.0f};  // a picture in its own colours
inline const Engine::Vector4 TextLight{0.96f, 0.96f, 0.98f, 1.0f};
inline const Engine::Vector4 TextDark{0.1f, 0.1f, 0.14f, 1.0f};
}  // namespace Palette

// The screen the layouts are made for; canvases scale it to fit any window.
inline const Engine::Vector2 kReferenceResolution{540.0f, 960.0f};

// A root canvas covering the screen, drawn above canvases of a lower order.
Engine::Canvas& MakeCanvas(Engine::Scene& scene, const std::string& name, int sortOrder);
// A rectangle of `size` centred `position` from its parent's centre.
Engine::SceneObject& MakeRect(Engine::SceneObject& parent, const std::string& name, Engine::Vector2 position,
                              Engine::Vector2 size);
// A rectangle stretched over its whole parent.
Engine::SceneObject& MakeFullRect(Engine::SceneObject& parent, const std::string& name);
// A window's backdrop, "Backdrop": an image stretched over the whole window, however tall.
Engine::Image& MakeBackdrop(Engine::SceneObject& window, const Engine::Vector4& color);
Engine::Image& MakeImage(Engine::SceneObject& parent, const std::string& name, Engine::Vector2 position,
                         Engine::Vector2 size, const Engine::Vector4& color);
Engine::Text& MakeLabel(Engine::SceneObject& parent, const std::string& name, const std::string& text,
                        Engine::Vector2 position, Engine::Vector2 size, float fontSize,
                        const Engine::Vector4& color = Palette::TextLight);
// A button with a caption, press feedback and an animator for its "Click" trigger; `onClick`
// is bound to its click when given.
Engine::Button& MakeButton(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
                           Engine::Vector2 position, Engine::Vector2 size, const Engine::Vector4& color,
                           std::function<void()> onClick = {});
// Where a button's picture goes: left of its caption, above a smaller caption, or alone (the
// caption, if any, removed).
enum class IconPlacement { Beside, Above, Alone };
// Puts a vector picture (a sprite name: "play", "car", "video", ...) on a button made by
// MakeButton, moving its caption to make room.
Engine::Image& AddButtonIcon(Engine::Button& button, const std::string& sprite, IconPlacement placement);
Engine::InputField& MakeInputField(Engine::SceneObject& parent, const std::string& name,
                                   Engine::Vector2 position, Engine::Vector2 size,
                                   const std::string& placeholder);

// A window object under `canvas`, stretched over it, with a window component of type W; built
// inactive, so that each window is created by its first open.
template <class W>
W& MakeWindow(Engine::SceneObject& canvas, const std::string& name);
Engine::SceneObject& MakeWindowObject(Engine::SceneObject& canvas, const std::string& name);

// Appends an animated element to the window. Elements with animator triggers get an animator
// with a state for each trigger.
void AddElement(Framework::AnimatedWindow& window, Engine::SceneObject& element, Framework::UIAnimType type,
                const std::string& startTrigger = {}, const std::string& endTrigger = {});

template <class W>
W& MakeWindow(Engine::SceneObject& canvas, const std::string& name) {
    return MakeWindowObject(canvas, name).AddComponent<W>();
}

}  // namespace Racing
