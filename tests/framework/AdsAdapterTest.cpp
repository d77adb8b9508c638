// The ad network adapter between the ad module and a scripted advertising service: its callback
// table, the interstitial cadence of the ad module on top of it, and the bypass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdNetworkModule.h"
#include "ads/AdReward.h"
#include "ads/AdSettings.h"
#include "ads/AdvertisementModule.h"
#include "ads/ScriptedAdService.h"
#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "log/Console.h"
#include "playerdata/PlayerDataStore.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "support/GameTestSupport.h"

using namespace Framework;

namespace {

// Counts grants instead of setting a flag, so a reward paid twice shows up as 2. The store is
// ignored.
class CountingReward : public AdReward {
public:
    int granted = 0;
    void RewardThePlayer(const Framework::PlayerDataStore& /*store*/) override { ++granted; }
};

// Holds everything one ad scenario needs. The pointers are null until Build() has run, so Panel()
// and PanelHas() may only be used after it.
struct AdsRig {
    // Declared before the scene it is attached to, so it is destroyed after the scene.
    GameTest::MemoryPlayerStore store;
    Engine::Scene scene;
    // Build() hands over the address of this object, so a test can still change a setting after
    // the scene has started, as the cadence test does.
    Framework::GameConfig config;
    Engine::ConsoleCapture console;
    ActiveGameConfig* activeConfig = nullptr;
    DebugModule* debug = nullptr;
    CoreGame* run = nullptr;
    AdvertisementModule* module = nullptr;
    AdNetworkModule* adapter = nullptr;
    ScriptedAdService* service = nullptr;
    CountingReward reward;

    // The stderr switch is static and outlives the rig, so the destructor turns it on again,
    // whatever its state was before. The capture still receives the lines in between.
    AdsRig() {
        store.Attach(scene);
        Engine::Console::SetStderrEnabled(false);
    }
    ~AdsRig() { Engine::Console::SetStderrEnabled(true); }

    // The scene as start-up leaves it: the ad object with module, adapter and service, wired to
    // the run controller and the configuration in force, and the debug module hearing the console.
    void Build(Engine::PlatformKind platform = Engine::PlatformKind::Desktop,
               const std::function<void(ScriptedAdService&)>& script = {}) {
        // scene.Begin() already sends the initialisation request. The platform, the settings and
        // the script must all be in place before it.
        scene.services().platform = platform;
        activeConfig = &scene.CreateObject("GameController").AddComponent<ActiveGameConfig>();
        activeConfig->Change(&config);
        debug = &scene.CreateObject("Debug").AddComponent<DebugModule>();
        // Listening starts before the scene does, so the panel also holds the lines of the first
        // frame.
        debug->ListenToConsole();
        run = &scene.CreateObject("Run").AddComponent<CoreGame>();
        Engine::SceneObject& ads = scene.CreateObject("AdvertisementModule");
        module = &ads.AddComponent<AdvertisementModule>();
        adapter = &ads.AddComponent<AdNetworkModule>();
        service = &ads.AddComponent<ScriptedAdService>();
        adapter->ApplySettings(AdSettings{});
        // Runs once the service exists but before it is asked to initialise; this is the only
        // moment at which a test can make the initialisation itself fail.
        if (script) script(*service);
        module->run = *run;
        module->activeConfig = *activeConfig;
        run->activeConfig = *activeConfig;
        // As the game's scene binds it: a restart from the fail screen may show an interstitial.
        run->OnRunRestarting.Bind(*module, &AdvertisementModule::ShowInterstitial);
        scene.Begin();
    }
    // Two frames cover a normal start: the first answers the initialisation and requests the
    // loads, the second answers the loads.
    void Frames(int n = 2) { scene.RunFrames(n, 0.02f); }

    // Copies the panel's lines as strings, so a test can compare the complete list and thereby
    // also prove that no other line was written.
    std::vector<std::string> Panel() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < debug->PanelLog().LineCount(); ++i)
            lines.emplace_back(debug->PanelLog().Line(i));
        return lines;
    }
    // Compares whole lines; a part of a line does not count as a match.
    bool PanelHas(const std::string& line) const {
        for (const std::string& l : Panel())
            if (l == line) return true;
        return false;
    }
    int Count(const std::vector<std::string>& list, const std::string& item) const {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
};

