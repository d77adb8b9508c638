/*
 * Derives a canvas's scale factor from the screen size and lays out its root rectangle in canvas
 * units. The scene-wide SetScreenSize passes the pixel size to the outermost canvases, and each
 * stores it and computes its own factor. Enabling and disabling a canvas adds it to and removes it
 * from the scene's event system, which also does the layout rebuilds.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "ui/EventSystem.h"
#include "ui/LayoutGroup.h"

namespace Engine {

namespace {
bool Usable(float factor) {
    return factor > 0.0f && std::isfinite(factor);
}
}  // namespace

float Canvas::EffectiveScaleFactor() const {
    return Usable(scaleFactor) ? scaleFactor : 1.0f;
}

UIFrame Canvas::RootFrame() const {
    UIFrame frame;
    const Vector2 units = SizeInUnits();
    frame.rect = {Vector2(0.0f), units};
    if (maxAspect > 0.0f && std::isfinite(maxAspect) && units.x > units.y * maxAspect) {
        // Centres the narrower frame: 2400 × 1000 units with a maxAspect of 2 gives x from 200 to
        // 2200.
        const float width = units.y * maxAspect;
        frame.rect = {Vector2((units.x - width) * 0.5f, 0.0f), Vector2((units.x + width) * 0.5f, units.y)};
    }
    frame.canvas = this;
    return frame;
}

void Canvas::SetScreenSize(Vector2 pixels) {
    pixelSize = pixels;
    const Vector2 ref = referenceResolution;
    // Without usable sizes the previous factor stays, though pixelSize has already changed.
    if (!(ref.x > 0.0f && ref.y > 0.0f && pixels.x > 0.0f && pixels.y > 0.0f)) return;
    // Blended in log space, so that halving one side and doubling the other balance out.
    const float wider = pixels.x * ref.y > ref.x * pixels.y ? 1.0f : 0.0f;
    // 0 follows the width, 1 the height.
    const float match = matchByAspect ? wider : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(pixels.x / ref.x);
    const float logHeight = std::log2(pixels.y / ref.y);
    // At twice the reference width and equal height, a match of 0.5 gives 2^0.5, about 1.41.
    scaleFactor = std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::SetScreenSize(Scene& scene, Vector2 pixels) {
    std::vector<Canvas*> canvases;
    for (SceneObject* root : scene.Roots()) root->GetComponentsInChildren(canvases, true);
    for (Canvas* canvas : canvases) {
        const SceneObject* parent = canvas->object().Parent();
        // The search starts at the parent, so a canvas does not find itself.
        if (!parent || !parent->GetComponentInParent<Canvas>(true)) canvas->SetScreenSize(pixels);
    }
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    scene.eventSystem().RebuildLayouts(true);
}

void Canvas::OnEnable() {
    if (!Usable(scaleFactor))
        Console::Error("Canvas on '" + name() + "' has scale factor " + ToText(scaleFactor) + ": using 1");
    scene().eventSystem().Register(*this);
}

void Canvas::OnDisable() {
    scene().eventSystem().Unregister(*this);
}

}  // namespace Engine
