/*
 * Draws a scene's UI into ImGui's background draw list. Draw collects the elements, works out a
 * Look for each (pressed, disabled) and hands images, texts and 3D models to their own methods in
 * list order, so later elements cover earlier ones. Plain window-sized colours that come first go
 * into a veil instead of the list. Models are queued as callbacks that run when ImGui's draw data
 * is rendered, so their views must outlive Draw. Element rectangles count y from the bottom and
 * ImGui from the top; ToScreen converts. Given a UiChanges, Draw also reports a hash and a pixel
 * rectangle for what it draws.
 */
#include "drawing/UiDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Scene.h"
#include "drawing/Fonts.h"
#include "drawing/SceneRenderer.h"
#include "drawing/VectorIcons.h"
#include "render/MeshRenderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/TextAnchor.h"
#include "ui/UIGeometry.h"

namespace Drawing {
namespace {

// Shade scales only red, green and blue, and alpha only the opacity. The clamp comes after the
// product, so a colour above 1 is darkened from its full value before it is cut.
ImU32 Colour(const Engine::Vector4& c, float shade, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.x * shade, 0.0f, 1.0f), std::clamp(c.y * shade, 0.0f, 1.0f),
               std::clamp(c.z * shade, 0.0f, 1.0f), std::clamp(c.w * alpha, 0.0f, 1.0f)));
}

// The colour a state sprite names: "...Green" the active state, "...Gray"/"...Grey" the others.
bool StateColour(const std::string& sprite, Engine::Vector4& colour) {
    // Only the end of the name counts, in any case: "TabGREEN" matches, "GreenTab" does not.
    // Without a match the caller's colour is left as it was.
    std::string lower;
    for (char c : sprite) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto ends = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        return lower.size() >= n && lower.compare(lower.size() - n, n, word) == 0;
    };
    if (ends("green"))
        colour = {0.18f, 0.7f, 0.35f, 1.0f};
    else if (ends("gray") || ends("grey"))
        colour = {0.32f, 0.35f, 0.45f, 1.0f};
    else
        return false;
    return true;
}

// Gives the first active and enabled Selectable, even one that is not interactable; callers test
// that themselves, since a disabled widget still needs its dimmed look.
const Engine::Selectable* SelectableOf(const Engine::SceneObject& object) {
    for (const auto& component : object.Components())
        if (const auto* s = dynamic_cast<const Engine::Selectable*>(component.get());
            s && s->IsActiveAndEnabled())
            return s;
    return nullptr;
}

}  // namespace

// A 3D model in the UI: an object without a rectangle of its own that holds mesh renderers.
static bool IsModelRoot(const Engine::SceneObject& object) {
    return !object.GetComponent<Engine::RectTransform>() &&
           object.GetComponentInChildren<Engine::MeshRenderer>() != nullptr;
}

// Fonts and renderer are kept as pointers, so both must outlive the drawer. The reserved sizes are
// no limits; both vectors can grow past them.
UiDrawer::UiDrawer(const Fonts& fonts, SceneRenderer& renderer) : fonts_(&fonts), renderer_(&renderer) {
    elements_.reserve(512);
    modelViews_.reserve(16);
}

UiDrawer::~UiDrawer() = default;

// ImGui's renderer calls this when it reaches the command, after Draw has returned, so the view
// has to be alive and unchanged in size, list and scissor until the frame is rendered.
void UiDrawer::DrawModelCallback(const ImDrawList*, const ImDrawCmd* command) {
    auto* view = static_cast<ModelView*>(command->UserCallbackData);
    view->renderer->DrawInUi(view->list, view->width, view->height, view->scissor);
}

