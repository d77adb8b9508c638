// Parts of the renderer that run without a window: the choice of the quality level, the
// generated surface grain, speed lines kept clear of the car that carries them, models in
// the UI gathered afresh each frame, and backdrops laid on the world as it is composed.
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "drawing/ProceduralTextures.h"
#include "drawing/RenderList.h"
#include "drawing/RenderQuality.h"
#include "drawing/SceneGatherer.h"
#include "drawing/VectorIcons.h"
#include "render/Camera.h"
#include "render/CameraKick.h"
#include "render/Lamp.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"

using Drawing::QualityGovernor;
using Drawing::QualityLevel;

TEST(RenderParts, QualityNamesParseInAnyCaseAndNothingElse) {
    EXPECT_EQ(Drawing::ParseQuality("low"), QualityLevel::Low);
    EXPECT_EQ(Drawing::ParseQuality("Medium"), QualityLevel::Medium);
    EXPECT_EQ(Drawing::ParseQuality("HIGH"), QualityLevel::High);
    for (const char* bad : {"", "ultra", "hi", "low ", "2"}) EXPECT_FALSE(Drawing::ParseQuality(bad)) << bad;
    // Each level spends less on shadows than the one above it; the lowest smooths nothing.
    const auto low = Drawing::SettingsOf(QualityLevel::Low),
               medium = Drawing::SettingsOf(QualityLevel::Medium),
               high = Drawing::SettingsOf(QualityLevel::High);
    EXPECT_LT(low.shadowSize, medium.shadowSize);
    EXPECT_LT(medium.shadowSize, high.shadowSize);
    EXPECT_EQ(low.smoothing, Drawing::QualitySettings::Smoothing::None);
}

TEST(RenderParts, TheAutomaticQualityStepsDownOnSlowFramesAndNeverBackUp) {
    const double budget = 1.0 / 60.0;
    auto feed = [](QualityGovernor& governor, double seconds, int frames) {
        int changes = 0;
        for (int i = 0; i < frames; ++i) changes += governor.AddFrame(seconds) ? 1 : 0;
        return changes;
    };
    QualityGovernor fast(std::nullopt, budget);
    EXPECT_EQ(fast.level(), QualityLevel::Medium);
    EXPECT_EQ(feed(fast, 0.004, 500), 1);  // plenty of time left: one step up, no further
    EXPECT_EQ(fast.level(), QualityLevel::High);

    QualityGovernor steady(std::nullopt, budget);
    EXPECT_EQ(feed(steady, 0.010, 500), 0);  // within the budget, not far below it
    EXPECT_EQ(steady.level(), QualityLevel::Medium);

    QualityGovernor slow(std::nullopt, budget);
    // The frames just after the start are not counted (a driver warms up).
    EXPECT_EQ(feed(slow, 0.5, QualityGovernor::kSettleFrames), 0);
    EXPECT_EQ(feed(slow, 0.03, QualityGovernor::kWindowFrames), 1);
    EXPECT_EQ(slow.level(), QualityLevel::Low);
    EXPECT_NEAR(slow.lastWindowMean(), 0.03, 1e-9);
    feed(slow, 0.03, 1000);
    EXPECT_EQ(slow.level(), QualityLevel::Low);  // and no lower
    EXPECT_EQ(feed(slow, 0.001, 1000), 0);
    EXPECT_EQ(slow.level(), QualityLevel::Low);  // fast frames later do not raise it again

    QualityGovernor fixed(QualityLevel::Medium, budget);
    EXPECT_FALSE(fixed.automatic());
    EXPECT_EQ(feed(fixed, 1.0, 500), 0);
    EXPECT_EQ(fixed.level(), QualityLevel::Medium);
}