// Lets a TEST_F use the rig's members by their plain names. The table tests use TEST and make
// their own AdsRig, because each row needs a fresh scene.
class AdsAdapterTest : public ::testing::Test, public AdsRig {};

}  // namespace

TEST(AdsAdapter, ThePlatformChoosesTheGameAndUnitIdentifiers) {
    struct Case {
        Engine::PlatformKind platform;
        const char* gameId;
        const char* rewarded;
        const char* interstitial;
    };
    // Desktop has no identifiers of its own and uses the Android ones.
    for (const Case c :
         {Case{Engine::PlatformKind::Desktop, "1000001", "Rewarded_Android", "Interstitial_Android"},
          Case{Engine::PlatformKind::Android, "1000001", "Rewarded_Android", "Interstitial_Android"},
          Case{Engine::PlatformKind::IPhone, "1000002", "Rewarded_iOS", "Interstitial_iOS"}}) {
        AdsRig fixture;
        fixture.Build(c.platform);
        // No frame has run yet, so the request must come from Begin(). ASSERT stops the test here
        // if the list is empty, before the lines below index into it.
        ASSERT_EQ(fixture.service->initializations.size(), 1u);
        EXPECT_EQ(fixture.service->initializations[0].gameId, c.gameId);
        EXPECT_TRUE(fixture.service->initializations[0].testMode);
        EXPECT_TRUE(fixture.service->initializations[0].enablePerPlacementMode);
        fixture.Frames();
        // The order matters too: the rewarded unit is requested before the interstitial one.
        EXPECT_EQ(fixture.service->loads, (std::vector<std::string>{c.rewarded, c.interstitial}));
    }
}

TEST_F(AdsAdapterTest, InitialisationLoadsBothUnitsAndOnlyTheRewardedMakesTheModuleReady) {
    Build();
    scene.Tick(0.02f);  // initialisation answered: both loads requested
    EXPECT_TRUE(console.Contains("Advertising initialization complete."));
    const std::vector<std::string> afterInitialisation = {"Advertising initialization complete.",
                                                          "Loading Ad: Rewarded_Android",
                                                          "Loading Ad: Interstitial_Android"};
    EXPECT_EQ(Panel(), afterInitialisation);
    EXPECT_EQ(console.Count("Loading Ad: Rewarded_Android"), 1);  // the loading lines also reach the console
    // rfind with position 0 tests for a prefix. Each loading line that reaches the console is
    // expected at error level.
    for (const Engine::LogLine& line : console.Lines())
        if (line.text.rfind("Loading Ad:", 0) == 0) {
            EXPECT_EQ(line.level, Engine::LogLevel::Error);
        }
    // The load has been requested but not answered, and a request alone must not count as ready.
    // The next frame brings the answer.
    EXPECT_FALSE(module->isRewardedAdReady());
    scene.Tick(0.02f);
    EXPECT_TRUE(PanelHas("Ad Loaded: Rewarded_Android"));
    EXPECT_TRUE(PanelHas("Ad Loaded: Interstitial_Android"));
    EXPECT_TRUE(module->isRewardedAdReady());
}

TEST_F(AdsAdapterTest, AnInterstitialLoadLeavesTheReadinessAlone) {
    Build();
    // Set after Build() but still in time, since the loads only go out in the first frame. With
    // the rewarded load failing, the interstitial is the only one to complete, so readiness could
    // only come from the wrong unit.
    service->unitsFailingToLoad = {"Rewarded_Android"};
    Frames();
    EXPECT_TRUE(PanelHas("Ad Loaded: Interstitial_Android"));
    EXPECT_TRUE(PanelHas("Error loading Ad Unit Rewarded_Android: NoFill - scripted load failure"));
    EXPECT_FALSE(module->isRewardedAdReady());
    // These are the two loads of the start; a retry would be a third.
    EXPECT_EQ(service->loads.size(), 2u);  // no retry
}

TEST_F(AdsAdapterTest, AnInitialisationFailureIsLoggedAndNothingIsLoaded) {
    // The failure is passed as a script because the request leaves during Build(); setting it
    // afterwards would be too late.
    Build(Engine::PlatformKind::Desktop, [](ScriptedAdService& s) { s.initializationFails = true; });
    // One frame more than a normal start takes, so a load that was wrongly requested would have
    // had time to appear.
    Frames(3);
    const std::string line =
        "Advertising initialization failed: InternalError - scripted initialisation failure";
    EXPECT_TRUE(console.Contains(line));
    EXPECT_EQ(Panel(), (std::vector<std::string>{line}));
    EXPECT_TRUE(service->loads.empty());
}

