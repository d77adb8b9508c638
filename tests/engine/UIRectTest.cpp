/*
 * Checks how anchors, pivot, offset and size turn into rectangles in canvas units and screen
 * pixels, and how a canvas derives its scale factor from the screen. The panel scene puts a child
 * into a known 400 x 200 panel, and the computed rectangle is compared with corners worked out by
 * hand. A parent's rectangle feeds its child's, so a scale set on the panel reaches the child too.
 * The last two tests leave the panel out and drive the canvas alone, through its reference
 * resolution and screen size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "log/Console.h"
#include "support/UITestSupport.h"

using namespace Engine;
using namespace UITest;

namespace {

// The tolerance absorbs float rounding and shortened expectations such as 583.333. EXPECT rather
// than ASSERT lets all four edges report, each with the name of its case.
void ExpectRect(const Rect& actual, Vector2 min, Vector2 max, const std::string& what) {
    EXPECT_NEAR(actual.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(actual.max.y, max.y, 1e-3f) << what;
}

// A 400 x 200 panel in the middle of an 800 x 600 canvas: (200, 200) to (600, 400).
struct PanelScene {
    // The declaration order matters: members are initialised in this order, the canvas is made in
    // the scene, and the panel is made under the canvas.
    Scene scene;
    Canvas& canvas;
    SceneObject& panel;

    // The screen grows with the factor, 1600 x 1200 at 2, so the canvas stays 800 x 600 in its own
    // units and one set of expected corners serves both factors.
    explicit PanelScene(float scaleFactor = 1.0f)
        : canvas(MakeCanvas(scene, "Canvas", Vector2(800.0f, 600.0f) * scaleFactor, scaleFactor)),
          panel(scene.CreateObject("Panel", &canvas.object())) {
        RectTransform& rect = panel.AddComponent<RectTransform>();
        rect.sizeDelta = {400.0f, 200.0f};  // anchored and pivoted at the centre
    }

    RectTransform& Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                         Vector2 sizeDelta) {
        RectTransform& rect = scene.CreateObject("Child", &panel).AddComponent<RectTransform>();
        // sizeDelta is added to the span between the anchors: -20 over the panel's 400 gives a
        // width of 380, while anchors that coincide make it the plain size.
        rect.SetAnchors(anchorMin, anchorMax);
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.sizeDelta = sizeDelta;
        return rect;
    }
};

}  // namespace

TEST(UIRect, AnchorsPivotAndStretching) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector2 min, max;  // canvas units
    };
    // The first row traced: the anchor point is the panel's centre (400, 300), the offset moves
    // the pivot to (410, 320), and 100 x 50 around a central pivot gives (360, 295) to (460, 345).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {360, 295}, {460, 345}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {205, 205}, {255, 255}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {20, 20},
         {570, 370},
         {590, 390}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {210, 210}, {590, 390}},
        {"stretched across, 30 high",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 30},
         {200, 285},
         {600, 315}},
        {"stretch offset by the pivot", {0, 0}, {1, 0}, {0, 0}, {10, 0}, {-20, 40}, {210, 200}, {590, 240}},
        {"top-left row", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 40}, {200, 360}, {300, 400}},
    };
    for (const float scaleFactor : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            PanelScene s(scaleFactor);
            RectTransform& rect = s.Child(c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
            const std::string what = std::string(c.what) + " at scale factor " + std::to_string(scaleFactor);
            ExpectRect(rect.CanvasRect(), c.min, c.max, what);
            // Only the screen rectangle follows the factor: at 2 the centred case spans (720, 590)
            // to (920, 690) in pixels.
            ExpectRect(rect.ScreenRect(), c.min * scaleFactor, c.max * scaleFactor, what);
            EXPECT_NEAR(rect.size().x, c.max.x - c.min.x, 1e-3f) << what;
            EXPECT_EQ(rect.RootCanvas(), &s.canvas) << what;
        }
    }
}

TEST(UIRect, LocalScaleScalesAroundThePivot) {
    PanelScene s;
    // 400 x 2 and 200 x 0.5 make the panel 800 x 100 around its unmoved centre (400, 300).
    s.panel.transform().SetLocalScale({2.0f, 0.5f, 1.0f});
    RectTransform& child = s.Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50});
    ExpectRect(s.panel.GetComponent<RectTransform>()->CanvasRect(), {0, 250}, {800, 350}, "scaled panel");
    // The child's offset and size are scaled by the panel: centre (400, 300) + (20, 10).
    ExpectRect(child.CanvasRect(), {320, 297.5f}, {520, 322.5f}, "child of the scaled panel");
    // Its own rectangle in local units is unchanged.
    EXPECT_EQ(child.rect(), (Rect{{-50, -25}, {50, 25}}));

    // The pivot is central, so the flip maps the rectangle onto itself; min must stay below max
    // although the width is multiplied by -1.
    child.object().transform().SetLocalScale({-1.0f, 1.0f, 1.0f});  // mirrored: still a proper rectangle
    ExpectRect(child.CanvasRect(), {320, 297.5f}, {520, 322.5f}, "mirrored child");
}

TEST(UIRect, LocalPositionAndSizeWithCurrentAnchors) {
    PanelScene s;
    RectTransform& rect = s.Child({0, 0}, {1, 0}, {0, 0}, {10, 0}, {-20, 40});
    // Pivot (0, 0) at 10 from the panel's bottom-left corner, which is (-200, -100) from its centre.
    EXPECT_EQ(rect.localPosition(), Vector2(-190.0f, -100.0f));
    // The local origin is the panel's centre, 200 right of and 100 above the corner the anchors
    // use, so the setter has to store (200, 100) as the offset.
    rect.SetLocalPosition({0.0f, 0.0f});
    EXPECT_EQ(rect.anchoredPosition, Vector2(200.0f, 100.0f));
    EXPECT_EQ(rect.localPosition(), Vector2(0.0f, 0.0f));

    // Axis 0 is the width: the wanted 100 minus the span of 400 leaves -300 in sizeDelta, and the
    // height keeps its 40.
    rect.SetSizeWithCurrentAnchors(0, 100.0f);  // the anchors span 400 of the panel
    EXPECT_EQ(rect.sizeDelta, Vector2(-300.0f, 40.0f));
    EXPECT_FLOAT_EQ(rect.size().x, 100.0f);
}

TEST(UIRect, ObjectsWithoutRectTransformFillTheirParent) {
    PanelScene s;
    SceneObject& group = s.scene.CreateObject("Group", &s.panel);  // no RectTransform
    // The box is centred on the group's bottom-left corner, so its position shows that the group
    // passes on the panel's rectangle.
    SceneObject& inner = Box(group, "Inner", {0, 0}, {10, 10});
    ExpectRect(ComputeFrame(group).CanvasRect(), {200, 200}, {600, 400}, "plain group");
    ExpectRect(inner.GetComponent<RectTransform>()->CanvasRect(), {195, 195}, {205, 205}, "box in the group");

    // Outside any canvas a rectangle is measured from an empty rectangle at the origin.
    SceneObject& loose = s.scene.CreateObject("Loose");
    RectTransform& looseRect = loose.AddComponent<RectTransform>();
    looseRect.anchoredPosition = {5, 5};
    EXPECT_EQ(looseRect.RootCanvas(), nullptr);
    // No size was set: the corners are 5 plus or minus 50, so a new rectangle is 100 x 100 with a
    // central pivot.
    ExpectRect(looseRect.CanvasRect(), {-45, -45}, {55, 55}, "outside a canvas");
}

TEST(UIRect, MatchByAspectFitsThePortraitLayoutAndPillarBoxesWideScreens) {
    struct Case {
        Vector2 screen;
        float scale;      // the whole 540 x 960 reference fits: the smaller ratio
        Rect canvasRect;  // the root rectangle in canvas units
    };
    // The last row traced: the ratios are 2.37 and 0.75, the smaller wins, and the canvas is 1280
    // / 0.75 = 1706.67 units wide. maxAspect allows a root of 960 x 0.5625 = 540, which starts at
    // (1706.67 - 540) / 2 = 583.33.
    const Case cases[] = {
        {{360.0f, 640.0f}, 2.0f / 3.0f, {{0.0f, 0.0f}, {540.0f, 960.0f}}},
        {{1080.0f, 1920.0f}, 2.0f, {{0.0f, 0.0f}, {540.0f, 960.0f}}},
        {{1080.0f, 2400.0f}, 2.0f, {{0.0f, 0.0f}, {540.0f, 1200.0f}}},        // a taller phone: width matched
        {{1280.0f, 720.0f}, 0.75f, {{583.333f, 0.0f}, {1123.333f, 960.0f}}},  // landscape: a centred column
    };
    for (const Case& c : cases) {
        Scene scene;
        Canvas& canvas = MakeCanvas(scene, "Canvas");
        canvas.referenceResolution = {540.0f, 960.0f};
        canvas.matchByAspect = true;
        canvas.maxAspect = 540.0f / 960.0f;
        canvas.SetScreenSize(c.screen);
        EXPECT_NEAR(canvas.scaleFactor, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        ExpectRect(canvas.RootFrame().CanvasRect(), c.canvasRect.min, c.canvasRect.max, "root");
    }
}

TEST(UIRect, CanvasScaleFromScreenAndBadFactor) {
    struct Case {
        float match;
        float expected;  // screen 1600 x 900 against reference 800 x 900: width ratio 2, height ratio 1
    };
    // At 0.5 the expected scale is sqrt(2), the geometric blend of the ratios 2 and 1; a plain
    // average would give 1.5.
    for (const Case c : {Case{0.0f, 2.0f}, Case{1.0f, 1.0f}, Case{0.5f, std::sqrt(2.0f)}}) {
        Scene scene;
        Canvas& canvas = MakeCanvas(scene, "Canvas");
        canvas.referenceResolution = {800.0f, 900.0f};
        canvas.matchWidthOrHeight = c.match;
        Canvas::SetScreenSize(scene, {1600.0f, 900.0f});
        EXPECT_EQ(canvas.pixelSize, Vector2(1600.0f, 900.0f));
        EXPECT_NEAR(canvas.scaleFactor, c.expected, 1e-5f) << "match " << c.match;
    }

    ConsoleCapture capture;
    // The message is expected here, so it is kept off stderr while the capture records it. The
    // switch is static and has to be turned on again for later tests.
    Console::SetStderrEnabled(false);
    Scene scene;
    Canvas& canvas = MakeCanvas(scene, "Broken", {800.0f, 600.0f}, 0.0f);
    scene.Begin();
    Console::SetStderrEnabled(true);
    EXPECT_TRUE(capture.Contains("Canvas on 'Broken' has scale factor 0: using 1"));
    // With 1 standing in for the factor 0, units and pixels coincide and no size is divided by
    // zero.
    EXPECT_EQ(canvas.SizeInUnits(), Vector2(800.0f, 600.0f));
}
