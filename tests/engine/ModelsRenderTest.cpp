/*
 * Steps small scenes by hand and checks when a ParticleEffect plays, what colour and matrix a
 * MeshRenderer gives, and how a Camera projects and is picked as the main one. Nothing is drawn:
 * the checks read plain values from the components. Each test builds its own Scene, so no state
 * passes between tests, but within the particle test the steps depend on the clock and play count
 * left by earlier ones.
 */
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleEffect.h"

using namespace Engine;

TEST(ModelsRender, PlaysWhenEnabledForItsDurationAndStopsWhenDeactivated) {
    Scene scene;
    SceneObject& burst = scene.CreateObject("burst");
    ParticleEffect& effect = burst.AddComponent<ParticleEffect>();
    effect.duration = 0.5f;
    SceneObject& speed = scene.CreateObject("speed");
    speed.SetActive(false);
    ParticleEffect& lines = speed.AddComponent<ParticleEffect>();
    lines.kind = ParticleKind::SpeedLines;
    lines.looping = true;
    scene.Begin();

    EXPECT_TRUE(effect.isPlaying());
    EXPECT_FALSE(lines.isPlaying());
    // Four frames of 0.1 s put the clock at 0.4 s, still short of the 0.5 s duration.
    scene.RunFrames(4, 0.1f);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_NEAR(effect.TimeSincePlay(), 0.4f, 1e-5f);
    // The fifth frame brings the clock up to the duration, and an effect that does not loop stops
    // there.
    scene.Tick(0.1f);
    EXPECT_FALSE(effect.isPlaying());

    speed.SetActive(true);
    // Five seconds pass and the looping effect is still playing; switching its object off is what
    // ends it.
    scene.RunFrames(50, 0.1f);
    EXPECT_TRUE(lines.isPlaying());
    speed.SetActive(false);
    EXPECT_FALSE(lines.isPlaying());
    lines.Play();  // inactive: cannot play
    EXPECT_FALSE(lines.isPlaying());

    // A pooled burst replays from the start on every spawn.
    burst.SetActive(false);
    // This activation is the second play, after the one at scene.Begin(), so playCount() is 2.
    burst.SetActive(true);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_EQ(effect.TimeSincePlay(), 0.0f);
    EXPECT_EQ(effect.playCount(), 2);
    effect.Stop();
    EXPECT_FALSE(effect.isPlaying());
}

TEST(ModelsRender, TintAndShapePlacement) {
    Scene scene;
    SceneObject& car = scene.CreateObject("car");
    car.transform().SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
    car.transform().SetLocalScale(Vector3(2.0f));
    MeshRenderer& body = car.AddComponent<MeshRenderer>();
    body.color = Vector4(0.8f, 0.2f, 0.1f, 1.0f);
    body.offset = Vector3(0.0f, 0.5f, 0.0f);
    body.size = Vector3(1.0f, 0.5f, 2.0f);

    EXPECT_EQ(body.DrawColor(), body.color);  // white tint: as designed
    body.materialColor = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(body.DrawColor(), Vector4(0.0f, 0.0f, 0.0f, 1.0f));  // a silhouette

    const Matrix4 m = body.ShapeToWorldMatrix();
    // The offset is added after the size is applied. With the order swapped, y would come out as 2
    // * 0.5 * (0.5 + 0.5) = 1 instead of 1.5.
    const Vector3 corner = Vector3(m * Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NEAR(corner.x, 11.0f, 1e-5f);  // 10 + 2 * 0.5
    EXPECT_NEAR(corner.y, 1.5f, 1e-5f);   // 2 * (0.5 + 0.25)
    EXPECT_NEAR(corner.z, 2.0f, 1e-5f);   // 2 * 1

    // Instances keep the designer state, including a tint that was set.
    const MeshRenderer& copied = *scene.Instantiate(car).GetComponent<MeshRenderer>();
    EXPECT_EQ(copied.shape, MeshShape::Box);
    EXPECT_EQ(copied.DrawColor(), body.DrawColor());
}

TEST(ModelsRender, ProjectsWithForwardAheadAndRightToTheRight) {
    Scene scene;
    SceneObject& rig = scene.CreateObject("rig");
    Camera& camera = rig.AddComponent<Camera>();
    rig.transform().SetLocalPosition(Vector3(0.0f, 2.0f, 0.0f));
    // Looking along -x, the direction the road runs: the right of the view is then +z.
    rig.transform().SetLocalRotation(EulerDegrees(0.0f, -90.0f, 0.0f));
    const Matrix4 clip = camera.ProjectionMatrix(16.0f / 9.0f) * camera.ViewMatrix();
    auto ndc = [&](const Vector3& world) {
        // Dividing by w turns clip coordinates into the -1 to 1 range that the checks below
        // compare against.
        const Vector4 p = clip * Vector4(world, 1.0f);
        return Vector3(p) / p.w;
    };
    const Vector3 ahead = ndc(Vector3(-20.0f, 2.0f, 0.0f));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(ndc(Vector3(-20.0f, 2.0f, 3.0f)).x, 0.0f);  // +z shows on the right
    EXPECT_GT(ndc(Vector3(-20.0f, 5.0f, 0.0f)).y, 0.0f);  // up is up
    EXPECT_GT(ndc(Vector3(-20.0f, 2.0f, 0.0f)).z, ndc(Vector3(-5.0f, 2.0f, 0.0f)).z);  // further is deeper
}

TEST(ModelsRender, MainIsTheTaggedCameraElseTheFirst) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera& overlay = scene.CreateObject("overlay").AddComponent<Camera>();
    SceneObject& rig = scene.CreateObject("rig");
    SceneObject& view = scene.CreateObject("view", &rig);
    Camera& main = view.AddComponent<Camera>();
    // No camera carries the tag yet, so the first one created wins.
    EXPECT_EQ(Camera::Main(scene), &overlay);
    view.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(scene), &main);
    // Switching off the parent makes the tagged camera inactive too, so the tag no longer counts
    // and the overlay is chosen again.
    rig.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &overlay);
}