// Separates two decisions taken when a show ends: only a rewarded ad watched to the end pays,
// while the unit shown is loaded again in every row.
TEST(AdsAdapter, ShowFinishedGrantsOnlyACompletedRewardedViewAndReloadsEveryUnitShown) {
    struct Case {
        const char* what;
        bool rewarded;
        AdShowCompletionState state;
        int granted;
        bool reloaded;
    };
    const std::vector<Case> cases = {
        {"rewarded completed", true, AdShowCompletionState::Completed, 1, true},
        // A rewarded ad not watched to its end is loaded again, so a later request can show one.
        {"rewarded skipped", true, AdShowCompletionState::Skipped, 0, true},
        {"rewarded unknown", true, AdShowCompletionState::Unknown, 0, true},
        {"interstitial completed", false, AdShowCompletionState::Completed, 0, true},
        // So is a skipped interstitial, or the session's later interstitials are never ready.
        {"interstitial skipped", false, AdShowCompletionState::Skipped, 0, true},
    };
    for (const Case& c : cases) {
        AdsRig f;
        f.Build();
        // The ads must be loaded before one can be shown.
        f.Frames();
        f.service->showEndsAs = c.state;
        const std::string unit = c.rewarded ? "Rewarded_Android" : "Interstitial_Android";
        if (c.rewarded) {
            f.module->ShowRewarded(f.reward);
        } else {
            // Goes straight to the adapter, so the play counter that the module checks has no say
            // in whether the ad appears.
            f.adapter->ShowInterstitialVideo();
        }
        // Checked before the next frame: the line is written by the request itself, not by the
        // answer.
        EXPECT_TRUE(f.PanelHas(c.rewarded ? "Showing Rewarded Ad" : "Showing Interstitial Ad")) << c.what;
        f.Frames();
        EXPECT_EQ(f.service->shows, (std::vector<std::string>{unit})) << c.what;
        EXPECT_EQ(f.reward.granted, c.granted) << c.what;
        EXPECT_EQ(f.PanelHas("Rewarded Ad Completed"), c.granted == 1) << c.what;
        // One load comes from the start and the second from the reload after the show.
        EXPECT_EQ(f.Count(f.service->loads, unit), c.reloaded ? 2 : 1) << c.what;
    }
}

TEST_F(AdsAdapterTest, AFailedShowGrantsNothingAndLoadsTheRewardedUnitAgain) {
    Build();
    Frames();
    ASSERT_TRUE(module->isRewardedAdReady());
    // Set after the loads have completed, so only the show fails.
    service->showFails = true;
    module->ShowRewarded(reward);
    // Readiness drops at the request, before the outcome is known.
    EXPECT_FALSE(module->isRewardedAdReady()) << "the loaded ad went to the show";
    Frames();
    EXPECT_TRUE(PanelHas("Error showing Ad Unit Rewarded_Android: VideoPlayerError - scripted show failure"));
    EXPECT_EQ(reward.granted, 0);
    // The load at the start plus the one after the failure. It has been requested by now, and the
    // frames below let it complete.
    EXPECT_EQ(Count(service->loads, "Rewarded_Android"), 2);
    Frames();
    EXPECT_TRUE(module->isRewardedAdReady()) << "the new load completed";
}

TEST_F(AdsAdapterTest, TheBypassGrantsAtOnceWithoutTheService) {
    Build();
    Frames();
    module->bypassRewardedAds = true;
    module->ShowRewarded(reward);
    // No frame has run since the request, so the reward was paid inside the call. The second check
    // after the frames rules out a late second payment.
    EXPECT_EQ(reward.granted, 1);
    EXPECT_TRUE(console.Contains("Rewarding in progress"));
    Frames();
    EXPECT_TRUE(service->shows.empty());
    EXPECT_EQ(reward.granted, 1);
}

TEST_F(AdsAdapterTest, OnlyTheLastRequestedRewardIsGranted) {
    Build();
    Frames();
    CountingReward first;
    service->showEndsAs = AdShowCompletionState::Skipped;
    // No frame runs between the two requests. The later reward must be paid once and the earlier
    // one not at all.
    module->ShowRewarded(first);
    service->showEndsAs = AdShowCompletionState::Completed;
    module->ShowRewarded(reward);
    Frames();
    EXPECT_EQ(first.granted, 0);
    EXPECT_EQ(reward.granted, 1);
}

