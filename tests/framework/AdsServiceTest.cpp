/*
 * Drives two ad services frame by frame in an engine scene and checks which answers a listener
 * hears, and in which frame. A Recorder sits on the same scene object as the service and writes
 * each callback down as a frame number and a short text. Requests return at once and their answers
 * come in a later frame, so a test asks, ticks the scene and then reads the list. The timed
 * service needs Initialize, Load and Show in that order, with time for each delay; the scripted
 * one answers in the next frame from its flags. The last test reads ad settings from JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "ads/ScriptedAdService.h"
#include "ads/TestModeAdService.h"
#include "assets/AssetDocument.h"
#include "assets/AssetFolder.h"
#include "core/Scene.h"
#include "log/Console.h"

using namespace Framework;

namespace {

// Writes down every answer of the service, with the frame it arrived in.
class Recorder : public Engine::ComponentOf<Recorder>,
                 public AdInitializationListener,
                 public AdLoadListener,
                 public AdShowListener {
public:
    // In order of arrival, so an index tells which answer came first. Tests clear it between
    // phases to count from zero again.
    std::vector<std::string> heard;

    // The frame number is read when the callback runs, not when the request was made: a request
    // made before the first frame and answered in frame 1 is noted with a 1.
    void Note(std::string text) {
        heard.push_back(std::to_string(scene().time().frameCount) + " " + std::move(text));
    }
    void OnInitializationComplete() override { Note("initialised"); }
    // Unlike the load and show failures below, this one keeps the message, so its expected text is
    // longer than error code alone.
    void OnInitializationFailed(AdInitializationError e, const std::string& m) override {
        Note(std::string("initialisation failed ") + ToText(e) + " " + m);
    }
    void OnAdLoaded(const std::string& id) override { Note("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, AdLoadError e, const std::string&) override {
        Note("load failed " + id + " " + ToText(e));
    }
    void OnShowFailure(const std::string& id, AdShowError e, const std::string&) override {
        Note("show failed " + id + " " + ToText(e));
    }
    void OnShowStart(const std::string& id) override { Note("started " + id); }
    void OnShowClick(const std::string& id) override { Note("clicked " + id); }
    void OnShowComplete(const std::string& id, AdShowCompletionState s) override {
        Note("finished " + id + " " + ToText(s));
    }
};

// At 0.1 s a frame, the delays from SetUp come to 5, 3 and 10 frames.
constexpr float kFrame = 0.1f;

// Members are built in the order of declaration: the scene has to stay first, because the
// references after it are bound to objects it creates.
struct AdsServiceTest : ::testing::Test {
    Engine::Scene scene;
    Engine::SceneObject& ads = scene.CreateObject("Ads");
    TestModeAdService& service = ads.AddComponent<TestModeAdService>();
    Recorder& recorder = ads.AddComponent<Recorder>();

    void SetUp() override {
        service.initializationSeconds = 0.5f;
        service.loadSeconds = 0.3f;
        service.adSeconds = 1.0f;
        scene.Begin();
    }
    // Leaves the unit ready to be shown and the list empty. Both runs outlast their delays, 0.6 s
    // against 0.5 and 0.5 s against 0.3, which leaves room for answers heard a frame after they
    // are due. It returns void because ASSERT_TRUE needs that.
    void Ready(const std::string& unit) {
        service.Initialize("1000001", true, true, recorder);
        scene.RunSeconds(0.6f, kFrame);
        service.Load(unit, recorder);
        scene.RunSeconds(0.5f, kFrame);
        ASSERT_TRUE(service.IsLoaded(unit));
        recorder.heard.clear();
    }
};

}  // namespace

TEST_F(AdsServiceTest, InitialisingAndLoadingCompleteAfterTheirDelays) {
    service.Load("Rewarded_Android", recorder);  // before initialisation: refused
    service.Initialize("1000001", true, true, recorder);
    scene.RunFrames(4, kFrame);  // t = 0.4
    // The refusal comes in the first frame without waiting for the load delay, and at 0.4 s the
    // initialisation is still pending.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"1 load failed Rewarded_Android NotInitialized"}));
    scene.RunFrames(2, kFrame);  // due at 0.5, heard the frame after
    EXPECT_TRUE(service.IsInitialized());
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_EQ(recorder.heard[1], "6 initialised");

    // The same load is accepted now. After 2 frames 0.2 of its 0.3 s have passed, after 5 frames
    // 0.5 s.
    service.Load("Rewarded_Android", recorder);
    scene.RunFrames(2, kFrame);
    EXPECT_FALSE(service.IsLoaded("Rewarded_Android"));
    scene.RunFrames(3, kFrame);
    EXPECT_TRUE(service.IsLoaded("Rewarded_Android"));
    // Cuts off the frame number, so the check holds the text without fixing the frame.
    EXPECT_EQ(recorder.heard.back().substr(recorder.heard.back().find(' ') + 1), "loaded Rewarded_Android");
}

TEST_F(AdsServiceTest, AShownAdCoversTheScreenUntilClosedOrSkipped) {
    Ready("Rewarded_Android");
    service.Show("Rewarded_Android", recorder);
    EXPECT_TRUE(service.overlay().visible);
    EXPECT_EQ(service.overlay().caption, "test ad");
    EXPECT_FALSE(service.IsLoaded("Rewarded_Android"));  // used up by the show
    scene.Tick(kFrame);
    service.PressClose();  // not yet: the ad has not run its time
    EXPECT_TRUE(service.overlay().visible);
    // Together with the tick above the ad has now run 1.1 s, past its 1.0 s.
    scene.RunSeconds(1.0f, kFrame);
    EXPECT_TRUE(service.overlay().closeAvailable);
    service.PressClose();
    EXPECT_FALSE(service.overlay().visible);
    // The overlay is gone at once, but the finished answer needs another frame. The early press
    // left no entry, hence two.
    scene.Tick(kFrame);
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_NE(recorder.heard[0].find("started Rewarded_Android"), std::string::npos);
    EXPECT_NE(recorder.heard[1].find("finished Rewarded_Android Completed"), std::string::npos);

    Ready("Interstitial_Android");
    service.Show("Interstitial_Android", recorder);
    scene.Tick(kFrame);
    service.PressAd();
    service.PressSkip();  // skipping needs no wait
    scene.Tick(kFrame);
    ASSERT_EQ(recorder.heard.size(), 3u);
    EXPECT_NE(recorder.heard[1].find("clicked Interstitial_Android"), std::string::npos);
    EXPECT_NE(recorder.heard[2].find("finished Interstitial_Android Skipped"), std::string::npos);
}

TEST_F(AdsServiceTest, ShowingWhatIsNotLoadedOrWhileShowingFails) {
    Ready("Rewarded_Android");
    service.Show("Interstitial_Android", recorder);
    // The first of these two calls uses the unit up, so the second finds it both unloaded and on
    // screen. AlreadyShowing is what gets reported, so that check comes before NotReady.
    service.Show("Rewarded_Android", recorder);
    service.Show("Rewarded_Android", recorder);
    scene.Tick(kFrame);
    ASSERT_EQ(recorder.heard.size(), 3u);
    EXPECT_NE(recorder.heard[0].find("show failed Interstitial_Android NotReady"), std::string::npos);
    EXPECT_NE(recorder.heard[1].find("started Rewarded_Android"), std::string::npos);
    EXPECT_NE(recorder.heard[2].find("show failed Rewarded_Android AlreadyShowing"), std::string::npos);

    service.closeByItself = true;  // headless runs
    // 1.3 s with the tick above, so the ad's 1.0 s have passed without a press.
    scene.RunSeconds(1.2f, kFrame);
    EXPECT_FALSE(service.overlay().visible);
    EXPECT_NE(recorder.heard.back().find("finished Rewarded_Android Completed"), std::string::npos);
}

TEST_F(AdsServiceTest, AnswersToADestroyedListenerAreDropped) {
    service.Initialize("1000001", true, true, recorder);
    scene.Destroy(recorder);
    scene.RunSeconds(1.0f, kFrame);  // must not reach the destroyed recorder
    EXPECT_TRUE(service.IsInitialized());
}

TEST(AdsService, AnswersAsScriptedInTheNextFrame) {
    Engine::Scene scene;
    Engine::SceneObject& ads = scene.CreateObject("Ads");
    ScriptedAdService& service = ads.AddComponent<ScriptedAdService>();
    Recorder& recorder = ads.AddComponent<Recorder>();
    scene.Begin();

    service.Initialize("g", true, false, recorder);
    service.Load("R", recorder);
    // One successful show gives two answers, started and finished, both in the next frame.
    service.Show("R", recorder);
    EXPECT_TRUE(recorder.heard.empty());
    scene.Tick(kFrame);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"1 initialised", "1 loaded R", "1 started R",
                                                        "1 finished R Completed"}));

    recorder.heard.clear();
    service.initializationFails = true;
    service.unitsFailingToLoad = {"R"};
    service.showEndsAs = AdShowCompletionState::Skipped;
    service.Initialize("g", true, false, recorder);
    service.Load("R", recorder);
    service.Load("I", recorder);
    // R starts although its load is scripted to fail: in this service a show does not depend on a
    // load.
    service.Show("R", recorder);
    // Set after the first show was requested but before the tick. That show still starts and ends,
    // so this flag counts at the time of the call.
    service.showFails = true;
    service.Show("R", recorder);
    scene.Tick(kFrame);
    const std::vector<std::string> expected = {
        "2 initialisation failed InternalError scripted initialisation failure",
        "2 load failed R NoFill",
        "2 loaded I",
        "2 started R",
        "2 finished R Skipped",
        "2 show failed R VideoPlayerError"};
    EXPECT_EQ(recorder.heard, expected);
    // Requests are recorded apart from answers: clearing the recorder left the first R here, and
    // the load that failed is listed too.
    EXPECT_EQ(service.loads, (std::vector<std::string>{"R", "R", "I"}));
    ASSERT_EQ(service.initializations.size(), 2u);
    EXPECT_EQ(service.initializations[0].gameId, "g");
    EXPECT_FALSE(service.initializations[0].enablePerPlacementMode);
}

TEST(AdsService, FieldsOfTheWrongKindKeepTheirDefaults) {
    // Keeps the expected complaints out of the test output while the capture still receives them.
    // It is switched back before the checks, so a failing check cannot leave it off.
    Engine::Console::SetStderrEnabled(false);
    Engine::ConsoleCapture log;
    const auto document = Engine::AssetDocument::Parse(
        R"({"androidGameId": "42", "testMode": "yes", "iOSRewardedAdUnitId": 7})", "Data/AdSettings.json");
    const AdSettings settings = AdSettings::Read(document.Root());
    Engine::Console::SetStderrEnabled(true);
    EXPECT_EQ(settings.androidGameId, "42");
    // Reading "yes" as true would pass this check as well; the log line checked below shows that
    // the field was rejected and the default kept.
    EXPECT_TRUE(settings.testMode);
    EXPECT_EQ(settings.iOSRewardedAdUnitId, AdSettings{}.iOSRewardedAdUnitId);
    // One line for each of the two fields of the wrong kind. Fields absent from the document add
    // none.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Texts()[1].find("Data/AdSettings.json: field \"testMode\""), std::string::npos)
        << log.Texts()[1];

    // The asset the game ships with reads cleanly.
    const AdSettings shipped = AdSettings::Load(Engine::AssetFolder());
    EXPECT_TRUE(shipped.testMode);
    EXPECT_FALSE(shipped.androidRewardedAdUnitId.empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}