// Gathers the model's shapes, measures them, replaces their matrices with ones that lead straight
// to window pixels, and queues a callback at this point of the draw list, so the model lies over
// what came before and under what follows. Of the look it uses the scale and pivot only; shade and
// alpha have no effect on models.
void UiDrawer::DrawModel(ImDrawList& draw, const Engine::UIElement& element, const Look& look,
                         UiChanges* changes) {
    // Views are taken in order and reused on the next Draw. Each is allocated on its own, so the
    // address given to a callback stays valid when the vector grows.
    if (modelViewsUsed_ == modelViews_.size()) {
        // A view's lists keep their capacity from frame to frame; a car's shapes fit from the start.
        auto view = std::make_unique<ModelView>();
        view->list.items.reserve(256);
        view->list.particles.reserve(64);
        modelViews_.push_back(std::move(view));
    }
    ModelView& view = *modelViews_[modelViewsUsed_];
    const Engine::SceneObject& root = *element.object;
    modelGatherer_.GatherModel(root, time_, view.list);
    // An empty model leaves before its view is counted, so the next model takes the same one.
    if (view.list.items.empty()) return;
    ++modelViewsUsed_;

    // The model's extent, to centre it on its place.
    Engine::Vector3 lo(1e9f), hi(-1e9f);
    // Each shape fills at most a unit cube about its origin, so the eight transformed corners of
    // that cube bound it. The bits of corner choose the signs: 5 is binary 101, which gives +x,
    // -y, +z.
    for (RenderItem& item : view.list.items)
        for (int corner = 0; corner < 8; ++corner) {
            const Engine::Vector4 p =
                item.model * Engine::Vector4((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                             (corner & 4) ? 0.5f : -0.5f, 1.0f);
            lo = glm::min(lo, Engine::Vector3(p));
            hi = glm::max(hi, Engine::Vector3(p));
        }
    const Engine::UIFrame frame = Engine::ComputeFrame(root);
    const float pixelsPerCanvasUnit = frame.PixelsPerUnit() * look.scale;
    // The x scale stands for all three axes, so the model keeps its proportions even where the
    // frame is scaled unevenly.
    const float pixelsPerUnit = std::abs(frame.scale.x) * pixelsPerCanvasUnit;
    // Its place: the pivot of the element it sits in, moved by its own local position (canvas
    // units of the parent, as a 3D object placed in a UI is).
    const Engine::Vector3 offset = root.transform().localPosition();
    const float ownScale = root.transform().localScale().x;
    // The local position is in the parent's units, so the model's own scale is divided out again:
    // a frame scale of 60 with an own scale of 30 leaves 2. An own scale of zero falls back to 1
    // instead of dividing by it.
    const float parentScale = ownScale != 0.0f ? std::abs(frame.scale.x / ownScale) : 1.0f;
    Engine::Vector2 centre = element.screenRect.center();
    // The place moves towards the pivot by the same factor as the size: pivot 400, centre 500 and
    // scale 0.94 give 494. The offset added next already carries that factor through
    // pixelsPerCanvasUnit.
    if (look.scale != 1.0f) centre = look.pivot + (centre - look.pivot) * look.scale;
    centre += Engine::Vector2(offset.x, offset.y) * (parentScale * pixelsPerCanvasUnit);
    // Its turn: the designer's rotation of the model, swaying a little; a model placed without
    // one is turned three-quarters towards the viewer, from a little above. The world is
    // left-handed: its z runs away from the viewer, the window's towards it.
    const Engine::Quaternion designed = root.transform().localRotation();
    // A quaternion and its negative are the same rotation, hence the outer abs. The tolerance
    // takes turns of less than about 1.6 degrees as none.
    const bool unturned = std::abs(std::abs(designed.w) - 1.0f) < 1e-4f;
    // Swings 12 degrees either way in about 9 seconds; a model with its own rotation gets 0.6 of
    // that, 7.2 degrees.
    const float sway = 12.0f * std::sin(time_ * 0.7f);
    const Engine::Matrix4 turn =
        unturned ? glm::mat4_cast(Engine::EulerDegrees(16.0f, -38.0f + sway, 0.0f))
                 : glm::mat4_cast(designed * Engine::EulerDegrees(0.0f, sway * 0.6f, 0.0f));
    // Read from right to left: bring the middle of the extent to the origin, turn about it, scale
    // to pixels with z reversed, then move to the place in the window. Turning before centring
    // would swing the model round its own origin and off its place.
    const Engine::Matrix4 toPixels =
        glm::translate(Engine::Matrix4(1.0f), Engine::Vector3(centre, 0.0f)) *
        glm::scale(Engine::Matrix4(1.0f), Engine::Vector3(pixelsPerUnit, pixelsPerUnit, -pixelsPerUnit)) *
        turn * glm::translate(Engine::Matrix4(1.0f), -(lo + hi) * 0.5f);
    // From here on the matrices give window pixels with y counted from the bottom, so the extent
    // above had to be measured first.
    for (RenderItem& item : view.list.items) {
        item.model = toPixels * item.model;
        item.castShadows = false;
    }
    const Engine::Rect clip = element.clipRect;
    // The scissor holds two corners, minimum then maximum, not a corner and a size; ClipModelsTo
    // relies on this layout.
    view.scissor = {clip.min.x, clip.min.y, clip.max.x, clip.max.y};
    view.width = static_cast<int>(width_);
    view.height = static_cast<int>(height_);
    view.renderer = renderer_;
    if (changes) {
        // The model's pixels: its shapes' boxes in the window, inside the scissor.
        ByteHash hash;
        // The hash takes the final matrices, so a move, a resize or the sway alone changes it. The
        // corners are measured again because the first extent was taken before the turn and the
        // scaling.
        PixelBounds bounds;
        for (const RenderItem& item : view.list.items) {
            hash.AddValue(item.model);
            hash.AddValue(item.color);
            hash.AddValue(item.shape);
            hash.AddValue(item.surface);
            for (int corner = 0; corner < 8; ++corner) {
                const Engine::Vector4 p =
                    item.model * Engine::Vector4((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                                 (corner & 4) ? 0.5f : -0.5f, 1.0f);
                bounds.Add(p.x, p.y);
            }
        }
        hash.AddValue(view.scissor);
        hash.AddValue(view.width);
        hash.AddValue(view.height);
        const PixelRect scissor{static_cast<int>(view.scissor.x), static_cast<int>(view.scissor.y),
                                static_cast<int>(view.scissor.z), static_cast<int>(view.scissor.w)};
        // The margins keep edge pixels inside the reported rectangle, which the casts to int could
        // otherwise cut off.
        changes->Add(&root, hash.Value(), bounds.Rect().Grown(2).Intersect(scissor.Grown(1)));
    }
    draw.AddCallback(&UiDrawer::DrawModelCallback, &view);
    // DrawInUi sets GL state of its own, so ImGui's renderer is told to set up its state again
    // before the next UI shape.
    draw.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Returns left, top, right, bottom for ImGui. The flip swaps the two y values: in a window 720
// high, y from 100 to 200 becomes top 520 and bottom 620. The look's scale is applied before the
// flip, so its pivot must be in the elements' bottom-up coordinates.
Engine::Vector4 UiDrawer::ToScreen(const Engine::Rect& rect, const Look& look) const {
    Engine::Vector2 a = rect.min, b = rect.max;
    if (look.scale != 1.0f) {
        a = look.pivot + (a - look.pivot) * look.scale;
        b = look.pivot + (b - look.pivot) * look.scale;
    }
    return {a.x, height_ - b.y, b.x, height_ - a.y};
}

// Narrows the scissors of the models queued by the last Draw. It takes effect only between Draw
// and the rendering of ImGui's data, since the callbacks read the scissor then. Repeated calls can
// only narrow further.
void UiDrawer::ClipModelsTo(const PixelRect& rect) {
    // The pixels DrawInUi's scissor takes from the model's own, cut to the rectangle.
    for (std::size_t i = 0; i < modelViewsUsed_; ++i) {
        Engine::Vector4& s = modelViews_[i]->scissor;
        // The corner and the size are cut to whole pixels separately: 10.6 to 20.4 becomes 10 plus
        // 9, so 19. The max keeps a reversed scissor at size zero.
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        const PixelRect cut = PixelRect{x, y, x + static_cast<int>(std::max(0.0f, s.z - s.x)),
                                        y + static_cast<int>(std::max(0.0f, s.w - s.y))}
                                  .Intersect(rect);
        s = {static_cast<float>(cut.x0), static_cast<float>(cut.y0), static_cast<float>(cut.x1),
             static_cast<float>(cut.y1)};
    }
}

// Reports what one element added to the draw list: everything from firstVertex and firstIndex to
// the end. The caller must note these and base before the element draws, and call this before the
// next one does.
void UiDrawer::TellPiece(UiChanges& changes, const ImDrawList& draw, const Engine::UIElement& element,
                         int firstVertex, int firstIndex, unsigned int base) const {
    ByteHash hash;
    hash.AddValue(element.clipRect);
    PixelBounds bounds;
    for (int v = firstVertex; v < draw.VtxBuffer.Size; ++v) {
        const ImDrawVert& vertex = draw.VtxBuffer[v];
        // Vertices are already in ImGui's top-down coordinates; the flip brings them back to the
        // bottom-up pixels that models report in.
        bounds.Add(vertex.pos.x, height_ - vertex.pos.y);
    }
    // An element that drew nothing has no vertex at firstVertex, so its address must not be taken.
    if (draw.VtxBuffer.Size > firstVertex)
        hash.Add(&draw.VtxBuffer[firstVertex],
                 static_cast<std::size_t>(draw.VtxBuffer.Size - firstVertex) * sizeof(ImDrawVert));
    // Indices counted from the element's first vertex, so an element before it that grew or
    // shrank leaves this one's hash alone.
    for (int i = firstIndex; i < draw.IdxBuffer.Size; ++i)
        hash.AddValue(static_cast<std::uint32_t>(draw.IdxBuffer[i] - base));
    const Engine::Rect& clip = element.clipRect;
    // Rounded outwards and widened by a pixel, so no partly covered pixel is lost: a clip from
    // 10.4 to 20.2 gives 9 to 22.
    const PixelRect mask{
        static_cast<int>(std::floor(clip.min.x)) - 1, static_cast<int>(std::floor(clip.min.y)) - 1,
        static_cast<int>(std::ceil(clip.max.x)) + 1, static_cast<int>(std::ceil(clip.max.y)) + 1};
    changes.Add(element.object, hash.Value(), bounds.Rect().Grown(1).Intersect(mask));
}

// Has to run inside an ImGui frame, as the background list belongs to it. The size and time are
// stored first because the other methods read them from the members.
void UiDrawer::Draw(Engine::Scene& scene, int width, int height, UiChanges* changes) {
    width_ = static_cast<float>(width);
    height_ = static_cast<float>(height);
    time_ = static_cast<float>(ImGui::GetTime());
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    Engine::EventSystem& events = scene.eventSystem();
    events.CollectElements(elements_);

    const Engine::SceneObject* pressed = events.PressedObject();
    const Engine::Selectable* pressedWidget = pressed ? SelectableOf(*pressed) : nullptr;
    // A widget that cannot be used shows no pressed look; a pressed object without any Selectable
    // keeps it.
    if (pressedWidget && !pressedWidget->IsInteractable()) pressed = nullptr;
    Engine::Vector2 pressedCentre{0.0f};
    const Engine::InputField* focused = events.FocusedInputField();
    const Engine::SceneObject* caretLabel =
        focused && focused->textComponent ? &focused->textComponent->object() : nullptr;

    // The views stay allocated and only their count goes back to zero, so callbacks from an
    // earlier Draw must have run by now.
    modelViewsUsed_ = 0;
    veil_ = {};
    const Engine::SceneObject* model = nullptr;  // the 3D model being passed over
    for (const Engine::UIElement& element : elements_) {
        const Engine::Rect clip = element.clipRect;
        if (clip.width() <= 0.0f || clip.height() <= 0.0f) continue;
        // The callback draws the whole model, so elements below its root are passed over. The
        // first element outside it ends the skip, which counts on a model's descendants following
        // their root without a break.
        if (model && element.object->IsChildOf(*model)) continue;
        model = nullptr;
        if (IsModelRoot(*element.object)) {
            model = element.object;
            Look look;
            // A model inside a pressed widget shrinks about the widget's centre along with the
            // rest of it.
            if (pressed && element.object->IsChildOf(*pressed)) {
                look.scale = 0.94f;
                look.pivot = pressedCentre;
            }
            DrawModel(draw, element, look, changes);
            continue;
        }
        Look look;
        // The centre is noted when the pressed element itself comes up, so it must come before its
        // descendants in the list, or they would shrink towards the window's corner.
        if (pressed && element.object == pressed) pressedCentre = element.screenRect.center();
        if (pressed && (element.object == pressed || element.object->IsChildOf(*pressed))) {
            // A pressed button 200 pixels wide is drawn 188 wide, 6 narrower on each side.
            look.scale = 0.94f;
            look.pivot = pressedCentre;
            look.shade = 0.82f;
        }
        const Engine::Selectable* widget = SelectableOf(*element.object);
        // Dims only the element that holds the widget, not its children. The factors multiply, so
        // they add to a pressed look.
        if (widget && !widget->interactable) {
            look.shade *= 0.75f;
            look.alpha *= 0.55f;
        }
        // Marks where this element's shapes will start; base is the index its first vertex will
        // get. TellPiece needs all three from before anything is drawn.
        const int firstVertex = draw.VtxBuffer.Size, firstIndex = draw.IdxBuffer.Size;
        const unsigned int base = draw._VtxCurrentIdx;
        draw.PushClipRect(ImVec2(clip.min.x, height_ - clip.max.y), ImVec2(clip.max.x, height_ - clip.min.y),
                          true);
        for (const auto& component : element.object->Components()) {
            if (!component->IsActiveAndEnabled()) continue;
            if (const auto* image = dynamic_cast<const Engine::Image*>(component.get())) {
                // A veil puts nothing in the draw list; only when it is refused is the image drawn
                // the normal way.
                if (!LayVeil(draw, element, *image, look, changes))
                    DrawImage(draw, element, *image, look, widget != nullptr);
            } else if (const auto* text = dynamic_cast<const Engine::Text*>(component.get())) {
                const Engine::Vector2 end = DrawText(draw, element, *text, look);
                // The caret shows for the first 0.55 of each second, just right of the last line's
                // end. DrawText gives that line's bottom, so at size 40 the caret runs from 38
                // pixels above it to 2 below.
                if (element.object == caretLabel && std::fmod(time_, 1.0f) < 0.55f) {
                    const float size =
                        std::max(text->fontSize * element.canvas->EffectiveScaleFactor(), 8.0f);
                    draw.AddRectFilled(ImVec2(end.x + 2.0f, end.y - size * 0.95f),
                                       ImVec2(end.x + 4.0f, end.y + size * 0.05f),
                                       Colour(text->color, 1.0f, 1.0f));
                }
            }
        }
        // Drawn after the element's components, so the focus frame lies on top, and before
        // TellPiece, so it is part of the report.
        if (focused && element.object == &focused->object()) {
            const Engine::Vector4 r = ToScreen(element.screenRect, look);
            draw.AddRect(ImVec2(r.x, r.y), ImVec2(r.z, r.w), IM_COL32(90, 170, 255, 230),
                         std::min(12.0f, (r.w - r.y) * 0.3f), 0, 3.0f);
        }
        draw.PopClipRect();
        if (changes) TellPiece(*changes, draw, element, firstVertex, firstIndex, base);
    }
}

// Takes a plain colour that covers the window as a veil and returns true, or returns false with
// nothing changed so that the caller draws it. As a veil adds no vertices, several in a row at the
// start can all be taken; the first real shape or model ends that, since a veil laid later would
// fall behind it.
bool UiDrawer::LayVeil(const ImDrawList& draw, const Engine::UIElement& element, const Engine::Image& image,
                       const Look& look, UiChanges* changes) {
    // Nothing drawn yet (no shape, no model), and a plain rectangle that covers the window.
    if (draw.VtxBuffer.Size > 0 || modelViewsUsed_ > 0) return false;
    if (image.color.w * look.alpha <= 0.003f || image.DrawnFill() < 1.0f) return false;
    const Engine::Rect& clip = element.clipRect;
    // Both the clip and the shrunken rectangle must reach all four edges. A pressed look can pull
    // the rectangle inside the window, and then it is drawn as a shape.
    if (clip.min.x > 0.0f || clip.min.y > 0.0f || clip.max.x < width_ || clip.max.y < height_) return false;
    const Engine::Vector4 r = ToScreen(element.screenRect, look);
    if (r.x > 0.0f || r.y > 0.0f || r.z < width_ || r.w < height_) return false;
    // A sprite or an icon name means a picture or a state colour, which a veil cannot show.
    if (PictureOf(*element.object, image).any) return false;
    // The colour as the UI would have drawn it: eight bits a channel.
    const ImU32 colour = Colour(image.color, look.shade, look.alpha);
    // Going through the packed colour keeps its rounding: an alpha of 0.5 becomes 128 of 255,
    // about 0.502.
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
    veil_.Lay({c.x, c.y, c.z}, c.w);
    if (changes) {
        ByteHash hash;
        hash.AddValue(colour);
        // Keyed by the image rather than the object, because TellPiece still reports the object
        // under its own key in the same pass.
        changes->Add(&image, hash.Value(), {0, 0, static_cast<int>(width_), static_cast<int>(height_)});
    }
    return true;
}

// Remembers per image what its names resolve to, so the string searches run only on a change. The
// address alone is not enough as a key: sprite and object name are compared too, since either can
// change and a new image can get a freed one's address.
const UiDrawer::Picture& UiDrawer::PictureOf(const Engine::SceneObject& object, const Engine::Image& image) {
    Picture& picture = pictures_[&image];
    if (picture.resolved && picture.sprite == image.sprite && picture.objectName == object.name())
        return picture;
    if (pictures_.size() > 4096) {  // images come and go with windows; forget the old ones
        pictures_.clear();
        // Clearing destroys the entry that picture refers to, so the lookup starts again; the map
        // then holds one entry and the second call cannot come back here. For the same reason a
        // returned reference must not be kept across later calls.
        return PictureOf(object, image);
    }
    picture.resolved = true;
    picture.sprite = image.sprite;
    picture.objectName = object.name();
    // The sprite's name, or for an image without one whose object is named as an icon or a
    // glint ("CoinIcon", "TitleShine"), the object's name.
    const std::string& name = object.name();
    const bool named = name.find("Icon") != std::string::npos || name.find("Shine") != std::string::npos;
    // With no sprite, "CoinIcon" is looked up by its object name, while "Panel" leaves shown empty
    // and is drawn as a plain rectangle.
    const std::string& shown = !image.sprite.empty() ? image.sprite : (named ? name : image.sprite);
    picture.any = !shown.empty();
    picture.stateColour = picture.any && StateColour(shown, picture.colour);
    picture.icon = picture.any ? FindVectorIcon(shown) : VectorIcon{};
    return picture;
}

// Tries the ways to paint in turn: a state colour, a vector icon, a radial sector, then a plain
// rectangle. Each exit after the fill clip is pushed has to pop it, or the clip would cut the
// elements that follow.
void UiDrawer::DrawImage(ImDrawList& draw, const Engine::UIElement& element, const Engine::Image& image,
                         const Look& look, bool widget) {
    // Below 0.003 the opacity is under one step of an 8-bit channel, so there is nothing to see.
    if (image.color.w * look.alpha <= 0.003f) return;
    const float fill = image.DrawnFill();
    if (fill <= 0.0f) return;
    const Engine::Vector4 r = ToScreen(element.screenRect, look);
    const float w = r.z - r.x, h = r.w - r.y;
    if (w <= 0.0f || h <= 0.0f) return;
    const float unit = element.canvas ? element.canvas->EffectiveScaleFactor() : 1.0f;
    const bool fullScreen = w >= width_ * 0.98f && h >= height_ * 0.98f;
    // The corner radius is 22 percent of the shorter side, at most 16 canvas units: 200 x 40 gives
    // 8.8. A nearly window-sized image gets square corners, so nothing shows through at the
    // window's corners.
    const float rounding = fullScreen ? 0.0f : std::min(std::min(w, h) * 0.22f, 16.0f * unit);

    const Picture& picture = PictureOf(*element.object, image);
    const bool radial = image.fillMethod == Engine::FillMethod::Radial360;

    // Fill: a horizontal or vertical fill cuts the rectangle; a radial one sweeps clockwise
    // from the top.
    bool clipped = false;
    // The shape is still drawn at full size and only cut, so its corners do not squeeze as it
    // fills. A vertical fill rises from the bottom: with top 50, bottom 150 and fill 0.3 the clip
    // starts at 120.
    if (fill < 1.0f && !radial) {
        ImVec2 a(r.x, r.y), b(r.z, r.w);
        if (image.fillMethod == Engine::FillMethod::Horizontal)
            b.x = r.x + w * fill;
        else
            a.y = r.w - h * fill;
        draw.PushClipRect(a, b, true);
        clipped = true;
    }

    // A sprite that names a state colour ("TabGreen" for the active tab, "TabGray" for the
    // others) paints the rectangle in it.
    if (picture.stateColour) {
        // The state gives the hue, but the image keeps its own opacity.
        Engine::Vector4 stateColour = picture.colour;
        stateColour.w = image.color.w;
        DrawRectangle(draw, r, Colour(stateColour, look.shade, look.alpha), rounding, widget, fullScreen,
                      look, image.color.w, unit);
        // Tells the two state colours apart by their green share: 0.7 is above 0.18 + 0.2, while
        // 0.35 is not above 0.32 + 0.2.
        if (stateColour.y > stateColour.x + 0.2f)  // the active state: a light frame as well
            draw.AddRect(ImVec2(r.x, r.y), ImVec2(r.z, r.w),
                         IM_COL32(255, 255, 255, static_cast<int>(200 * look.alpha)), rounding, 0,
                         std::max(2.0f, 2.5f * unit));
        if (clipped) draw.PopClipRect();
        return;
    }

    float tint[4] = {image.color.x * look.shade, image.color.y * look.shade, image.color.z * look.shade,
                     image.color.w * look.alpha};
    // A horizontal or vertical fill is already cut by the clip, so only a radial one is passed on.
    // When no icon is drawn, the code goes on to the plain shapes.
    if (picture.any && DrawVectorIcon(draw, picture.icon, ImVec2(r.x, r.y), ImVec2(r.z, r.w), tint,
                                      fonts_->Pick(h * 0.5f, true), radial ? fill : 1.0f)) {
        if (clipped) draw.PopClipRect();
        return;
    }

    const ImU32 colour = Colour(image.color, look.shade, look.alpha);
    if (fill < 1.0f && image.fillMethod == Engine::FillMethod::Radial360) {
        const ImVec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
        // Half the diagonal, so the sector reaches the corners (60 x 80 gives 50); the clip
        // rectangle cuts off the rest.
        const float radius = std::sqrt(w * w + h * h) * 0.5f;
        draw.PushClipRect(ImVec2(r.x, r.y), ImVec2(r.z, r.w), true);
        const float start = -1.5707963f;
        // PathFillConvex needs convex shapes, and a sector of more than half a turn is not one, so
        // no piece exceeds a quarter turn. A fill of 0.6 is 216 degrees, drawn as 3 pieces of 72.
        // With y running down, growing angles go clockwise from the top.
        const int pieces = static_cast<int>(std::ceil(fill * 4.0f));
        for (int i = 0; i < pieces; ++i) {
            const float a0 = start + 6.2831853f * fill * static_cast<float>(i) / static_cast<float>(pieces);
            const float a1 =
                start + 6.2831853f * fill * static_cast<float>(i + 1) / static_cast<float>(pieces);
            draw.PathLineTo(centre);
            draw.PathArcTo(centre, radius, a0, a1, 12);
            draw.PathFillConvex(colour);
        }
        draw.PopClipRect();
        // There is no fill clip left to pop, as clipped is set only for fills that are not radial.
        return;
    }

    DrawRectangle(draw, r, colour, rounding, widget, fullScreen, look, image.color.w, unit);
    if (clipped) draw.PopClipRect();
}

// One button style for every widget: a soft shadow under it (it stands off the screen), its
// colour, and a light top half that gives it body; pressed, the caller has sunk and darkened it.
void UiDrawer::DrawRectangle(ImDrawList& draw, const Engine::Vector4& r, unsigned int colour, float rounding,
                             bool widget, bool fullScreen, const Look& look, float alpha, float unit) {
    const float h = r.w - r.y;
    if (widget && !fullScreen && alpha * look.alpha > 0.5f) {
        // The shadow sinks by 3 canvas units, at least 2 pixels, and shrinks with a pressed
        // button. It is left out for faint widgets, where it would show through the fill.
        const float drop = std::max(2.0f, 3.0f * unit) * look.scale;
        draw.AddRectFilled(ImVec2(r.x, r.y + drop), ImVec2(r.z, r.w + drop),
                           IM_COL32(0, 0, 0, static_cast<int>(60 * look.alpha)), rounding);
    }
    draw.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.z, r.w), colour, rounding);
    if (widget && !fullScreen)
        draw.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.z, r.y + h * 0.5f),
                           IM_COL32(255, 255, 255, static_cast<int>(28 * alpha * look.alpha)), rounding,
                           ImDrawFlags_RoundCornersTop);
}