// Each run start or restart takes 1 from the stored counter, and a check shows an ad only when the
// counter is below 0, then sets it to the number of plays between. With 2 plays between, 0 shows
// nothing, the next run makes it -1, and the check after that shows an ad and stores 2.
TEST(AdsAdapter, TheInterstitialCadence) {
    enum class Do { MenuOpens, RunStarts, Restart, ContinueWithAd };
    struct Step {
        // One action with the counter expected in the store afterwards, and whether this action
        // alone led to an interstitial.
        Do action;
        int counterAfter;
        bool interstitial;
    };
    struct Case {
        const char* what;
        int before;  // the counter's stored value; kAbsent for none
        int playsBetween;
        std::vector<Step> steps;
    };
    constexpr int kAbsent = PlayerDataStore::NotFound;
    const std::vector<Case> cases = {
        {"at 0 no ad; after the next run one, and the counter is reset",
         0,
         2,
         {{Do::MenuOpens, 0, false},
          {Do::RunStarts, -1, false},
          {Do::MenuOpens, 2, true},
          {Do::MenuOpens, 2, false}}},
        {"at -3 one ad, and the counter is reset without the surplus",
         -3,
         2,
         {{Do::MenuOpens, 2, true}, {Do::MenuOpens, 2, false}}},
        {"no stored counter: an ad at the first check", kAbsent, 2, {{Do::MenuOpens, 2, true}}},
        {"with 0 plays between, an ad after every run",
         0,
         0,
         {{Do::RunStarts, -1, false},
          {Do::MenuOpens, 0, true},
          {Do::RunStarts, -1, false},
          {Do::MenuOpens, 0, true}}},
        {"a restart checks after its subtraction",
         0,
         2,
         {{Do::RunStarts, -1, false}, {Do::Restart, 2, true}}},
        {"a continued run suppresses the checks until the restart has cleared the flag",
         0,
         2,
         {{Do::RunStarts, -1, false},
          {Do::ContinueWithAd, -1, false},
          {Do::MenuOpens, -1, false},
          {Do::Restart, -2, false},
          {Do::MenuOpens, 2, true}}},
    };
    for (const Case& c : cases) {
        AdsRig f;
        f.Build();
        f.Frames();
        f.config.gameplayCountBeforeInterstitial = c.playsBetween;
        // For kAbsent nothing is written, so the first check really meets a store without the key.
        if (c.before != kAbsent) f.store.data().SetInt("GamePlayCountToInterstitial", c.before);
        f.module->bypassRewardedAds = true;  // the continue's reward comes at once
        SecondChanceReward secondChance;
        // The reward acts on this run, so it has to be bound before the continue step pays it.
        secondChance.BindRun(f.run);
        int step = 0;
        for (const Step& s : c.steps) {
            // The list of shows grows over the whole row, so each step is judged by the
            // difference.
            const int shownBefore = f.Count(f.service->shows, "Interstitial_Android");
            switch (s.action) {
                case Do::MenuOpens:
                    f.module->ShowInterstitial();
                    break;
                case Do::RunStarts:
                    f.run->StartPlayingGame();
                    break;
                case Do::Restart:
                    // No ad call is needed here: the restart raises OnRunRestarting, which Build()
                    // bound to ShowInterstitial. The counter drops first, so 0 becomes -1 at the
                    // start, -2 at the restart, and then 2 with an ad.
                    f.run->PlayerRestartedGame();
                    break;
                case Do::ContinueWithAd:
                    // The run has to fail before it can be continued. In the last row the restart
                    // still lowers the counter to -2 without an ad, and only the check after it
                    // shows one.
                    f.run->PlayerFailed();
                    f.module->ShowRewarded(secondChance);
                    break;
            }
            // Gives a show time to end and its unit time to load again; the row with 0 plays
            // between needs that for its second ad.
            f.Frames();
            EXPECT_EQ(f.store.data().GetInt("GamePlayCountToInterstitial"), s.counterAfter)
                << c.what << ", step " << step;
            EXPECT_EQ(f.Count(f.service->shows, "Interstitial_Android") - shownBefore, s.interstitial ? 1 : 0)
                << c.what << ", step " << step;
            ++step;
        }
    }
}