// Frame times that swing: within a run the level changes once at most, and the step the frames
// ask for next waits for the run's end.
TEST(RenderParts, TheAutomaticQualityChangesAtMostOnceInARun) {
    const double budget = 1.0 / 60.0;
    auto windows = [](QualityGovernor& governor, double seconds, int count) {
        int changes = 0;
        for (int i = 0; i < count * (QualityGovernor::kWindowFrames + QualityGovernor::kSettleFrames); ++i)
            changes += governor.AddFrame(seconds) ? 1 : 0;
        return changes;
    };
    struct Case {
        const char* what;
        double menu, run;  // the frames' busy seconds at the menu and in the run
        QualityLevel menuLevel, runLevel, afterRun;
    };
    const Case cases[] = {
        {"fast menu, slow run", 0.004, 0.03, QualityLevel::High, QualityLevel::Medium, QualityLevel::Low},
        {"steady menu, slow run", 0.010, 0.03, QualityLevel::Medium, QualityLevel::Low, QualityLevel::Low},
        {"fast throughout", 0.004, 0.004, QualityLevel::High, QualityLevel::High, QualityLevel::High},
        {"steady throughout", 0.010, 0.010, QualityLevel::Medium, QualityLevel::Medium, QualityLevel::Medium},
    };
    for (const Case& c : cases) {
        QualityGovernor governor(std::nullopt, budget);
        windows(governor, c.menu, 3);
        EXPECT_EQ(governor.level(), c.menuLevel) << c.what;
        EXPECT_FALSE(governor.SetInRun(true));
        int changes = windows(governor, c.run, 20);
        EXPECT_LE(changes, 1) << c.what;
        EXPECT_EQ(governor.level(), c.runLevel) << c.what;
        EXPECT_EQ(governor.SetInRun(false), c.afterRun != c.runLevel) << c.what;
        EXPECT_EQ(governor.level(), c.afterRun) << c.what << ": the step that waited, between runs";
    }

    // A run whose frames swing between slow and fast windows: one change all run long.
    QualityGovernor governor(std::nullopt, budget);
    windows(governor, 0.004, 2);
    ASSERT_EQ(governor.level(), QualityLevel::High);
    governor.SetInRun(true);
    int changes = 0;
    for (int swing = 0; swing < 10; ++swing) {
        changes += windows(governor, 0.03, 1);
        changes += windows(governor, 0.002, 1);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(governor.level(), QualityLevel::Medium);
    // The next run may change once again; fast frames never raise it after a step down.
    EXPECT_TRUE(governor.SetInRun(false));
    EXPECT_EQ(governor.level(), QualityLevel::Low);
    governor.SetInRun(true);
    EXPECT_EQ(windows(governor, 0.002, 10), 0);
    EXPECT_EQ(governor.level(), QualityLevel::Low);
}

// At low, slow frames draw the world smaller step by step down to the lowest scale, fast ones
// larger again up to low's own scale, and never past it; the level stays low throughout, and a
// fixed level keeps its own scale.
TEST(RenderParts, AtLowTheDrawingScaleHoldsTheFrameTime) {
    const double budget = 1.0 / 60.0;
    auto feed = [](QualityGovernor& governor, double seconds, int windows) {
        for (int i = 0; i < windows * (QualityGovernor::kWindowFrames + QualityGovernor::kSettleFrames); ++i)
            governor.AddFrame(seconds);
    };
    const float lowScale = Drawing::SettingsOf(QualityLevel::Low).renderScale;
    QualityGovernor slow(std::nullopt, budget);
    feed(slow, 0.03, 1);  // from medium to low
    ASSERT_EQ(slow.level(), QualityLevel::Low);
    EXPECT_FLOAT_EQ(slow.drawScale(), lowScale);
    EXPECT_FLOAT_EQ(slow.settings().renderScale, lowScale);
    float last = slow.drawScale();
    feed(slow, 0.03, 1);
    EXPECT_LT(slow.drawScale(), last);  // below low's two thirds
    feed(slow, 0.03, 40);
    EXPECT_FLOAT_EQ(slow.drawScale(), QualityGovernor::kLowestScale);  // and no lower
    EXPECT_FLOAT_EQ(slow.settings().renderScale, QualityGovernor::kLowestScale);
    EXPECT_EQ(slow.settings().shadowSize, Drawing::SettingsOf(QualityLevel::Low).shadowSize);
    // Frames within the budget but without room to spare keep the scale where it is.
    last = slow.drawScale();
    feed(slow, budget * 0.75, 5);
    EXPECT_FLOAT_EQ(slow.drawScale(), last);
    feed(slow, 0.002, 40);
    EXPECT_FLOAT_EQ(slow.drawScale(), lowScale);  // back up to low's own, not past it
    EXPECT_EQ(slow.level(), QualityLevel::Low);

    QualityGovernor fixed(QualityLevel::Low, budget);
    feed(fixed, 0.5, 10);
    EXPECT_FLOAT_EQ(fixed.drawScale(), lowScale);
}

TEST(RenderParts, SurfaceGrainIsTheSameForASeedAndVaries) {
    const auto a = Drawing::MakeSurfaceGrain(64, 7), b = Drawing::MakeSurfaceGrain(64, 7),
               c = Drawing::MakeSurfaceGrain(64, 8);
    ASSERT_EQ(a.size(), 64u * 64u * 4u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Every channel spreads over a good part of its range (not flat), alpha is opaque.
    for (int channel = 0; channel < 3; ++channel) {
        int lowest = 255, highest = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < a.size(); i += 4) {
            lowest = std::min<int>(lowest, a[i]);
            highest = std::max<int>(highest, a[i]);
        }
        EXPECT_GT(highest - lowest, 100) << channel;
    }
    for (std::size_t i = 3; i < a.size(); i += 4) ASSERT_EQ(a[i], 255);
}

TEST(RenderParts, SpeedLinesNeverCrossTheCarThatCarriesThem) {
    // A car seen from behind and above, as the chase camera sees it, with speed lines on it.
    Engine::Scene scene;
    Engine::SceneObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({9.0f, 4.2f, 0.0f});
    cameraObject.transform().SetRotation(Engine::EulerDegrees(14.0f, -90.0f, 0.0f));
    cameraObject.AddComponent<Engine::Camera>();
    Engine::SceneObject& car = scene.CreateObject("Car");
    auto& body = car.AddComponent<Engine::MeshRenderer>();
    body.offset = {0.0f, 0.7f, 0.0f};
    body.size = {4.2f, 1.4f, 1.9f};
    Engine::SceneObject& lines = scene.CreateObject("Lines", &car);
    lines.transform().SetLocalRotation(Engine::EulerDegrees(0.0f, -90.0f, 0.0f));
    auto& effect = lines.AddComponent<Engine::ParticleEffect>();
    effect.kind = Engine::ParticleKind::SpeedLines;
    effect.looping = true;
    effect.rate = 200.0f;
    effect.speed = 40.0f;
    scene.Begin();

    Drawing::SceneGatherer gatherer;
    Drawing::RenderList list;
    const float aspect = 540.0f / 960.0f;
    int drawn = 0;
    for (int frame = 0; frame < 60; ++frame) {
        scene.Tick(1.0f / 60.0f);
        gatherer.Gather(scene, aspect, list);
        const Engine::Matrix4 toClip = list.projection * list.view;
        // The car's rectangle on the screen.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        const Engine::Matrix4 shape = body.ShapeToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Engine::Vector4 c =
                toClip * shape *
                Engine::Vector4((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                (corner & 4) ? 0.5f : -0.5f, 1.0f);
            x0 = std::min(x0, c.x / c.w), x1 = std::max(x1, c.x / c.w);
            y0 = std::min(y0, c.y / c.w), y1 = std::max(y1, c.y / c.w);
        }
        for (const Drawing::ParticleItem& p : list.particles) {
            ++drawn;
            // Both ends and points between them stay outside the rectangle.
            for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
                const Engine::Vector4 c = toClip * Engine::Vector4(p.position + p.stretch * t, 1.0f);
                ASSERT_GT(c.w, 0.0f);
                const float x = c.x / c.w, y = c.y / c.w;
                ASSERT_FALSE(x > x0 && x < x1 && y > y0 && y < y1)
                    << "frame " << frame << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(drawn, 500);  // and plenty of them are drawn around it
}

TEST(RenderParts, ACameraKickWidensAndPullsBackOnlyThePicture) {
    Engine::Scene scene;
    Engine::SceneObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    auto& kick = cameraObject.AddComponent<Engine::CameraKick>();
    scene.Begin();
    Drawing::SceneGatherer gatherer;
    Drawing::RenderList rest, kicked;
    scene.Tick(1.0f / 60.0f);
    gatherer.Gather(scene, 0.5f, rest);
    kick.Kick();
    for (int i = 0; i < 5; ++i) scene.Tick(1.0f / 60.0f);  // to the top of the rise
    ASSERT_EQ(kick.Strength(), 1.0f);
    gatherer.Gather(scene, 0.5f, kicked);
    // A wider view draws everything smaller, seen from further back; the camera is untouched.
    EXPECT_LT(kicked.projection[1][1], rest.projection[1][1] * 0.9f);
    EXPECT_NEAR(kicked.cameraPosition.z, rest.cameraPosition.z - kick.pull, 1e-4f);
    const Engine::Vector4 ahead(0.0f, 2.0f, 10.0f, 1.0f);
    EXPECT_NEAR((kicked.view * ahead).z, (rest.view * ahead).z + kick.pull, 1e-4f);
    EXPECT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_EQ(cameraObject.transform().position(), Engine::Vector3(0.0f, 2.0f, 0.0f));
    for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60.0f);
    gatherer.Gather(scene, 0.5f, kicked);
    EXPECT_EQ(kicked.projection, rest.projection) << "settled";
}

TEST(RenderParts, ShapesThatCannotShowAreLeftOutOfTheFrame) {
    // A camera with fog ending at 100, looking along +z: a shape ahead, one past the fog, one
    // far behind the eye and one just behind it (its shadow may still reach the view).
    Engine::Scene scene;
    Engine::SceneObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.fog = true;
    camera.fogStart = 50.0f;
    camera.fogEnd = 100.0f;
    for (float z : {20.0f, 130.0f, -40.0f, -3.0f}) {
        Engine::SceneObject& box = scene.CreateObject("Box");
        box.transform().SetPosition({0.0f, 0.0f, z});
        box.AddComponent<Engine::MeshRenderer>();
    }
    scene.Begin();
    Drawing::SceneGatherer gatherer;
    Drawing::RenderList list;
    gatherer.Gather(scene, 1.0f, list);
    std::vector<float> kept;
    for (const Drawing::RenderItem& item : list.items) kept.push_back(item.model[3].z);
    EXPECT_EQ(kept, (std::vector<float>{20.0f, -3.0f}));
}

TEST(RenderParts, AModelInTheUiIsGatheredAfreshEveryFrame) {
    // A car placed in the UI with a glowing lamp, gathered into the same list frame after frame
    // as the UI drawer does: the shapes and the lamp's halo of one frame, never the last ones too.
    Engine::Scene scene;
    Engine::SceneObject& car = scene.CreateObject("Car");
    car.AddComponent<Engine::MeshRenderer>();
    Engine::SceneObject& light = scene.CreateObject("Light");
    light.SetParent(&car);
    light.AddComponent<Engine::MeshRenderer>();
    light.AddComponent<Engine::Lamp>().halo = 0.5f;
    scene.Begin();
    Drawing::SceneGatherer gatherer;
    Drawing::RenderList list;
    for (int frame = 0; frame < 3; ++frame) {
        gatherer.GatherModel(car, 0.1f * static_cast<float>(frame), list);
        EXPECT_EQ(list.items.size(), 2u) << "frame " << frame;
        EXPECT_EQ(list.particles.size(), 1u) << "frame " << frame;
    }
}

TEST(RenderParts, BackdropsLaidOnTheVeilLookAsThemBlendedInTurn) {
    // Two translucent colours over a world pixel: blended one after the other as rectangles, and
    // laid on the veil that the world is composed under.
    const Engine::Vector3 world(0.2f, 0.6f, 0.9f);
    const Engine::Vector3 first(0.05f, 0.07f, 0.16f), second(1.0f, 0.5f, 0.0f);
    const float firstAlpha = 0.85f, secondAlpha = 0.3f;
    const Engine::Vector3 blended =
        glm::mix(glm::mix(world, first, firstAlpha), second, secondAlpha);  // src alpha, one minus src alpha
    Drawing::Veil veil;
    EXPECT_FALSE(veil.Any());
    veil.Lay(first, firstAlpha);
    veil.Lay(second, secondAlpha);
    EXPECT_TRUE(veil.Any());
    const Engine::Vector3 composed = world * veil.keep + veil.add;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(composed[c], blended[c], 1e-5f) << c;
}

TEST(RenderParts, SpriteNamesFindTheirPicturesByTheirWords) {
    using Kind = Drawing::VectorIcon::Kind;
    const struct {
        const char* sprite;
        Kind kind;
        bool off;
    } cases[] = {
        {"CoinIcon", Kind::Coin, false},
        {"icon_coins", Kind::Coin, false},
        {"Gear", Kind::GearPlate, false},          // the gearbox's plate
        {"SettingsGear", Kind::GearPlate, false},  // the word "gear" is the plate, whatever else
        {"GearsButton", Kind::GearPlate, false},
        {"OptionsButton", Kind::Settings, false},
        {"GearboxIcon", Kind::Settings, false},  // a longer word starting with "gear": a settings wheel
        {"x", Kind::Cross, false},
        {"x2", Kind::Doubler, false},
        {"SoundOff", Kind::Sound, true},
        {"MusicMute", Kind::Music, true},
        {"MusicOn", Kind::Music, false},
        {"PauseButton_icon2", Kind::Pause, false},
        {"RingDial", Kind::Ring, false},
        {"Nothing", Kind::None, false},
        {"", Kind::None, false},
    };
    for (const auto& c : cases) {
        const Drawing::VectorIcon icon = Drawing::FindVectorIcon(c.sprite);
        EXPECT_EQ(icon.kind, c.kind) << c.sprite;
        EXPECT_EQ(icon.off, c.off) << c.sprite;
    }
}
