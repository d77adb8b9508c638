#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "ui/UIGeometry.h"

namespace Engine {

class Scene;

// A root of UI covering a screen of `pixelSize` pixels. Its canvas units are pixels divided by
// `scaleFactor`; its rectangle spans the whole screen with the origin at the bottom left.
// Canvases with a higher sortOrder are above; equal orders stack in scene order. A canvas below
// another canvas is an ordinary element of the outer one.
class Canvas : public ComponentOf<Canvas> {
public:
    Vector2 pixelSize{1920.0f, 1080.0f};
    float scaleFactor = 1.0f;
    int sortOrder = 0;
    // With a reference resolution (both sides > 0), SetScreenSize derives scaleFactor from the
    // screen, blending the width ratio (0) and the height ratio (1) by matchWidthOrHeight.
    Vector2 referenceResolution{0.0f, 0.0f};
    float matchWidthOrHeight = 0.0f;
    // With a reference resolution: match the width on screens narrower than the reference and
    // the height on wider ones (in place of matchWidthOrHeight), so the whole reference layout
    // always fits the screen.
    bool matchByAspect = false;
    // The widest the canvas's rectangle gets (width / height; 0: no limit). A wider screen shows
    // it centred, the sides left to what is drawn behind the UI (a portrait layout pillar-boxed).
    float maxAspect = 0.0f;

    // scaleFactor if usable, else 1 (a zero, negative or NaN factor is reported on enable).
    float EffectiveScaleFactor() const;
    Vector2 SizeInUnits() const { return pixelSize / EffectiveScaleFactor(); }
    // The canvas's rectangle in its units: the whole screen, or its centred column under maxAspect.
    UIFrame RootFrame() const;
    void SetScreenSize(Vector2 pixels);

    // Every root canvas of the scene gets the screen size (the front end calls this on resize).
    static void SetScreenSize(Scene& scene, Vector2 pixels);
    // Rebuilds every active layout group of the scene now.
    static void ForceUpdateCanvases(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
