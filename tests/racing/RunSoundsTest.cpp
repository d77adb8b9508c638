// The run's sounds on the real scene: the siren growing as the police closes in, the whoosh of a
// lane change, the engine's pitch on every step however fast the shifts come, the fail
// window's sting, and a click on every button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "playerdata/PlayerDataStore.h"
#include "run/RunSounds.h"
#include "sound/SoundModule.h"
#include "support/RacingTestScene.h"
#include "ui/EventSystem.h"
#include "windows/SessionScreens.h"

using namespace RacingTest;
using Racing::RunSounds;

namespace {

// Drives the real racing scene and checks what the run plays. Looping or restarted sources are
// read directly for volume, pitch and play count, while one-shots are found by clip name. A
// one-shot check has a fixed order: copy the effects source's running counter, act, let frames
// pass, then collect the names played since the copy. The driving tests set their scene options,
// such as the number of starting traffic groups, before the drive starts. The siren's level curve
// is also checked alone, with plain numbers and no scene.
class RunSoundsTest : public RacingScene {
protected:
    Engine::AudioSource& Effects() { return *parts->sound->audioSourceForSounds; }
    RunSounds& Cues() { return *game->object().GetComponentInChildren<RunSounds>(true); }
    Engine::AudioSource& Siren() { return *Cues().siren; }
    // The clip names of the one-shots played since `from`.
    std::vector<std::string> OneShotsSince(long long from) {
        std::vector<std::string> names;
        // The counter is a position in the list of shots, so a value copied earlier marks where to
        // begin. A shot whose record or clip is null is skipped, which means fewer names can come
        // back than the counter grew by.
        for (long long n = from; n < Effects().oneShotCount(); ++n)
            if (const auto* shot = Effects().GetOneShot(n); shot && shot->clip)
                names.push_back(shot->clip->name);
        return names;
    }
    int Count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

}  // namespace

TEST(RunSounds, GrowsFromSilentAtTheFurthestGapToFullUpClose) {
    struct Case {
        float gap, maxGap, level;
    };
    // With a furthest gap of 20 the rows fit a straight line that reaches full at a gap of 5: (20
    // - 12.5) / (20 - 5) = 0.5. Gaps past either end are held at 0 or 1, also a negative one. A
    // furthest gap of 4 lies below the near point and leaves no slope, so 6 is silent and 4 is
    // full. A gap that is not a number must give silence.
    const Case cases[] = {{25.0f, 20.0f, 0.0f}, {20.0f, 20.0f, 0.0f}, {12.5f, 20.0f, 0.5f},
                          {5.0f, 20.0f, 1.0f},  {0.0f, 20.0f, 1.0f},  {-3.0f, 20.0f, 1.0f},
                          {6.0f, 4.0f, 0.0f},   {4.0f, 4.0f, 1.0f},   {NAN, 20.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(RunSounds::SirenLevel(c.gap, c.maxGap), c.level, 1e-5f) << c.gap << " of " << c.maxGap;
}

TEST_F(RunSoundsTest, TheSirenIsSilentWhileThePoliceWaitsAndGrowsAsItClosesIn) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    EXPECT_FALSE(Siren().isPlaying());
    EXPECT_EQ(Siren().volume, 0.0f);
    // Waits until the gap is a full unit inside the furthest distance, where the level is already
    // above zero, so the loop below may demand a playing siren from its first frame.
    ASSERT_TRUE(FramesUntil(
        [&] { return game->Police().IsChasing() && PoliceGap() < Config().maxPoliceDistance - 1.0f; }, 600));
    // While it closes in, a smaller gap never sounds quieter.
    float lastGap = PoliceGap(), lastVolume = 0.0f;
    int louder = 0;
    // Stops one unit before the near gap, because from there on the level stays at full and could
    // not get louder. It also ends if the run's object goes inactive.
    for (int i = 0; i < 240 && PoliceGap() > RunSounds::kNearGap + 1.0f && game->object().activeSelf(); ++i) {
        Frames(1);
        ASSERT_TRUE(Siren().isPlaying());
        // Compares only once the gap has shrunk by more than 0.05 since the last kept sample.
        // Frames where the police falls back or barely moves are passed over, and both last values
        // change together.
        if (PoliceGap() < lastGap - 0.05f) {
            EXPECT_GE(Siren().volume, lastVolume) << "at a gap of " << PoliceGap();
            louder += Siren().volume > lastVolume ? 1 : 0;
            lastGap = PoliceGap();
            lastVolume = Siren().volume;
        }
    }
    // The loop body may find nothing to compare, so these two lines prove that the police really
    // came closer: at least six louder samples, ending above half of the full volume.
    EXPECT_GT(louder, 5);
    EXPECT_GT(lastVolume, 0.5f * Cues().sirenVolume);
}

TEST_F(RunSoundsTest, WithEffectsOffTheSirenStaysSilent) {
    Framework::PlayerDataStore::Of(*scene).SetInt("SFX", 0);
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    // The police must be chasing and near before the check, since a siren that is silent because
    // of distance would prove nothing about the setting.
    ASSERT_TRUE(FramesUntil([&] { return game->Police().IsChasing() && PoliceGap() < 10.0f; }, 900));
    EXPECT_FALSE(Siren().isPlaying());
}

TEST_F(RunSoundsTest, ALaneChangeWhooshesOnceAndARestartDoesNot) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(10);
    // Copied after ten frames of driving, so sounds from the start of the run are not counted.
    long long before = Effects().oneShotCount();
    SwipeLeft();
    Frames(40);
    EXPECT_EQ(Count(OneShotsSince(before), "lane_whoosh"), 1);
    before = Effects().oneShotCount();
    SwipeRight();
    SwipeRight();  // at the rightmost lane: no change, no whoosh
    Frames(40);
    EXPECT_EQ(Count(OneShotsSince(before), "lane_whoosh"), 1);
}

TEST_F(RunSoundsTest, EveryShiftUpSoundsAndTheEngineGrowsWithTheSteps) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    Engine::AudioSource& shift = *Cues().shift;
    Engine::AudioSource& rumble = *Cues().rumble;
    const long long before = shift.playCount();
    // Plain copies, because the same sources are changed in place by the shift.
    const float firstVolume = game->parts.carEngineLoop->volume, firstRumble = rumble.volume;
    SwipeUp();
    Frames(2);
    EXPECT_EQ(shift.playCount(), before + 1);
    EXPECT_GT(game->parts.carEngineLoop->volume, firstVolume);
    EXPECT_GT(rumble.volume, firstRumble);
    EXPECT_NEAR(rumble.pitch, game->parts.carEngineLoop->pitch * 0.5f, 0.03f)
        << "an octave under the engine (a frame behind its tween)";
    SwipeDown();
    Frames(2);
    EXPECT_EQ(shift.playCount(), before + 1) << "a shift down is quiet";
}

