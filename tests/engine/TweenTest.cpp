/*
 * Drives tweens and camera shakes through real scenes, advancing time by hand with Tick and
 * RunFrames and then reading the animated properties back. A tween call registers work with the
 * scene and returns a handle for setting the curve, snapping and completion or for killing it;
 * values change in later frames, or at once when it is killed with completion. Most tests share a
 * fixture scene, while the shake tests build a fresh seeded scene per run so that tracks can be
 * compared. Together they fix the timing rules: when the first step counts, that the end value is
 * exact, and what happens when a target or handle is no longer alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "tween/Tweens.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

using namespace Engine;

namespace {

// Compares per component, so a failure shows which axis is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A begun scene with one object carrying a UI rectangle, an image and an audio source.
struct TweenTest : ::testing::Test {
    // The scene must stay the first member: the references below are initialised from it in
    // declaration order and refer to objects it holds.
    Scene scene;
    SceneObject& object = scene.CreateObject("item");
    RectTransform& rect = object.AddComponent<RectTransform>();
    Image& image = object.AddComponent<Image>();
    AudioSource& source = object.AddComponent<AudioSource>();
    // Begin runs after the members are built, so the scene starts with the object and its three
    // components already in place.
    void SetUp() override { scene.Begin(); }
};

}  // namespace

TEST_F(TweenTest, EveryKindGoesFromItsStartToTheExactEnd) {
    SceneObject& parent = scene.CreateObject("parent");
    // The parent's offset separates world from local space: the child's local z is 0 while its
    // world z is 10. A tween that confused the two would miss the values checked below.
    parent.transform().SetLocalPosition(Vector3(0.0f, 0.0f, 10.0f));
    SceneObject& child = scene.CreateObject("child", &parent);
    child.transform().SetLocalPosition(Vector3(1.0f, 2.0f, 0.0f));  // world z 10
    object.transform().SetLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    rect.anchoredPosition = Vector2(0.0f, 100.0f);
    rect.anchorMax = Vector2(0.0f, 1.0f);
    image.color = Vector4(0.2f, 0.4f, 0.6f, 0.0f);
    source.pitch = 1.0f;

    int completed = 0;
    auto count = [&] { ++completed; };
    TweenLocalMove(object, Vector3(4.0f, 2.0f, -2.0f), 1.0f).SetEase(Ease::Linear).OnComplete(count);
    // This one works in world space and on a single axis. To reach world z 14 the child's local z
    // has to become 4, and its x and y must stay as they were.
    TweenPositionZ(child, 14.0f, 1.0f).SetEase(Ease::Linear).OnComplete(count);
    TweenLocalScale(object, Vector3(3.0f), 1.0f).SetEase(Ease::Linear).OnComplete(count);
    TweenAnchoredPosition(rect, Vector2(50.0f, 0.0f), 1.0f).SetEase(Ease::Linear).OnComplete(count);
    TweenAnchorMax(rect, Vector2(0.8f, 1.0f), 1.0f).SetEase(Ease::Linear).OnComplete(count);
    TweenAlpha(image, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete(count);
    TweenPitch(source, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete(count);
    // Tweens count as active from the call itself, before a frame has run.
    EXPECT_EQ(scene.tweens().ActiveCount(), 7);

    scene.RunFrames(5, 0.1f);  // halfway
    // Half of the way from (2, 0, 0) to (4, 2, -2) is (3, 1, -1). With the linear curve, each of
    // the values below is likewise the plain midpoint of its start and end.
    ExpectNear(object.transform().localPosition(), Vector3(3.0f, 1.0f, -1.0f));
    ExpectNear(child.transform().position(), Vector3(1.0f, 2.0f, 12.0f));
    ExpectNear(object.transform().localScale(), Vector3(2.0f));
    EXPECT_NEAR(rect.anchoredPosition.x, 25.0f, 1e-3f);
    EXPECT_NEAR(rect.anchoredPosition.y, 50.0f, 1e-3f);
    EXPECT_NEAR(rect.anchorMax.x, 0.4f, 1e-5f);
    EXPECT_NEAR(image.color.w, 0.5f, 1e-5f);
    EXPECT_EQ(image.color.x, 0.2f);  // only the alpha moves
    EXPECT_NEAR(source.pitch, 1.5f, 1e-5f);
    EXPECT_EQ(completed, 0);

    scene.RunFrames(5, 0.1f);
    EXPECT_EQ(completed, 7);
    // From here most checks are exact. The last step has to store the requested end value itself,
    // since a start plus a scaled difference could be off by a rounding error.
    EXPECT_EQ(object.transform().localPosition(), Vector3(4.0f, 2.0f, -2.0f));
    EXPECT_EQ(child.transform().position().z, 14.0f);
    EXPECT_EQ(child.transform().localPosition().x, 1.0f);
    EXPECT_EQ(object.transform().localScale(), Vector3(3.0f));
    EXPECT_EQ(rect.anchoredPosition, Vector2(50.0f, 0.0f));
    EXPECT_EQ(rect.anchorMax, Vector2(0.8f, 1.0f));
    EXPECT_EQ(image.color.w, 1.0f);
    EXPECT_EQ(source.pitch, 2.0f);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0);
}

namespace {
// Starts a half-second move in its first frame update, as game code does.
class Mover : public ComponentOf<Mover> {
public:
    bool done = false;
    // Kept so the test can ask whether the move is still running after Update has returned.
    TweenHandle move;
    void Update() override {
        // Update runs in every frame, so without this guard each frame would start another move
        // from the current position.
        if (started_) return;
        started_ = true;
        // The lambda keeps a raw pointer to this component. The move targets the object that owns
        // it, so destroying that object also drops the completion.
        move = TweenLocalMove(object(), Vector3(10.0f, 0.0f, 0.0f), 0.5f).OnComplete([this] { done = true; });
    }

private:
    bool started_ = false;
};
}  // namespace

TEST_F(TweenTest, AdvancesFromTheNextFrameAndEndsAfterItsDuration) {
    // Started inside a frame (or between frames), a tween takes exactly its duration of frame
    // time from then on, on the default curve.
    Mover& mover = object.AddComponent<Mover>();
    scene.Tick(0.1f);
    ASSERT_TRUE(mover.move.IsActive());
    // The frame that started the move adds none of its own time to it, so the position is still
    // the start.
    EXPECT_EQ(object.transform().localPosition().x, 0.0f);
    scene.Tick(0.1f);
    // 0.1 s of 0.5 s is t = 0.2, where the default OutQuad curve gives 0.36, so x is about 3.6.
    EXPECT_NEAR(object.transform().localPosition().x, 10.0f * Evaluate(Ease::Default, 0.2f), 1e-4f);
    scene.RunFrames(3, 0.1f);  // 0.4 s
    // 0.4 s have been counted by now. Had the starting frame counted too, the move would already
    // be over here.
    EXPECT_FALSE(mover.done);
    EXPECT_TRUE(mover.move.IsActive());
    scene.Tick(0.1f);  // 0.5 s
    EXPECT_TRUE(mover.done);
    EXPECT_FALSE(mover.move.IsActive());

    SceneObject& other = scene.CreateObject("other");
    // A tween made between frames does use the whole of the next frame: 0.1 s of 0.2 s takes the
    // scale from 1 to 1.5.
    TweenHandle between = TweenLocalScale(other, Vector3(2.0f), 0.2f).SetEase(Ease::Linear);
    scene.Tick(0.1f);
    EXPECT_NEAR(other.transform().localScale().x, 1.5f, 1e-5f);
    scene.Tick(0.1f);
    EXPECT_FALSE(between.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextFrame) {
    int completed = 0;
    TweenAlpha(image, 0.25f, 0.0f).OnComplete([&] { ++completed; });
    // Finishing inside the call would run the completion before the caller had a chance to attach
    // it, because OnComplete is chained on the returned handle.
    EXPECT_EQ(image.color.w, 1.0f);  // nothing happens within the call
    scene.Tick(0.02f);
    EXPECT_EQ(image.color.w, 0.25f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, BadDurationIsReportedAndCompletesOnTheNextFrame) {
    ConsoleCapture capture;
    // The capture still receives the lines while stderr is silenced. Output is switched back on
    // before the ASSERT, which returns from the test on failure and would otherwise leave it off
    // for later tests.
    Console::SetStderrEnabled(false);
    int completed = 0;
    TweenLocalScale(object, Vector3(2.0f), -1.0f).OnComplete([&] { ++completed; });
    // NaN is tried as well as a negative number because a plain "less than zero" test lets it
    // through, and such a tween might then never reach its end.
    TweenLocalScale(object, Vector3(2.0f), std::nanf("")).OnComplete([&] { ++completed; });
    Console::SetStderrEnabled(true);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    // The message has to quote the name of the target object, so the faulty call can be found from
    // the log.
    EXPECT_NE(capture.Lines()[0].text.find("'item'"), std::string::npos);
    scene.Tick(0.02f);
    // A rejected duration still applies the end value and runs the completion, so game logic
    // waiting on the tween is not left hanging.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(object.transform().localScale(), Vector3(2.0f));
}

TEST_F(TweenTest, SnappingRoundsEveryFrameButEndsOnTheExactValue) {
    TweenAnchoredPosition(rect, Vector2(10.4f, -7.0f), 1.0f).SetEase(Ease::Linear).SetSnapping(true);
    // Runs beside the snapped tween with the same x target, to show that snapping is a setting of
    // one tween and not of the scene.
    TweenLocalMove(object, Vector3(10.4f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);  // not snapped
    std::vector<float> xs;
    // Nine of the ten frames: the tenth is the final one and follows a different rule, so it is
    // checked separately.
    for (int frame = 0; frame < 9; ++frame) {
        scene.Tick(0.1f);
        EXPECT_EQ(rect.anchoredPosition.x, std::round(rect.anchoredPosition.x));
        EXPECT_EQ(rect.anchoredPosition.y, std::round(rect.anchoredPosition.y));
        xs.push_back(rect.anchoredPosition.x);
    }
    EXPECT_EQ(xs.front(), 1.0f);                // 1.04
    EXPECT_EQ(xs[4], 5.0f);                     // 5.2
    EXPECT_EQ(rect.anchoredPosition.y, -6.0f);  // -6.3
    // 0.9 of 10.4 is 9.36, where snapping would have given 9.
    EXPECT_NEAR(object.transform().localPosition().x, 9.36f, 1e-4f);
    scene.Tick(0.1f);
    // The end value wins over snapping: the result is 10.4 and -7, not 10 and -7.
    EXPECT_EQ(rect.anchoredPosition, Vector2(10.4f, -7.0f));
}

TEST_F(TweenTest, CompletionMayChainTweensOnTheSameProperty) {
    // A pitch dip and rise: down by 0.1 over 0.1 s, then from there up by 0.2 over 0.2 s.
    source.pitch = 1.0f;
    std::vector<std::string> steps;
    TweenPitch(source, source.pitch - 0.1f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        steps.push_back("dipped");
        // The target is computed from the current pitch, so the dip's exact end value must be
        // stored before its completion runs: 0.9 + 0.2 gives 1.1. The new tween is also added
        // while the scene is still stepping its tweens, which must not disturb that pass.
        TweenPitch(source, source.pitch + 0.2f, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
            steps.push_back("rose");
        });
    });
    scene.Tick(0.1f);
    EXPECT_EQ(source.pitch, 0.9f);
    EXPECT_EQ(steps, std::vector<std::string>{"dipped"});
    // The finished dip no longer counts; the one active tween is the rise made inside its
    // completion.
    EXPECT_EQ(scene.tweens().ActiveCount(), 1);
    scene.Tick(0.1f);  // the chained tween starts counting in the frame after it was made
    // Halfway through the rise from 0.9 to 1.1.
    EXPECT_NEAR(source.pitch, 1.0f, 1e-5f);
    scene.Tick(0.1f);
    EXPECT_EQ(steps, (std::vector<std::string>{"dipped", "rose"}));
    EXPECT_NEAR(source.pitch, 1.1f, 1e-6f);

    // A chain of zero-length tweens moves one link per frame rather than spinning in one.
    int links = 0;
    // A std::function is needed because the callback refers to itself by name. It and the counter
    // are captured by reference and so have to outlive the chain.
    std::function<void()> next = [&] {
        if (++links < 3) TweenLocalScale(object, Vector3(static_cast<float>(links)), 0.0f).OnComplete(next);
    };
    TweenLocalScale(object, Vector3(0.0f), 0.0f).OnComplete(next);
    scene.Tick(0.02f);
    EXPECT_EQ(links, 1);
    // Two of these five frames finish the chain and the rest find nothing to do. The completions
    // start scales 1 and 2, and the third starts none, so the scale ends at 2.
    scene.RunFrames(5, 0.02f);
    EXPECT_EQ(links, 3);
    EXPECT_EQ(object.transform().localScale(), Vector3(2.0f));
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompletion) {
    int completed = 0;
    TweenHandle plain = TweenLocalMove(object, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    // Settings can also be applied later through a stored handle, not just in the chain that
    // creates the tween.
    plain.OnComplete([&] { ++completed; });
    scene.RunFrames(2, 0.1f);
    plain.Kill();
    EXPECT_FALSE(plain.IsActive());
    // Two seconds, well past the tween's one-second length, so a tween that was merely paused or
    // hidden would show up here.
    scene.RunFrames(20, 0.1f);
    EXPECT_NEAR(object.transform().localPosition().x, 2.0f, 1e-4f);  // left where it was
    EXPECT_EQ(completed, 0);

    TweenHandle completing = TweenAlpha(image, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    // Killing with completion writes the end value and runs the callback inside this call, without
    // waiting for a frame.
    completing.Kill(true);
    EXPECT_EQ(image.color.w, 0.0f);
    EXPECT_EQ(completed, 1);
    completing.Kill(true);  // a second kill does nothing
    EXPECT_EQ(completed, 1);

    // A stale handle does not reach the newer tween that reuses its slot.
    scene.Tick(0.02f);
    TweenHandle newer = TweenAlpha(image, 1.0f, 1.0f);
    plain.Kill();
    // Calls through a dead handle have to be ignored. If they reached the newer tween, its
    // completion would add 100 and the count below would not stay at 1.
    completing.SetEase(Ease::InBack).OnComplete([&] { completed += 100; });
    EXPECT_TRUE(newer.IsActive());
    TweenHandle().Kill();  // an empty handle is inert
    EXPECT_FALSE(TweenHandle().IsActive());
    // 60 frames of 0.02 s make 1.2 s, enough for the newer one-second tween to finish undisturbed.
    scene.RunFrames(60, 0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(image.color.w, 1.0f);
}

TEST_F(TweenTest, SecondTweenOnAPropertyRunsBesideTheFirstUntilKilled) {
    SceneObject& other = scene.CreateObject("other");
    TweenHandle first = TweenLocalMove(object, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    TweenHandle second = TweenLocalMove(object, Vector3(-10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    // A tween on another object, there to prove that the kill below is limited to its argument.
    TweenLocalMove(other, Vector3(5.0f), 1.0f);
    scene.Tick(0.1f);
    EXPECT_TRUE(first.IsActive());
    // After a tenth of the time the first tween writes 1 and the second writes -1. Both started
    // from 0 and neither cancels the other, so the order of creation decides what is seen.
    EXPECT_NEAR(object.transform().localPosition().x, -1.0f, 1e-4f);  // the later one writes last

    // Killing an object's tweens includes those of its components, and nothing else.
    TweenAlpha(image, 0.0f, 1.0f);
    TweenAnchoredPosition(rect, Vector2(5.0f), 1.0f);
    // Four: the two moves, the alpha of the image and the position of the rectangle. The fifth
    // tween belongs to the other object and survives.
    EXPECT_EQ(KillTweensOf(object), 4);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(scene.tweens().ActiveCount(), 1);

    TweenAlpha(image, 0.0f, 1.0f);
    TweenLocalMove(object, Vector3(1.0f), 1.0f);
    // Given a component, the kill covers that component's tweens alone. The move on the same
    // object goes on, which leaves it and the other object's tween active.
    EXPECT_EQ(KillTweensOf(image, true), 1);
    EXPECT_EQ(image.color.w, 0.0f);
    EXPECT_EQ(scene.tweens().ActiveCount(), 2);
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutTouchingIt) {
    // The completion actions touch their targets: were they called after destruction, the
    // sanitizer build would report a use after free.
    struct Case {
        const char* what;
        bool destroyComponentOnly;
        int framesBeforeDestroy;
    };
    // The tweens last 0.2 s, which is ten frames of 0.02 s. Destroying after nine means the very
    // next frame would have completed them, the tightest moment for dropping a tween.
    for (const Case& c : {Case{"object, mid-way", false, 3}, Case{"object, in its last frame", false, 9},
                          Case{"image alone", true, 3}}) {
        SCOPED_TRACE(c.what);
        SceneObject& target = scene.CreateObject("target");
        Image& targetImage = target.AddComponent<Image>();
        int completed = 0;
        // The lambdas hold references to variables of this loop pass, so a tween surviving into
        // the next pass would use dead ones.
        TweenLocalMove(target, Vector3(1.0f), 0.2f).OnComplete([&] {
            ++completed;
            target.transform().SetLocalScale(Vector3(2.0f));
        });
        TweenAlpha(targetImage, 0.0f, 0.2f).OnComplete([&] {
            ++completed;
            targetImage.color.x = 0.0f;
        });
        scene.RunFrames(c.framesBeforeDestroy, 0.02f);
        if (c.destroyComponentOnly) {
            scene.Destroy(targetImage);
        } else {
            scene.Destroy(target);
        }
        // 0.4 s, twice the length of the tweens, so a completion still pending would have run by
        // now.
        scene.RunFrames(20, 0.02f);
        // With just the image destroyed, the move still completes because its target is the
        // object. Only the fade is dropped.
        EXPECT_EQ(completed, c.destroyComponentOnly ? 1 : 0);
        EXPECT_EQ(scene.tweens().ActiveCount(), 0);
        if (c.destroyComponentOnly) scene.Destroy(target);
        // Gives the scene a frame to carry out the destruction before the next case creates
        // another object of the same name.
        scene.Tick(0.02f);
    }
}

TEST_F(TweenTest, InactiveObjectKeepsTweening) {
    bool done = false;
    TweenLocalMove(object, Vector3(0.0f, 0.0f, 5.0f), 0.1f).OnComplete([&] { done = true; });
    // Deactivated before the first step, so the entire move happens on an inactive object.
    object.SetActive(false);
    scene.RunFrames(5, 0.02f);
    EXPECT_TRUE(done);
    EXPECT_EQ(object.transform().localPosition(), Vector3(0.0f, 0.0f, 5.0f));
}

// ---- camera shake ----------------------------------------------------------------------------

namespace {
// Positions of a shaken camera at the end of every frame.
std::vector<Vector3> ShakeTrack(std::uint64_t seed, float dt, int frames, float strength = 0.5f,
                                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
                                std::uint32_t* nextDraw = nullptr) {
    // Each call builds its own scene, so runs share neither random state nor leftover tweens and
    // can be compared directly.
    Scene scene;
    SceneObject& rig = scene.CreateObject("rig");
    // A far-off parent reveals a mix-up of spaces: the shake has to work on the camera's local
    // position, or the offsets below would be about 100 units out.
    rig.transform().SetLocalPosition(Vector3(100.0f, 0.0f, 0.0f));
    SceneObject& camera = scene.CreateObject("camera", &rig);
    camera.transform().SetLocalPosition(Vector3(0.0f, 3.0f, -6.0f));
    scene.Begin();
    // Seeding has to come before ShakePosition, which draws its random numbers during the call.
    // Coming after Begin, it also cancels whatever was drawn earlier.
    scene.random().Seed(seed);
    ShakePosition(camera, 0.5f, strength, vibrato, randomness, fadeOut);
    std::vector<Vector3> track;
    for (int i = 0; i < frames; ++i) {
        scene.Tick(dt);
        // Stores the offset from the resting position, so the tests can read distance and
        // direction straight from it.
        track.push_back(camera.transform().localPosition() - Vector3(0.0f, 3.0f, -6.0f));
    }
    // One extra draw shows where the random sequence stands: two runs agree here when the shake
    // used up the same amount of it.
    if (nextDraw) *nextDraw = scene.random().NextUInt();
    return track;
}
}  // namespace

TEST(Tween, ReturnsExactlyToTheStartAndFadesStepByStep) {
    // Vibrato 10 over 0.5 s: five moves; the first four end 0.5, 0.4, 0.3 and 0.2 units away.
    const std::vector<Vector3> track = ShakeTrack(7, 0.1f, 6);
    // The reach shrinks by a fifth of the strength per move: 0.5 * (1 - i / 5) for i from 0 to 3.
    // The fifth move goes back to the start.
    const float expected[] = {0.5f, 0.4f, 0.3f, 0.2f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glm::length(track[static_cast<std::size_t>(i)]), expected[i], 1e-4f);
    // Exact zero is required, so repeated shakes cannot make the camera creep away from its place.
    // The sixth frame confirms that nothing moves it afterwards.
    EXPECT_EQ(track[4], Vector3(0.0f));
    EXPECT_EQ(track[5], Vector3(0.0f));

    // Without fading, the same four moves reach the full strength.
    const std::vector<Vector3> steady = ShakeTrack(7, 0.1f, 5, 0.5f, 10, 90.0f, false);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::length(steady[static_cast<std::size_t>(i)]), 0.5f, 1e-4f);

    // Between the points it never strays further than the strength.
    for (const Vector3& offset : ShakeTrack(7, 0.01f, 60)) EXPECT_LE(glm::length(offset), 0.5f + 1e-4f);
}

TEST(Tween, RandomnessBoundsTheTurnBetweenMoves) {
    // With randomness 0 each move heads straight back through the start.
    const std::vector<Vector3> straight = ShakeTrack(3, 0.1f, 4, 1.0f, 10, 0.0f);
    // Only the first four frames are recorded, because the fifth offset is zero and normalizing it
    // would divide by zero.
    const Vector3 first = glm::normalize(straight[0]);
    EXPECT_NEAR(glm::dot(glm::normalize(straight[1]), first), -1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(glm::normalize(straight[2]), first), 1.0f, 1e-4f);

    // With 30 degrees each direction stays within 30 degrees of straight back.
    const std::vector<Vector3> tilted = ShakeTrack(3, 0.1f, 4, 1.0f, 10, 30.0f);
    for (std::size_t i = 1; i < 4; ++i) {
        // The negated previous direction is "straight back", so the cosine must be at least
        // cos(30°), about 0.866, less the tolerance.
        const float cosine = glm::dot(glm::normalize(tilted[i]), -glm::normalize(tilted[i - 1]));
        EXPECT_GE(cosine, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
}

TEST(Tween, SameSeedSameShakeWhateverTheFrameRate) {
    // With equal seed and equal frame time the tracks must match bit for bit; the next line guards
    // against a shake that ignores the seed.
    EXPECT_EQ(ShakeTrack(11, 0.02f, 30), ShakeTrack(11, 0.02f, 30));
    EXPECT_NE(ShakeTrack(11, 0.02f, 30), ShakeTrack(12, 0.02f, 30));

    // All of its random numbers are drawn at once: the points, and what the seeded source gives
    // afterwards, do not depend on the frame times.
    std::uint32_t afterCoarse = 0;
    std::uint32_t afterFine = 0;
    const std::vector<Vector3> coarse = ShakeTrack(11, 0.1f, 5, 0.5f, 10, 90.0f, true, &afterCoarse);
    const std::vector<Vector3> fine = ShakeTrack(11, 0.05f, 10, 0.5f, 10, 90.0f, true, &afterFine);
    EXPECT_EQ(afterFine, afterCoarse);
    // Two fine frames cover one coarse frame: fine[2 * i + 1] is at (2 * i + 2) * 0.05 s, the time
    // of coarse[i]. For i = 0 both are at 0.1 s. A tolerance is needed because the elapsed times
    // are summed in different steps.
    for (std::size_t i = 0; i < 5; ++i) ExpectNear(fine[2 * i + 1], coarse[i]);
}
