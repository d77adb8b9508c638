/*
 * Checks where layout groups put their children, by building small canvases and comparing the
 * resulting rectangles in canvas coordinates, with y pointing up. Layout happens in a frame,
 * through a forced canvas update or through an immediate rebuild of one group, and the tests use
 * all three ways. They also fix when a group must lay out again and when it must leave its
 * children alone. The expected numbers are whole, so rectangles are compared exactly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "log/Console.h"
#include "support/UITestSupport.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"

using namespace Engine;
using namespace UITest;

namespace {

Rect CanvasRectOf(const SceneObject& object) {
    // The object must have a RectTransform, since the pointer is used without a check.
    return object.GetComponent<RectTransform>()->CanvasRect();
}

std::vector<Rect> ChildRects(const SceneObject& group) {
    std::vector<Rect> rects;
    // Inactive children get no place in a layout, so listing them would shift the comparison.
    for (const SceneObject* child : group.Children())
        if (child->activeSelf()) rects.push_back(CanvasRectOf(*child));
    return rects;
}

// Used in failure messages, to show the actual corners in readable form.
std::string Describe(const std::vector<Rect>& rects) {
    std::ostringstream s;
    for (const Rect& r : rects)
        s << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ") ";
    return s.str();
}

// Children of sizes 50 x 20, 30 x 40, an inactive one, and 20 x 10.
void AddChildren(SceneObject& group) {
    Box(group, "One", {0, 0}, {50, 20});
    Box(group, "Two", {0, 0}, {30, 40});
    // Larger than its siblings and placed between them, so counting it by mistake would move Three
    // by a wide margin.
    Box(group, "Off", {0, 0}, {99, 99}).SetActive(false);
    Box(group, "Three", {0, 0}, {20, 10});
}

}  // namespace

TEST(UILayout, GroupsPlaceActiveChildrenInOrder) {
    struct Case {
        const char* what;
        bool horizontal;
        TextAnchor alignment;
        RectOffset padding;
        Vector2 groupSize;  // centred at (400, 300)
        std::vector<Rect> expected;
    };
    // In a row the children need 50 + 30 + 20 and two gaps of 10, 120 in all: aligned right, the
    // first starts at 550 - 120 = 430. In the column they need 20 + 40 + 10 + 20 = 90: centred on
    // y = 300, the top is at 345 and the bottom at 255.
    const std::vector<Case> cases = {
        {"row, upper left, padded",
         true,
         TextAnchor::UpperLeft,
         {5, 0, 5, 0},
         {300, 100},
         {{{255, 325}, {305, 345}}, {{315, 305}, {345, 345}}, {{355, 335}, {375, 345}}}},
        {"row, lower right",
         true,
         TextAnchor::LowerRight,
         {},
         {300, 100},
         {{{430, 250}, {480, 270}}, {{490, 250}, {520, 290}}, {{530, 250}, {550, 260}}}},
        {"column, middle centre",
         false,
         TextAnchor::MiddleCenter,
         {},
         {300, 200},
         {{{375, 325}, {425, 345}}, {{385, 275}, {415, 315}}, {{390, 255}, {410, 265}}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject& group = Box(MakeCanvas(scene, "Canvas").object(), "Group", {400, 300}, c.groupSize);
        // The two branches have different types, so one is cast to the common base to give the
        // conditional a single reference type.
        LayoutGroup& layout = c.horizontal
                                  ? static_cast<LayoutGroup&>(group.AddComponent<HorizontalLayoutGroup>())
                                  : group.AddComponent<VerticalLayoutGroup>();
        layout.spacing = 10;
        layout.childAlignment = c.alignment;
        layout.padding = c.padding;
        AddChildren(group);
        scene.Tick(0.02f);  // laid out at the start of the frame
        EXPECT_EQ(ChildRects(group), c.expected) << c.what << ": " << Describe(ChildRects(group));
    }
}

TEST(UILayout, ControlledSizesAndFittedGroups) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& row = Box(canvas, "Row", {400, 300}, {200, 100});  // 300..500 by 250..350
    auto& shared = row.AddComponent<HorizontalLayoutGroup>();
    shared.padding = {10, 10, 10, 10};
    shared.spacing = 20;
    // The row sets its children's sizes, so their own 5 by 5 is ignored. Width 200 less 20 of
    // padding and a gap of 20 leaves 160, or 80 for each child; the height is 100 - 20 = 80.
    shared.controlChildWidth = shared.controlChildHeight = true;
    Box(row, "Left", {0, 0}, {5, 5});
    Box(row, "Right", {0, 0}, {5, 5});

    SceneObject& list = Box(canvas, "List", {400, 500}, {100, 10});
    list.GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};  // grows downwards from y = 500
    auto& fitted = list.AddComponent<VerticalLayoutGroup>();
    fitted.padding = {0, 0, 5, 5};
    // The list resizes itself to its content: 20 + 30 and 10 of padding give a height of 60.
    // Because the pivot is at the top, that edge stays at 500 and the bottom goes to 440.
    fitted.fitToChildren = true;
    Box(list, "A", {0, 0}, {100, 20});
    Box(list, "B", {0, 0}, {100, 30});
    scene.Begin();
    // Brings the layout up to date without running a frame, for code that needs the final sizes
    // straight away.
    Canvas::ForceUpdateCanvases(scene);

    EXPECT_EQ(ChildRects(row), (std::vector<Rect>{{{310, 260}, {390, 340}}, {{410, 260}, {490, 340}}}));
    EXPECT_EQ(CanvasRectOf(list), (Rect{{350, 440}, {450, 500}}));
    EXPECT_EQ(ChildRects(list), (std::vector<Rect>{{{350, 475}, {450, 495}}, {{350, 445}, {450, 475}}}));
}

TEST(UILayout, RebuildsWhenChildrenChangeNotWhenTheyOnlyMove) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& group = Box(canvas, "Group", {400, 300}, {300, 100});  // top-left (250, 350)
    auto& layout = group.AddComponent<VerticalLayoutGroup>();
    SceneObject& one = Box(group, "One", {0, 0}, {50, 20});
    SceneObject& two = Box(group, "Two", {0, 0}, {50, 20});
    scene.Tick(0.02f);
    RectTransform& oneRect = *one.GetComponent<RectTransform>();
    const Vector2 placed = oneRect.anchoredPosition;
    EXPECT_EQ(CanvasRectOf(two), (Rect{{250, 310}, {300, 330}}));

    oneRect.anchoredPosition += Vector2(7, 0);  // as a tween would move it
    scene.Tick(0.02f);
    // Moving a child must not trigger a new layout, or the group would undo an animation in each
    // frame.
    EXPECT_EQ(oneRect.anchoredPosition, placed + Vector2(7, 0));

    one.SetActive(false);  // the column closes up
    scene.Tick(0.02f);
    // Two takes over the first place, 330 to 350. Three, added next, then gets the place Two had
    // before.
    EXPECT_EQ(CanvasRectOf(two), (Rect{{250, 330}, {300, 350}}));
    SceneObject& three = Box(group, "Three", {0, 0}, {50, 20});
    scene.Tick(0.02f);
    EXPECT_EQ(CanvasRectOf(three), (Rect{{250, 310}, {300, 330}}));

    layout.SetEnabled(false);  // a switched-off group leaves its children alone
    one.SetActive(true);
    // Three ways to trigger a layout follow, and none may touch the children of a disabled group,
    // although One has become active again.
    scene.Tick(0.02f);
    Canvas::ForceUpdateCanvases(scene);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group.GetComponent<RectTransform>());
    EXPECT_EQ(CanvasRectOf(two), (Rect{{250, 330}, {300, 350}}));

    layout.SetEnabled(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group.GetComponent<RectTransform>());  // at once, no frame
    // One is back in the first place, which pushes Two down to 310 to 330.
    EXPECT_EQ(CanvasRectOf(two), (Rect{{250, 310}, {300, 330}}));
}

TEST(UILayout, NestedGroupsSettleInOneImmediateRebuild) {
    Scene scene;
    SceneObject& canvas = MakeCanvas(scene, "Canvas").object();
    SceneObject& outer = Box(canvas, "Outer", {400, 300}, {300, 200});  // 250..550 by 200..400
    outer.AddComponent<VerticalLayoutGroup>().childAlignment = TextAnchor::UpperCenter;
    SceneObject& row = Box(outer, "Row", {0, 0}, {0, 10});
    // The pivot makes the order matter: placed while still 0 wide, the row would start at x = 400
    // and then grow to 460, off centre.
    row.GetComponent<RectTransform>()->pivot = {0.0f, 1.0f};         // fitting grows it to the right
    row.AddComponent<HorizontalLayoutGroup>().fitToChildren = true;  // 60 wide once its children are in
    Box(row, "A", {0, 0}, {30, 10});
    Box(row, "B", {0, 0}, {30, 10});
    scene.Begin();
    LayoutRebuilder::ForceRebuildLayoutImmediate(*outer.GetComponent<RectTransform>());
    // Centred with its fitted width: the outer group placed it again after the row fitted.
    EXPECT_EQ(CanvasRectOf(row), (Rect{{370, 390}, {430, 400}}));
}

TEST(UILayout, GroupWithoutRectTransformIsReported) {
    ConsoleCapture capture;
    Console::SetStderrEnabled(false);
    Scene scene;
    // Made without the box helper, so it is a plain object with no rectangle.
    SceneObject& plain = scene.CreateObject("Plain", &MakeCanvas(scene, "Canvas").object());
    plain.AddComponent<HorizontalLayoutGroup>();
    scene.RunFrames(2, 0.02f);
    Canvas::ForceUpdateCanvases(scene);
    Console::SetStderrEnabled(true);
    // Reported once, although two frames and a forced update each gave the group a chance to
    // complain; repeating it per frame would flood the log.
    EXPECT_EQ(capture.Count("Layout group on 'Plain' has no RectTransform: its children stay where they are"),
              1);
}
