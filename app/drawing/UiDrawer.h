#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/FrameDamage.h"
#include "drawing/RenderList.h"
#include "drawing/SceneGatherer.h"
#include "drawing/VectorIcons.h"

#include "core/Math.h"
#include "ui/EventSystem.h"

struct ImDrawList;
struct ImDrawCmd;

namespace Engine {
class Scene;
class Image;
class Text;
}  // namespace Engine

namespace Drawing {

class Fonts;
class SceneRenderer;

// Draws the scene's UI model with Dear ImGui's draw lists, every frame as the model stands (so
// window slides, fades and scale-ups show as their tweens run): the elements the event system
// collects, in its drawing order and inside their masks. Images are rounded rectangles with
// their colour, alpha and fill (or a vector picture for a named sprite), texts are DejaVu labels
// wrapped and aligned in their rectangles; a pressed button sinks and darkens, a widget that is
// not interactable is dimmed, a focused text input shows a frame and a blinking caret. A 3D
// model placed under a UI element (a car on the menu, in the shop's entries) is drawn in place,
// in its turn among the elements: centred in the element, one model unit as many pixels as the
// UI scales it to, turned three-quarters towards the viewer and swaying slowly.
class UiDrawer {
public:
    UiDrawer(const Fonts& fonts, SceneRenderer& renderer);
    ~UiDrawer();
    // With `changes`, each drawn element and model is told to it as a piece (its object, a hash
    // of its shapes and the pixels they cover).
    void Draw(Engine::Scene& scene, int width, int height, UiChanges* changes = nullptr);
    // Keeps this frame's models inside `rect` (window pixels, y up) as well as their masks.
    void ClipModelsTo(const PixelRect& rect);
    // The plain colours over the whole window that this frame's UI starts with (a window's
    // backdrop before anything else is drawn): left to the renderer to lay over the world as it
    // composes it, rather than drawn as rectangles over every pixel.
    const Veil& veil() const { return veil_; }
    // The screen rectangle (x0, y0, x1, y1, pixels, y upwards) of the top-most shown element with
    // this name, preferring widgets.
    std::optional<Engine::Vector4> FindElement(Engine::Scene& scene, const std::string& name);

private:
    struct Look {
        float scale = 1.0f;  // about `pivot`, for a pressed button's subtree
        Engine::Vector2 pivot{0.0f};
        float shade = 1.0f;  // colour factor
        float alpha = 1.0f;
    };
    void DrawImage(ImDrawList& draw, const Engine::UIElement& element, const Engine::Image& image,
                   const Look& look, bool widget);
    // True when the image is a plain colour over the whole window, drawn before anything else:
    // it is laid on the veil (and told to `changes`) instead of drawn.
    bool LayVeil(const ImDrawList& draw, const Engine::UIElement& element, const Engine::Image& image,
                 const Look& look, UiChanges* changes);
    void DrawRectangle(ImDrawList& draw, const Engine::Vector4& r, unsigned int colour, float rounding,
                       bool widget, bool fullScreen, const Look& look, float alpha, float unit);
    // Returns the end of the last line (for a caret), ImGui coordinates.
    Engine::Vector2 DrawText(ImDrawList& draw, const Engine::UIElement& element, const Engine::Text& text,
                             const Look& look);
    Engine::Vector4 ToScreen(const Engine::Rect& rect, const Look& look) const;  // ImGui x0, y0, x1, y1
    void DrawModel(ImDrawList& draw, const Engine::UIElement& element, const Look& look, UiChanges* changes);
    // Tells `changes` what an element added to the draw list from vertex `firstVertex` and index
    // `firstIndex` on (`base` the vertex number the list was at).
    void TellPiece(UiChanges& changes, const ImDrawList& draw, const Engine::UIElement& element,
                   int firstVertex, int firstIndex, unsigned int base) const;

    // What an image shows: its sprite, or for one without whose object is named as an icon or a
    // glint, the object's name; a state colour or a vector picture that names. Worked out when
    // the sprite or the name changes, not on every frame.
    struct Picture {
        std::string sprite, objectName;
        bool resolved = false;
        bool any = false;  // a picture name at all
        bool stateColour = false;
        Engine::Vector4 colour{0.0f};
        VectorIcon icon;
    };
    const Picture& PictureOf(const Engine::SceneObject& object, const Engine::Image& image);

    // One model's shapes in window pixels, drawn from ImGui's draw callback.
    struct ModelView {
        SceneRenderer* renderer = nullptr;
        RenderList list;
        Engine::Vector4 scissor{0.0f};
        int width = 0, height = 0;
    };
    static void DrawModelCallback(const ::ImDrawList* list, const ::ImDrawCmd* command);

    const Fonts* fonts_;
    SceneRenderer* renderer_;
    SceneGatherer modelGatherer_;
    std::vector<std::unique_ptr<ModelView>> modelViews_;  // reused frame after frame
    std::size_t modelViewsUsed_ = 0;
    float height_ = 0.0f;
    float width_ = 0.0f;
    float time_ = 0.0f;
    std::vector<Engine::UIElement> elements_;
    std::unordered_map<const Engine::Image*, Picture> pictures_;
    std::string line_;
    Veil veil_;
};

}  // namespace Drawing
