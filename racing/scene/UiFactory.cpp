/*
 * Makes the building blocks of the user interface: canvases, rectangles, images, labels, buttons,
 * input fields and empty windows. MakeRect is the base that the other element makers go through;
 * they add components to its object and return a reference to the new part. Children are found
 * again by name, so AddButtonIcon relies on the "Caption" child that MakeButton creates.
 * AddElement comes last for a part, when it exists and is to be animated with its window.
 */
#include "scene/UiFactory.h"

#include <algorithm>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "services/Services.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/ButtonClick.h"

namespace Racing {

namespace {
constexpr float kBackdropOverhang = 6000.0f;  // canvas units beyond the column, on both sides together
}  // namespace

// The screen size is read once, here. SetScreenSize comes last, when the reference resolution, the
// matching and the widest aspect (540 / 960 = 0.5625) are already in place.
Engine::Canvas& MakeCanvas(Engine::Scene& scene, const std::string& name, int sortOrder) {
    Engine::SceneObject& object = scene.CreateObject(name);
    object.AddComponent<Engine::RectTransform>();
    Engine::Canvas& canvas = object.AddComponent<Engine::Canvas>();
    const Engine::Services& services = scene.services();
    canvas.pixelSize = {static_cast<float>(services.ScreenWidth()),
                        static_cast<float>(services.ScreenHeight())};
    canvas.sortOrder = sortOrder;
    // The layouts are made for a 540 x 960 portrait screen: any window shows all of it, scaled
    // to fit, and a landscape window shows it as a centred column over the road.
    canvas.referenceResolution = kReferenceResolution;
    canvas.matchByAspect = true;
    canvas.maxAspect = kReferenceResolution.x / kReferenceResolution.y;
    canvas.SetScreenSize(canvas.pixelSize);
    return canvas;
}

// The object belongs to the parent's scene. Names need not be unique across the scene, but code
// that looks up a child by name needs them distinct under one parent.
Engine::SceneObject& MakeRect(Engine::SceneObject& parent, const std::string& name, Engine::Vector2 position,
                              Engine::Vector2 size) {
    Engine::SceneObject& object = parent.scene().CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

Engine::Image& MakeBackdrop(Engine::SceneObject& window, const Engine::Vector4& color) {
    // Wider than the portrait column, so that a landscape window is dimmed from edge to edge.
    Engine::SceneObject& rect = MakeFullRect(window, "Backdrop");
    // With anchors on the parent's edges, sizeDelta is added to the parent's size: a column 540
    // wide gets a backdrop of 6540, or 3000 more on each side, and the height stays that of the
    // parent. A 1920 x 1080 window needs only about 1707 units.
    rect.GetComponent<Engine::RectTransform>()->sizeDelta = {kBackdropOverhang, 0.0f};
    Engine::Image& image = rect.AddComponent<Engine::Image>();
    image.color = color;
    return image;
}

Engine::SceneObject& MakeFullRect(Engine::SceneObject& parent, const std::string& name) {
    Engine::SceneObject& object = MakeRect(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Zero offset and zero size with anchors at opposite corners make the rectangle follow its
    // parent's size.
    object.GetComponent<Engine::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return object;
}

Engine::Image& MakeImage(Engine::SceneObject& parent, const std::string& name, Engine::Vector2 position,
                         Engine::Vector2 size, const Engine::Vector4& color) {
    Engine::Image& image = MakeRect(parent, name, position, size).AddComponent<Engine::Image>();
    image.color = color;
    return image;
}

Engine::Text& MakeLabel(Engine::SceneObject& parent, const std::string& name, const std::string& text,
                        Engine::Vector2 position, Engine::Vector2 size, float fontSize,
                        const Engine::Vector4& color) {
    Engine::Text& label = MakeRect(parent, name, position, size).AddComponent<Engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = Engine::TextAnchor::MiddleCenter;
    return label;
}

// The image comes first, because its object carries the button, the click component and the
// animator. An empty caption makes no label, and an empty onClick adds no listener, so callers can
// bind their own later.
Engine::Button& MakeButton(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
                           Engine::Vector2 position, Engine::Vector2 size, const Engine::Vector4& color,
                           std::function<void()> onClick) {
    Engine::Image& image = MakeImage(parent, name, position, size, color);
    Engine::SceneObject& object = image.object();
    Engine::Button& button = object.AddComponent<Engine::Button>();
    object.AddComponent<Framework::ButtonClick>();
    Engine::Animator& animator = object.AddComponent<Engine::Animator>();
    // The transition starts from any state, so a click can play "Pressed" whatever the animator is
    // doing.
    animator.AddTransition(std::string(Engine::Animator::kAnyState), "Click", "Pressed");
    if (!caption.empty())
        MakeLabel(object, "Caption", caption, {0.0f, 0.0f}, size, size.y * 0.4f, Palette::TextLight);
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

// Places a picture and rearranges the caption to suit it, so the caption's text and font size must
// be final before the call. Each call adds another "Icon" child, so call it once for a button.
Engine::Image& AddButtonIcon(Engine::Button& button, const std::string& sprite, IconPlacement placement) {
    Engine::SceneObject& object = button.object();
    const Engine::RectTransform* rect = object.GetComponent<Engine::RectTransform>();
    const Engine::Vector2 size = rect ? rect->sizeDelta : Engine::Vector2{100.0f, 100.0f};
    Engine::SceneObject* captionObject = object.FindChild("Caption");
    Engine::Text* caption = captionObject ? captionObject->GetComponent<Engine::Text>() : nullptr;
    Engine::RectTransform* captionRect =
        captionObject ? captionObject->GetComponent<Engine::RectTransform>() : nullptr;
    float side = size.y * 0.55f;
    Engine::Vector2 at{0.0f, 0.0f};
    if (placement == IconPlacement::Beside && caption && captionRect) {
        // The picture and the caption side by side, centred together.
        const float captionWidth = static_cast<float>(caption->text.size()) * caption->fontSize * 0.62f;
        const float gap = size.y * 0.12f;
        const float total = side + gap + captionWidth;
        at = {-total * 0.5f + side * 0.5f, 0.0f};
        const float centre = -total * 0.5f + side + gap + captionWidth * 0.5f;
        captionRect->anchoredPosition = {centre, 0.0f};
        // The width is only an estimate of the caption's letters: its box reaches the button's
        // right edge (centred where planned), so a caption of wide letters ("MENU") stays on one line.
        captionRect->sizeDelta = {std::max(captionWidth + gap, 2.0f * (size.x * 0.5f - centre)), size.y};
    } else if (placement == IconPlacement::Above && caption && captionRect) {
        // In a button 90 high the picture is 45 high and ends at y -11.7, and the caption's box
        // begins at -13.5, so they just miss each other.
        side = size.y * 0.5f;
        at = {0.0f, size.y * 0.12f};
        caption->fontSize = size.y * 0.22f;
        captionRect->anchoredPosition = {0.0f, -size.y * 0.3f};
        captionRect->sizeDelta = {size.x, size.y * 0.3f};
    } else {
        // Also reached when the button has no caption, whatever placement was asked for. The
        // picture stands alone in the centre, and a caption that exists is hidden so that it does
        // not lie under it.
        side = std::min(size.x, size.y) * 0.62f;
        if (captionObject) captionObject->SetActive(false);
    }
    Engine::Image& icon = MakeImage(object, "Icon", at, {side, side}, Palette::Picture);
    icon.sprite = sprite;
    // Clicks on the picture must reach the button underneath.
    icon.raycastTarget = false;
    return icon;
}

Engine::InputField& MakeInputField(Engine::SceneObject& parent, const std::string& name,
                                   Engine::Vector2 position, Engine::Vector2 size,
                                   const std::string& placeholder) {
    Engine::Image& image = MakeImage(parent, name, position, size, Palette::TextLight);
    Engine::SceneObject& object = image.object();
    Engine::InputField& field = object.AddComponent<Engine::InputField>();
    field.textComponent =
        MakeLabel(object, "Text", "", {0.0f, 0.0f}, size, size.y * 0.45f, Palette::TextDark);
    // The hint has the same box and font size as the typed text, so the two share one place in the
    // field.
    Engine::Text& hint = MakeLabel(object, "Placeholder", placeholder, {0.0f, 0.0f}, size, size.y * 0.45f,
                                   {0.4f, 0.4f, 0.45f, 1.0f});
    field.placeholder = hint;
    return field;
}

// The window starts inactive, so it can be filled without appearing on the screen and has to be
// activated to be seen.
Engine::SceneObject& MakeWindowObject(Engine::SceneObject& canvas, const std::string& name) {
    Engine::SceneObject& object = MakeFullRect(canvas, name);
    object.SetActive(false);
    return object;
}

// Entries are kept in the order of the calls, and an element added twice gets two entries.
void AddElement(Framework::AnimatedWindow& window, Engine::SceneObject& element, Framework::UIAnimType type,
                const std::string& startTrigger, const std::string& endTrigger) {
    Framework::AnimatableUIElement e;
    e.rectTransform = element.GetComponent<Engine::RectTransform>();
    e.animType = type;
    e.animatorStartTrigger = startTrigger;
    e.animatorEndTrigger = endTrigger;
    if (!startTrigger.empty() || !endTrigger.empty()) {
        Engine::Animator* animator = element.GetComponent<Engine::Animator>();
        // Buttons already have an animator and keep it with its "Click" transition; other elements
        // get one only if a trigger is named.
        if (!animator) animator = &element.AddComponent<Engine::Animator>();
        // The trigger's name is also the name of the state it leads to, so "Pulse" plays the state
        // "Pulse".
        if (!startTrigger.empty())
            animator->AddTransition(std::string(Engine::Animator::kAnyState), startTrigger, startTrigger);
        if (!endTrigger.empty())
            animator->AddTransition(std::string(Engine::Animator::kAnyState), endTrigger, endTrigger);
    }
    window.animatableUIElements.push_back(std::move(e));
}

}  // namespace Racing
