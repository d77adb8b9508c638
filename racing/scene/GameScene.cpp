#include "scene/GameScene.h"

#include <set>

#include "actors/AvatarCollision.h"
#include "ads/AdNetworkModule.h"
#include "ads/AdSettings.h"
#include "ads/AdvertisementModule.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "config/RacingGameConfig.h"
#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "game/ActiveGameConfig.h"
#include "hud/BestScoreLabel.h"
#include "hud/CoreGameScreen.h"
#include "online/BackendController.h"
#include "online/BackendSettings.h"
#include "online/LeaderboardScreen.h"
#include "playerdata/PlayerDataModule.h"
#include "render/CameraBlend.h"
#include "run/RacingCoreGame.h"
#include "run/RunSounds.h"
#include "scene/ScreensOnline.h"
#include "scene/ScreensShop.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "session/CoreGame.h"
#include "session/GameStartUp.h"
#include "sound/SoundModule.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/AvatarSelectScreen.h"
#include "windows/MainMenu.h"
#include "windows/QuitPopup.h"
#include "windows/SessionScreens.h"
#include "windows/SettingsControls.h"
#include "windows/SupportScreen.h"
#include "windows/SwitchButton.h"

namespace Racing {

namespace {

// The optional elements the configuration may name for the main menu.
void BuildMenuTemplates(Engine::Scene& scene, TemplateRegistry& templates) {
    Engine::SceneObject& banner = scene.CreateTemplate("SpecialMenuBanner");
    banner.AddComponent<Engine::RectTransform>().sizeDelta = {440.0f, 90.0f};
    banner.AddComponent<Engine::Image>().color = Palette::Panel;
    MakeLabel(banner, "Text", "Outrun the police!", {0.0f, 0.0f}, {420.0f, 80.0f}, 32.0f, Palette::Accent);
    templates.Add("SpecialMenuBanner", banner);

    Engine::SceneObject& icon = scene.CreateTemplate("SpecialAvatarIcon");
    icon.AddComponent<Engine::RectTransform>().sizeDelta = {56.0f, 56.0f};
    icon.AddComponent<Engine::Image>().color = Palette::Accent;
    templates.Add("SpecialAvatarIcon", icon);
}

// The sound module with its effect and music sources; the looping sources of the run follow
// the pause state and the sound-effect switch.
Framework::SoundModule& BuildSound(Engine::Scene& scene, GameData& data, Engine::SceneObject& run) {
    Engine::SceneObject& object = scene.CreateObject("SoundModule");
    auto& sound = object.AddComponent<Framework::SoundModule>();
    sound.soundClips = &data.soundClips();
    sound.audioSourceForSounds =
        scene.CreateObject("SoundEffects", &object).AddComponent<Engine::AudioSource>();
    auto& music = scene.CreateObject("Music", &object).AddComponent<Engine::AudioSource>();
    music.clip =
        data.soundClips().soundClipSources[static_cast<std::size_t>(Framework::SoundNames::Music)].value;
    music.loop = true;
    music.group = Engine::AudioGroup::Music;
    music.volume = 0.8f;  // level with the engine; the limiter keeps the stack of effects in
    sound.audioSourceForMusic = music;
    std::vector<Engine::AudioSource*> sources;
    run.GetComponentsInChildren(sources, true);
    for (Engine::AudioSource* source : sources)
        if (source->loop) sound.additionalAudioSources.emplace_back(source);
    return sound;
}

// Every button answers a press with a click. Those whose own action plays the designed click
// (settings, the settings window's back button and the sound switches) keep that one
// alone; the rest play the second click sound.
void AddClickSounds(std::vector<Engine::SceneObject*> roots, Framework::SoundModule& sound) {
    static const std::set<std::string> clickingAlready = {"SettingsButton", "SettingsBackButton"};
    std::vector<Engine::Button*> buttons;
    for (Engine::SceneObject* root : roots) {
        buttons.clear();
        root->GetComponentsInChildren(buttons, true);
        for (Engine::Button* button : buttons) {
            if (clickingAlready.count(button->object().name()) > 0) continue;
            if (button->object().GetComponent<Framework::SwitchButton>()) continue;
            button->onClick.AddListener([ref = Engine::Ref<Framework::SoundModule>(sound)] {
                if (ref) ref->PlaySoundClip(Framework::SoundNames::ButtonClick2);
            });
        }
    }
}

// Every shop button under `roots` (the entry template included) asks `ads` for its rewarded ad.
void WireShopItems(const std::vector<Engine::SceneObject*>& roots, Framework::AdvertisementModule& ads) {
    std::vector<Framework::ShopItem*> items;
    for (Engine::SceneObject* root : roots) {
        items.clear();
        root->GetComponentsInChildren(items, true);
        for (Framework::ShopItem* item : items) item->ads = ads;
    }
}

// The run's events: the display shows the score and the coins; a failure fades the fail screen
// in; a failure or a pause stops the looping sounds and a resume restarts them; a restart from
// the fail screen may show an interstitial first.
void BindRunEvents(Framework::CoreGame& run, Racing::CoreGameScreen& hud, Framework::FailScreen& fail,
                   Framework::SoundModule& sound, Framework::AdvertisementModule& ads) {
    run.OnScoreChanged.Bind(hud, &Racing::CoreGameScreen::UpdateScoreText);
    run.OnCoinsChanged.Bind(hud, &Racing::CoreGameScreen::UpdateCoinCountText);
    run.OnRunFailed.AddListener([window = Engine::Ref<Framework::FailScreen>(fail)] {
        if (window) window->SetFade(true);
    });
    const Engine::Ref<Framework::SoundModule> soundRef(sound);
    auto loopsStop = [soundRef] {
        if (soundRef) soundRef->SetAdditionalAudioSources(true);
    };
    run.OnRunFailed.AddListener(loopsStop);
    run.OnRunPaused.AddListener(loopsStop);
    run.OnRunResumed.AddListener([soundRef] {
        if (soundRef) soundRef->SetAdditionalAudioSources(false);
    });
    run.OnRunRestarting.Bind(ads, &Framework::AdvertisementModule::ShowInterstitial);
}

// The modules: the debug panel acts on the player data and the ads and hears the console; the
// ads follow the run and the configuration's cadence; the player data seeds the configuration's
// cars; the sound reads the switches through the player data.
void WireModules(GameSceneParts& parts, Framework::CoreGame& run, Framework::ActiveGameConfig& activeConfig) {
    parts.debug->playerData = *parts.playerData;
    parts.debug->ads = *parts.ads;
    parts.debug->ListenToConsole();
    parts.ads->run = run;
    parts.ads->activeConfig = activeConfig;
    parts.playerData->activeConfig = activeConfig;
    parts.sound->playerData = *parts.playerData;
}

// The run: its windows, the configuration and the chosen car; the racing run also its sound and
// the in-game log; its display and its events.
void WireRun(GameSceneParts& parts, Racing::RacingCoreGame& run, Framework::ActiveGameConfig& activeConfig) {
    run.activeConfig = activeConfig;
    run.playerData = *parts.playerData;
    run.failScreen = *parts.fail;
    run.pauseScreen = *parts.pause;
    run.parts.sound = *parts.sound;
    run.parts.debugLog = *parts.debug;
    // The car's contacts and the run's cues play their own sounds.
    if (Racing::AvatarCollision* car = run.parts.avatarCollision.Get()) car->sound = *parts.sound;
    if (Racing::RunSounds* cues = parts.racing.runSounds) cues->sound = *parts.sound;
    parts.racing.hud->run = run;
    BindRunEvents(run, *parts.racing.hud, *parts.fail, *parts.sound, *parts.ads);
}

// The windows: every one plays with the configuration's timings; each is handed where its buttons
// lead and what they act on.
void WireWindows(GameSceneParts& parts, Framework::CoreGame& run, Framework::ActiveGameConfig& activeConfig) {
    for (Framework::AnimatedWindow* window : parts.windows) window->activeConfig = activeConfig;
    Framework::MainMenu& menu = *parts.mainMenu;
    menu.run = run;
    menu.leaderboardScreen = *parts.leaderboard;
    menu.giftScreen = *parts.gift;
    menu.supportScreen = *parts.support;
    menu.settingsScreen = *parts.settings;
    menu.sound = *parts.sound;
    menu.ads = *parts.ads;
    menu.playerData = *parts.playerData;
    parts.avatarSelect->playerData = *parts.playerData;
    parts.avatarSelect->sound = *parts.sound;
    parts.avatarSelect->mainMenu = menu;
    parts.fail->run = run;
    parts.fail->sound = *parts.sound;
    parts.fail->ads = *parts.ads;
    parts.fail->mainMenu = menu;
    parts.pause->run = run;
    parts.pause->mainMenu = menu;
    parts.settings->sound = *parts.sound;
    parts.settings->mainMenu = menu;
    parts.settings->controlsScreen = *parts.controls;
    parts.controls->settingsScreen = *parts.settings;
    parts.gift->mainMenu = menu;
    parts.support->mainMenu = menu;
    parts.leaderboard->enterNamePopup = *parts.enterName;
    parts.leaderboard->mainMenu = menu;
    parts.enterName->leaderboardScreen = *parts.leaderboard;
    WireShopItems({&parts.avatarSelect->object(), parts.avatarSelect->avatarShopTemplate.Get()}, *parts.ads);
}

}  // namespace

GameSceneParts BuildGameScene(Engine::Scene& scene, GameData& data, TemplateRegistry& templates,
                              const std::string& backendUrl, const DebugCanvasTools& debugTools) {
    GameSceneParts parts;
    Engine::SceneObject& startUpObject = scene.CreateObject("GameController");
    startUpObject.SetTag("GameController");
    Framework::GameStartUp& startUp = startUpObject.AddComponent<Framework::GameStartUp>();
    Framework::ActiveGameConfig& activeConfig = startUpObject.AddComponent<Framework::ActiveGameConfig>();
    parts.startUp = &startUp;
    parts.activeConfig = &activeConfig;

    // Canvases: the display at the bottom, the menus above it, popups above those and the debug
    // panel on top. The debug canvas is no window root: its panel is shown by its own button.
    // The display spans the whole window however wide (its corners are the screen's corners); the
    // menus keep their portrait column.
    Engine::Canvas& hudCanvasComponent = MakeCanvas(scene, "HudCanvas", 0);
    hudCanvasComponent.maxAspect = 0.0f;
    Engine::SceneObject& hudCanvas = hudCanvasComponent.object();
    Engine::SceneObject& menuCanvas = MakeCanvas(scene, "MenuCanvas", 10).object();
    Engine::SceneObject& popupCanvas = MakeCanvas(scene, "PopupCanvas", 20).object();
    Engine::SceneObject& debugCanvas = MakeCanvas(scene, "DebugCanvas", 100).object();
    parts.canvasRoots = {&hudCanvas, &menuCanvas, &popupCanvas};

    parts.racing = BuildRacingScene(scene, hudCanvas, templates);
    BuildMenuTemplates(scene, templates);
    data.LoadSceneData();
    Racing::RacingCoreGame& racingRun = *parts.racing.coreGame;
    Framework::CoreGame& run = racingRun;
    data.BindRun(&run);

    Engine::SceneObject& adsObject = scene.CreateObject("AdvertisementModule");
    parts.ads = &adsObject.AddComponent<Framework::AdvertisementModule>();
    adsObject.AddComponent<Framework::AdNetworkModule>();
    parts.playerData = &scene.CreateObject("PlayerDataModule").AddComponent<Framework::PlayerDataModule>();
    parts.playerData->playerData = &data.playerData();
    parts.sound = &BuildSound(scene, data, parts.racing.coreGame->object());
    {
        // The music of the screens and of a run, stepping back under the siren and at a crash.
        auto& music = scene.CreateObject("RunMusic").AddComponent<Racing::RunMusic>();
        music.coreGame = *parts.racing.coreGame;
        music.runSounds = *parts.racing.runSounds;
        music.music = parts.sound->audioSourceForMusic;
        music.hud = parts.racing.hud->object();
        music.runClip = Engine::AudioClip::Make("music_run", 12.8f);
    }
    parts.debug = &BuildDebugPanel(debugCanvas);

    const MainMenuParts menu = BuildMainMenu(menuCanvas);
    if (menu.bestScore) menu.bestScore->playerData = *parts.playerData;
    auto& pause = BuildPauseScreen(menuCanvas);
    auto& fail = BuildFailScreen(menuCanvas);
    // The chase view stays while the fail window shows the crashed run.
    if (parts.racing.cameraBlend) parts.racing.cameraBlend->raceViews.emplace_back(fail);
    fail.secondChancereward = dynamic_cast<Framework::SecondChanceReward*>(&data.secondChanceReward());
    auto& settings = BuildSettingsScreen(menuCanvas, *parts.playerData, *parts.sound);
    auto& controls = BuildControlsScreen(menuCanvas);
    auto& gift = BuildGiftScreen(menuCanvas);
    auto& support = BuildSupportWindow(menuCanvas, data.assets());
    auto& leaderboard = BuildLeaderboardWindow(menuCanvas);
    auto& avatarSelect = BuildAvatarSelectWindow(menuCanvas, &data.coinReward());
    auto& enterName = BuildEnterNameWindow(popupCanvas);
    auto& quit = BuildQuitPopup(popupCanvas);
    AddQuitControls(*menu.menu, quit);
    menu.carsButton->onClick.AddListener(
        [menuRef = Engine::Ref<Framework::MainMenu>(menu.menu),
         shopRef = Engine::Ref<Framework::AvatarSelectScreen>(avatarSelect)] {
            if (menuRef) menuRef->CloseTowards(shopRef.Get());
        });

    parts.mainMenu = menu.menu;
    parts.pause = &pause;
    parts.fail = &fail;
    parts.settings = &settings;
    parts.controls = &controls;
    parts.gift = &gift;
    parts.support = &support;
    parts.leaderboard = &leaderboard;
    parts.avatarSelect = &avatarSelect;
    parts.enterName = &enterName;
    parts.quit = &quit;
    parts.windows = {parts.mainMenu, parts.racing.hud, &pause,       &fail,         &settings,  &controls,
                     &gift,          &support,         &leaderboard, &avatarSelect, &enterName, &quit};
    WireModules(parts, run, activeConfig);
    WireRun(parts, racingRun, activeConfig);
    WireWindows(parts, run, activeConfig);
    startUp.activeConfig = activeConfig;
    startUp.run = run;
    startUp.sound = *parts.sound;
    startUp.playerData = *parts.playerData;
    startUp.mainMenu = *parts.mainMenu;
    for (Engine::SceneObject* root : parts.canvasRoots) startUp.canvasRoots.emplace_back(root);
    // Start-up's configuration: the framework's part becomes the active one, the racing part goes
    // to the run.
    startUp.loadGameConfig =
        [&data, racing = Engine::Ref<Racing::RacingCoreGame>(racingRun)](const std::string& path) {
            Racing::GameConfigAsset& asset = data.Config(path);
            if (racing) racing->UseConfig(asset.racing);
            return &asset.framework;
        };

    BindSessionScreens(pause, fail, settings, gift);
    BuildAdvertising(scene, *parts.ads, Framework::AdSettings::Load(data.assets()), 90);
    parts.backend =
        &BuildBackend(scene, run, leaderboard, Framework::BackendSettings::Load(data.assets(), backendUrl));
    fail.backend = *parts.backend;
    if (debugTools) debugTools(debugCanvas, activeConfig, &racingRun, data);

    std::vector<Engine::SceneObject*> clickRoots(parts.canvasRoots.begin(), parts.canvasRoots.end());
    if (Engine::SceneObject* entry = avatarSelect.avatarShopTemplate.Get()) clickRoots.push_back(entry);
    AddClickSounds(clickRoots, *parts.sound);

    return parts;
}

}  // namespace Racing