TEST_F(RunSoundsTest, FastShiftsStillReachEveryStepsPitch) {
    game->numberOfStartingNPCGroups = 0;
    StartDriving();
    Frames(30);
    const float start = game->Lanes().StartingPitch();
    // The car starts on the first speed, so steps - 1 shifts reach the top. With five speeds, for
    // example, that is four pitch changes up, then two after the pair of downward shifts, and
    // three after the last shift up.
    const int steps = static_cast<int>(Config().straightMovementSpeeds.size());
    // Shifts two frames apart, far quicker than the pitch's tweens, to the top and halfway back.
    for (int i = 1; i < steps; ++i) SwipeUp();
    Frames(30);
    EXPECT_NEAR(game->parts.carEngineLoop->pitch,
                start + game->pitchChangeAmount * static_cast<float>(steps - 1), 1e-4f);
    SwipeDown();
    SwipeDown();
    Frames(30);
    EXPECT_NEAR(game->parts.carEngineLoop->pitch,
                start + game->pitchChangeAmount * static_cast<float>(steps - 3), 1e-4f);
    // A lone shift still dips before it climbs.
    SwipeUp();
    float lowest = game->parts.carEngineLoop->pitch;
    // The dip lies in the middle of the tween, so the pitch is sampled on every frame; the end
    // value alone would not show it.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        lowest = std::min(lowest, game->parts.carEngineLoop->pitch);
    }
    // The lowest sample must fall more than half a pitch change below the pitch held before the
    // shift.
    EXPECT_LT(lowest, start + game->pitchChangeAmount * static_cast<float>(steps - 3) -
                          0.5f * game->pitchChangeAmount);
    EXPECT_NEAR(game->parts.carEngineLoop->pitch,
                start + game->pitchChangeAmount * static_cast<float>(steps - 2), 1e-4f);
}

TEST_F(RunSoundsTest, TheFailWindowOpensWithItsSting) {
    game->numberOfStartingNPCGroups = 0;
    DriveAtTopSpeed();
    // Copied before the traffic is placed, so the sting falls after the mark whichever frame the
    // window opens on.
    const long long before = Effects().oneShotCount();
    PlaceTrafficAhead(15.0f);
    ASSERT_TRUE(FramesUntil([&] { return IsOpen(parts->fail); }, 600));
    EXPECT_EQ(Count(OneShotsSince(before), "fail_sting"), 1);
}

TEST_F(RunSoundsTest, EveryButtonClicksOnceAndTheDesignedClicksStayAlone) {
    struct Case {
        const char* button;
        const char* clip;
    };
    // From the main menu: each opens its window, whose back or close button returns.
    const Case cases[] = {{"CarsButton", "button_click_2"},     {"AvatarSelectBackButton", "button_click_2"},
                          {"SettingsButton", "button_click_1"}, {"SettingsBackButton", "button_click_1"},
                          {"GiftButton", "button_click_2"},     {"GiftCloseButton", "button_click_2"},
                          {"PlayButton", "button_click_2"}};
    for (const Case& c : cases) {
        Frames(90);  // windows finish their moves
        const long long before = Effects().oneShotCount();
        ASSERT_TRUE(scene->eventSystem().ClickButtonNamed(c.button)) << c.button;
        Frames(1);
        const std::vector<std::string> shots = OneShotsSince(before);
        // The first check wants the button's own clip; the second adds up both click clips, so a
        // general click on top of the designed one would make 2 and fail.
        EXPECT_EQ(Count(shots, c.clip), 1) << c.button;
        EXPECT_EQ(Count(shots, "button_click_1") + Count(shots, "button_click_2"), 1) << c.button;
    }
}