// Wraps the text into lines, places the block by its alignment and draws each line. Returns the
// right end and bottom of the last line, where Draw puts the caret.
Engine::Vector2 UiDrawer::DrawText(ImDrawList& draw, const Engine::UIElement& element,
                                   const Engine::Text& text, const Look& look) {
    const Engine::Vector4 r = ToScreen(element.screenRect, look);
    const Engine::UIFrame frame = Engine::ComputeFrame(*element.object);
    const float pixels = text.fontSize * frame.PixelsPerUnit() * std::abs(frame.scale.y) * look.scale;
    Engine::Vector2 end{r.x, r.w};
    // Nothing is drawn for empty, tiny or invisible text, but the caret still needs a place: the
    // left edge at half height.
    if (text.text.empty() || pixels < 2.0f || text.color.w * look.alpha <= 0.003f)
        return {r.x, (r.y + r.w) * 0.5f};
    ImFont* font = fonts_->Pick(pixels, pixels >= 19.0f);
    const float scale = pixels / font->FontSize;
    const float lineHeight = pixels * 1.12f;
    // At least one font size wide, so a very narrow or reversed rectangle still leaves room to
    // wrap in.
    const float wrapWidth = std::max(r.z - r.x, pixels);
    const Engine::Vector2 anchor = Engine::AnchorFractionFromTopLeft(text.alignment);

    // Lines: the text's own, each wrapped at the rectangle's width.
    struct Line {
        const char* begin;
        const char* end;
    };
    // The fixed array bounds the work: both loops stop at 64 lines and the rest of the text is not
    // drawn.
    Line lines[64];
    int count = 0;
    const char* s = text.text.data();
    const char* textEnd = s + text.text.size();
    // The end itself is allowed as a start, so a text ending in a newline gets an empty last line:
    // "a\n" makes two lines, and the caret moves down to the second.
    while (s <= textEnd && count < 64) {
        const char* newline = std::find(s, textEnd, '\n');
        const char* cursor = s;
        // The body runs at least once, so an empty line between two newlines is kept and takes up
        // its height.
        do {
            const char* wrap = font->CalcWordWrapPositionA(scale, cursor, newline, wrapWidth);
            // When not even one character fits, one byte is taken anyway; otherwise the cursor
            // would stand still and fill the array with empty lines.
            if (wrap == cursor && cursor < newline) wrap = cursor + 1;
            lines[count++] = {cursor, wrap};
            cursor = wrap;
            while (cursor < newline && *cursor == ' ') ++cursor;
        } while (cursor < newline && count < 64);
        s = newline + 1;
        if (newline == textEnd) break;
    }

    const float blockHeight = lineHeight * static_cast<float>(count);
    // The anchor shares out the free height: 0 is the top, 1 the bottom. One line of 20 pixels in
    // a height of 100 has a line height of 22.4, so y starts at 38.8 + 1.2 = 40 and the text is
    // centred.
    float y = r.y + ((r.w - r.y) - blockHeight) * anchor.y + (lineHeight - pixels) * 0.5f;
    // Taken from the text's own colour before shading, so pressing or disabling a widget does not
    // make its outline come and go.
    const float luminance = 0.3f * text.color.x + 0.59f * text.color.y + 0.11f * text.color.z;
    const ImU32 colour = Colour(text.color, look.shade, look.alpha);
    // Light text gets a dark outline and a soft drop, so it reads on any background (a pale
    // sky as well as a button); dark text sits on light panels and needs none.
    const bool outlined = luminance > 0.5f;
    const ImU32 outline = IM_COL32(10, 12, 24, static_cast<int>(225 * text.color.w * look.alpha));
    const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(110 * text.color.w * look.alpha));
    // The outline is at least 1 pixel wide and at most 4, or 9 for a share above 0.05: 40 pixels
    // at 0.1 give 4, while 150 at 0.08 would be 12 and are held at 9.
    const float width = std::clamp(pixels * text.outlineShare, 1.0f, text.outlineShare > 0.05f ? 9.0f : 4.0f);
    // Diagonal steps use 0.7, close to 1/sqrt(2), so the copies lie at about the same distance all
    // round.
    static constexpr float kRing[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (int i = 0; i < count; ++i) {
        const ImVec2 extent = font->CalcTextSizeA(pixels, 1e9f, 0.0f, lines[i].begin, lines[i].end);
        const float x = r.x + ((r.z - r.x) - extent.x) * anchor.x;
        if (outlined) {
            const float drop = std::max(1.0f, pixels * 0.07f);
            // The order matters: shadow first, the eight outline copies over it, and the text
            // itself last, or the dark copies would cover it.
            draw.AddText(font, pixels, ImVec2(x + drop * 0.4f, y + drop), shadow, lines[i].begin,
                         lines[i].end);
            for (const auto& d : kRing)
                draw.AddText(font, pixels, ImVec2(x + d[0] * width, y + d[1] * width), outline,
                             lines[i].begin, lines[i].end);
        }
        draw.AddText(font, pixels, ImVec2(x, y), colour, lines[i].begin, lines[i].end);
        end = {x + extent.x, y + pixels};
        y += lineHeight;
    }
    return end;
}

// Finds an element by name and returns its visible part as min x, min y, max x, max y with y from
// the bottom, not flipped for ImGui. It refills the element list that Draw walks, so it must not
// be called from within that walk.
std::optional<Engine::Vector4> UiDrawer::FindElement(Engine::Scene& scene, const std::string& name) {
    scene.eventSystem().CollectElements(elements_);
    std::optional<Engine::Vector4> found;
    bool foundWidget = false;
    for (const Engine::UIElement& e : elements_) {
        if (e.object->name() != name) continue;
        const bool widget = SelectableOf(*e.object) != nullptr;
        // A widget is preferred to a plain element of the same name, such as a label; among equals
        // the last in the list wins, which is the one drawn on top.
        if (foundWidget && !widget) continue;
        const Engine::Rect r = e.screenRect.Intersect(e.clipRect);
        // Elements clipped away entirely do not count, so a hidden widget cannot displace a
        // visible match.
        if (r.width() <= 0.0f || r.height() <= 0.0f) continue;
        found = Engine::Vector4(r.min.x, r.min.y, r.max.x, r.max.y);
        foundWidget = widget;
    }
    return found;
}

}  // namespace Drawing
