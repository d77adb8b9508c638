// What a frame redraws: the pixels where the 3D list or the UI changed since the last frame,
// worked out without a window.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "drawing/FrameDamage.h"
#include "drawing/ShapeMeshes.h"

namespace {

using Drawing::PixelRect;

constexpr int kWidth = 540, kHeight = 960;
const PixelRect kWindow{0, 0, kWidth, kHeight};

Drawing::RenderItem BoxAt(const Engine::Vector3& place) {
    Drawing::RenderItem item;
    item.model = glm::translate(Engine::Matrix4(1.0f), place);
    return item;
}

// A camera at the origin looking down -z at two boxes, left and right (it casts no shadow), and
// a halo.
Drawing::RenderList Road() {
    Drawing::RenderList list;
    list.hasCamera = true;
    list.view =
        glm::lookAt(Engine::Vector3(0.0f), Engine::Vector3(0.0f, 0.0f, -1.0f), Engine::Vector3(0, 1, 0));
    list.projection =
        glm::perspective(glm::radians(60.0f), static_cast<float>(kWidth) / kHeight, 0.1f, 500.0f);
    list.items = {BoxAt({-3.0f, 0.0f, -12.0f}), BoxAt({3.0f, 0.0f, -12.0f})};
    list.items[1].castShadows = false;  // a lamp
    Drawing::ParticleItem halo;
    halo.position = {3.0f, 4.0f, -12.0f};
    halo.size = 0.4f;
    list.particles = {halo};
    return list;
}

bool Holds(const PixelRect& r, float x, float y) {
    return x >= static_cast<float>(r.x0) && x < static_cast<float>(r.x1) && y >= static_cast<float>(r.y0) &&
           y < static_cast<float>(r.y1);
}

// Where a world point lands in the window.
Engine::Vector2 OnScreen(const Drawing::RenderList& list, const Engine::Vector3& p) {
    const Engine::Vector4 clip = list.projection * list.view * Engine::Vector4(p, 1.0f);
    return {(clip.x / clip.w * 0.5f + 0.5f) * kWidth, (clip.y / clip.w * 0.5f + 0.5f) * kHeight};
}

TEST(FrameDamage, AStillWorldRedrawsNothingAndAChangedShapeOnlyWhereItWasAndIs) {
    Drawing::WorldChanges changes;
    Drawing::RenderList list = Road();
    EXPECT_EQ(changes.Compare(list, kWidth, kHeight, true), kWindow);  // nothing to compare with yet
    EXPECT_TRUE(changes.Compare(list, kWidth, kHeight, true).Empty());

    // The right box flashes (its colour alone): its pixels, not the left box's.
    list.items[1].color = {1.0f, 0.1f, 0.1f, 1.0f};
    const PixelRect flash = changes.Compare(list, kWidth, kHeight, true);
    const Engine::Vector2 right = OnScreen(list, {3.0f, 0.0f, -12.0f});
    const Engine::Vector2 left = OnScreen(list, {-3.0f, 0.0f, -12.0f});
    EXPECT_TRUE(Holds(flash, right.x, right.y));
    EXPECT_FALSE(Holds(flash, left.x, left.y));
    EXPECT_LT(flash.Area() * 20, kWindow.Area());

    // A shape that moves without shadows: where it was and where it is now.
    const Engine::Vector2 before = OnScreen(list, {3.0f, 0.0f, -12.0f});
    list.items[1].model = glm::translate(Engine::Matrix4(1.0f), Engine::Vector3(3.0f, -2.0f, -12.0f));
    const PixelRect moved = changes.Compare(list, kWidth, kHeight, true);
    const Engine::Vector2 after = OnScreen(list, {3.0f, -2.0f, -12.0f});
    EXPECT_TRUE(Holds(moved, before.x, before.y));
    EXPECT_TRUE(Holds(moved, after.x, after.y));
    EXPECT_FALSE(Holds(moved, left.x, left.y));

    // The halo changes colour: around the halo alone.
    list.particles[0].color = {0.2f, 0.4f, 1.0f, 0.5f};
    const PixelRect halo = changes.Compare(list, kWidth, kHeight, true);
    const Engine::Vector2 at = OnScreen(list, list.particles[0].position);
    EXPECT_TRUE(Holds(halo, at.x, at.y));
    EXPECT_FALSE(Holds(halo, right.x, right.y));
}

TEST(FrameDamage, ChangesThatReachBeyondTheirShapesRedrawTheWholeWindow) {
    const struct {
        const char* what;
        void (*change)(Drawing::RenderList&);
        bool shadows;
    } cases[] = {
        {"the camera turns",
         [](Drawing::RenderList& l) {
             l.view = glm::rotate(l.view, 0.01f, {0, 1, 0});
         },
         false},
        {"a shape more",
         [](Drawing::RenderList& l) {
             l.items.push_back(BoxAt({0, 0, -20}));
         },
         false},
        {"a particle less", [](Drawing::RenderList& l) { l.particles.clear(); }, false},
        {"the fog", [](Drawing::RenderList& l) { l.fogColor.x += 0.1f; }, false},
        {"the road's paint", [](Drawing::RenderList& l) { l.road.laneLinesZ.push_back(1.5f); }, false},
        {"a caster moves while shadows are drawn",
         [](Drawing::RenderList& l) { l.items[0].model[3].x += 0.5f; }, true},
        {"a shape comes past the eye",
         [](Drawing::RenderList& l) {
             l.items[0].model = glm::translate(Engine::Matrix4(1.0f), {0, 0, 0.2f});
         },
         false},
    };
    for (const auto& c : cases) {
        Drawing::WorldChanges changes;
        Drawing::RenderList list = Road();
        changes.Compare(list, kWidth, kHeight, c.shadows);
        c.change(list);
        EXPECT_EQ(changes.Compare(list, kWidth, kHeight, c.shadows), kWindow) << c.what;
    }
    // So do a new window size, shadows switched on, and a frame that was forgotten.
    Drawing::WorldChanges changes;
    const Drawing::RenderList list = Road();
    changes.Compare(list, kWidth, kHeight, false);
    EXPECT_EQ(changes.Compare(list, kWidth, kHeight - 100, false), (PixelRect{0, 0, kWidth, kHeight - 100}));
    EXPECT_EQ(changes.Compare(list, kWidth, kHeight - 100, true), (PixelRect{0, 0, kWidth, kHeight - 100}));
    changes.Forget();
    EXPECT_EQ(changes.Compare(list, kWidth, kHeight - 100, true), (PixelRect{0, 0, kWidth, kHeight - 100}));
}

TEST(FrameDamage, TheUiRedrawsThePiecesThatChangedOrAllWhenTheyAreOthers) {
    int title = 0, car = 0, button = 0, popup = 0;
    const PixelRect titleAt{100, 800, 400, 900}, carAt{150, 400, 390, 560}, carNow{160, 400, 400, 560},
        buttonAt{110, 100, 430, 210};
    Drawing::UiChanges changes;
    auto frame = [&](std::uint64_t carHash, const PixelRect& carRect, bool withPopup) {
        changes.Begin();
        changes.Add(&title, 1, titleAt);
        changes.Add(&car, carHash, carRect);
        changes.Add(&button, 3, buttonAt);
        if (withPopup) changes.Add(&popup, 4, {0, 0, 10, 10});
        return changes.Finish(kWidth, kHeight);
    };
    EXPECT_EQ(frame(2, carAt, false), kWindow);  // the first frame
    EXPECT_TRUE(frame(2, carAt, false).Empty());
    EXPECT_EQ(frame(5, carNow, false), carAt.Union(carNow));  // the car swayed: where it was and is
    EXPECT_EQ(frame(5, carNow, true), kWindow);               // a piece more
    EXPECT_EQ(frame(5, carNow, false), kWindow);              // and one less

    // Another piece in the same place of the sequence is another picture.
    changes.Begin();
    changes.Add(&title, 1, titleAt);
    changes.Add(&button, 2, carAt);
    changes.Add(&car, 3, buttonAt);
    EXPECT_EQ(changes.Finish(kWidth, kHeight), kWindow);
}

TEST(FrameDamage, EveryShapeLiesInsideTheUnitCubeTheBoundsAssume) {
    for (int s = 0; s < static_cast<int>(Drawing::MeshShape::Count); ++s)
        for (const Engine::Vector3& p : Drawing::BuildShapeTriangles(static_cast<Drawing::MeshShape>(s)))
            for (int axis = 0; axis < 3; ++axis) ASSERT_LE(std::abs(p[axis]), 0.5f + 1e-5f) << "shape " << s;
}

}  // namespace
