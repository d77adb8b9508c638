// Parts of the front end that run without a window: the window-size option, the mapping of SDL
// events to the engine's input, the input script, WAV reading and the particles computed from an
// effect's data.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "core/Scene.h"
#include "desktop/DesktopCli.h"
#include "desktop/InputMapper.h"
#include "desktop/InputScript.h"
#include "desktop/ScreenshotFolder.h"
#include "desktop/WavFile.h"
#include "desktop/WindowState.h"
#include "drawing/Fonts.h"
#include "drawing/ParticleSimulator.h"
#include "drawing/VectorIcons.h"
#include "hud/CoreGameScreen.h"
#include "input/Input.h"
#include "log/Console.h"
#include "online/LeaderboardScreen.h"
#include "render/ParticleEffect.h"
#include "run/RacingCoreGame.h"
#include "scene/Game.h"
#include "services/Services.h"
#include "store/MemoryStore.h"
#include "support/DesktopTestSupport.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UIGeometry.h"
#include "windows/SessionScreens.h"
#include "windows/SettingsControls.h"

TEST(FrontEndParts, RememberedWindowStatesAreReadBackOrIgnored) {
    const auto folder = DesktopTest::ScratchFolder("window-state");
    const auto file = folder / "window.txt";
    // An absent file is an ordinary first launch, so the read gives an empty optional and no
    // error.
    EXPECT_FALSE(Desktop::ReadWindowState(file));  // none yet
    // The negative position is part of the check: a window can lie partly beyond the edge of the
    // main monitor, and its sign has to survive the trip through the text file.
    const Desktop::WindowState state{120, -40, 800, 1000, true};
    ASSERT_TRUE(Desktop::WriteWindowState(file, state));
    EXPECT_EQ(Desktop::ReadWindowState(file), state);
    // A damaged or hand-edited file is ignored: the defaults apply.
    for (const char* text :
         {"", "10 10 800", "10 10 20 20 0", "0 0 800 600 7", "0 0 99999 600 0", "a b c d e"}) {
        // The unnamed stream truncates the old text and closes at the end of this statement, so
        // the read below sees the new text on disk. The six texts fail for different reasons:
        // nothing at all, too few values, a 20 by 20 window, a 7 where a flag belongs, a size of
        // 99999, and letters. Five well-formed numbers are therefore not enough; their ranges
        // count too.
        std::ofstream(file) << text;
        EXPECT_FALSE(Desktop::ReadWindowState(file)) << text;
    }
}

TEST(FrontEndParts, WindowSizes) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // The accepted sizes fix the rules: either case of the x will do, and 64 is accepted where 63
    // is refused. The refused ones show that the whole text must match, so "540x960x2" fails
    // although it begins with a good size.
    const Case cases[] = {{"540x960", true, 540, 960}, {"1920X1080", true, 1920, 1080},
                          {"64x64", true, 64, 64},     {"63x100", false, 0, 0},
                          {"540", false, 0, 0},        {"540x", false, 0, 0},
                          {"x960", false, 0, 0},       {"540x960x2", false, 0, 0},
                          {"-540x960", false, 0, 0},   {"99999x100", false, 0, 0}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(Desktop::ParseWindowSize(c.text, w, h), c.ok) << c.text;
        // The two outputs are compared after a success alone; what they hold after a refusal is
        // not part of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.width, c.height)) << c.text;
        }
    }
}

TEST(FrontEndParts, InputScriptParsesOrRejectsWithTheEntry) {
    Desktop::InputScript script;
    // Entries need not stand in frame order, and spaces around an entry are dropped, while the
    // space inside "Play Button" belongs to the name.
    EXPECT_TRUE(
        script.Parse(" 5:swipe left ; 2:key escape;3:tap 0.5 0.25; 9:click Play Button ; 4:shot a.png; "
                     "4:window focus-lost; 6:pad connect; 7:mark first"));
    // The highest frame named above is 9, yet the script counts as running until 17, so that an
    // action begun late has frames left to play out. A change to that tail shows up here.
    EXPECT_EQ(script.LastFrame(), 17);
    // Each of these fails in one respect: an unknown direction, action or window event, a frame
    // that is no number or is negative, or a missing argument.
    for (const char* bad : {"5:swipe sideways", "x:key up", "-1:key up", "4:tap 0.5", "4:click", "7",
                            "3:dance", "3:window shake", "3:shot", "3:pad", "3:mark"}) {
        // The capture still counts messages while stderr is switched off, so the expected
        // complaints are checked without cluttering the test's output. Stderr comes back on before
        // the assertions on the message.
        Engine::ConsoleCapture capture;
        Engine::Console::SetStderrEnabled(false);
        // The good first entry is there to show that parsing is all or nothing: the error must
        // quote the second entry without the space before it, and the script must end up empty,
        // keeping neither "1:key up" nor what an earlier Parse stored.
        EXPECT_FALSE(script.Parse(std::string("1:key up; ") + bad)) << bad;
        Engine::Console::SetStderrEnabled(true);
        EXPECT_EQ(
            capture.Count(std::string("desktop: input script entry '") + bad +
                          "' is not FRAME:click NAME, FRAME:tap X Y, FRAME:swipe DIRECTION, FRAME:key NAME, "
                          "FRAME:shot FILE, FRAME:pad ACTION, FRAME:mark NAME or FRAME:window "
                          "focus-lost|focus-gained|minimised|close"),
            1)
            << bad;
        EXPECT_TRUE(script.Empty());
    }
}

TEST(FrontEndParts, InputScriptFeedsPressesSwipesAndKeysFrameByFrame) {
    Desktop::InputScript script;
    ASSERT_TRUE(script.Parse("1:click Play; 3:swipe up; 10:key escape"));
    // The rectangle is left, bottom, right, top in window pixels, so its centre is ((100 + 300) /
    // 2, (200 + 260) / 2) = (200, 230), the point where the click is expected.
    auto finder = [](const std::string& name) -> std::optional<Engine::Vector4> {
        if (name == "Play") return Engine::Vector4(100, 200, 300, 260);
        return std::nullopt;
    };
    Engine::Input input;
    struct Seen {
        bool down, up, escapeDown, escapeUp;
        Engine::Vector2 position;
    };
    std::vector<Seen> frames;
    // The loop runs one frame past the last entry because a key pressed at frame 10 is let go at
    // frame 11. One record is pushed per frame from 0 on, so an index into `frames` is the frame
    // number.
    for (long long f = 0; f <= 11; ++f) {
        script.Feed(f, 500, 1000, input, finder);
        // The order inside a frame matters: Feed sets the presses and releases, they are read
        // here, and EndFrame then clears them. Reading after EndFrame would miss every one of
        // them.
        frames.push_back({input.GetPointerDown(), input.GetPointerUp(), input.GetKeyDown("escape"),
                          input.GetKeyUp("escape"), input.PointerPosition()});
        input.EndFrame();
    }
    // The click lands on the element's centre and lets go in the next frame.
    EXPECT_TRUE(frames[1].down);
    EXPECT_EQ(frames[1].position, Engine::Vector2(200, 230));
    EXPECT_TRUE(frames[2].up);
    // The swipe goes down at the screen's middle, moves up over three frames and lets go on the fourth.
    EXPECT_TRUE(frames[3].down);
    EXPECT_FALSE(frames[5].up);
    EXPECT_TRUE(frames[7].up);
    // y grows upwards in the engine's input, so an upward swipe ends with a larger y. The
    // unchanged x below keeps it from being taken for a sideways one.
    EXPECT_GT(frames[7].position.y, frames[3].position.y + 100.0f);
    EXPECT_EQ(frames[7].position.x, frames[3].position.x);
    EXPECT_TRUE(frames[10].escapeDown);
    EXPECT_TRUE(frames[11].escapeUp);
}

TEST(FrontEndParts, InputScriptSaysWhenAnElementIsNotShown) {
    Desktop::InputScript script;
    ASSERT_TRUE(script.Parse("0:click Missing"));
    Engine::Input input;
    Engine::ConsoleCapture capture;
    Engine::Console::SetStderrEnabled(false);
    // The finder reports that nothing is shown. The click is then dropped with a message naming
    // the element and the frame, and no press is made at some default place.
    script.Feed(0, 500, 1000, input, [](const std::string&) { return std::nullopt; });
    Engine::Console::SetStderrEnabled(true);
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_EQ(capture.Count("desktop: input script: no UI element named 'Missing' is shown at frame 0"), 1);
}

TEST(FrontEndParts, WavFilesOfEveryKindAreReadAndBadOnesNamed) {
    const auto folder = DesktopTest::ScratchFolder("wav");
    // Returns the path once the unnamed stream has been closed, so the whole file is on disk
    // before ReadWav opens it.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    // Spells a number out low byte first, as WAV files store it, whatever the byte order of the
    // machine. Negative samples work through two's complement: -1000 is 0xFC18 and becomes the
    // bytes 18 FC.
    auto le16 = [](int v) {
        return std::string{static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255)};
    };
    auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16((v >> 16) & 0xFFFF); };
    // Builds the smallest complete file: a 12-byte RIFF header, a 24-byte format chunk, then 8
    // bytes of data header and the samples. The RIFF size leaves out its own first 8 bytes, hence
    // 4 + 8 + 8 = 20 plus the two contents; with 4 bytes of samples it is 20 + 16 + 4 = 40, in a
    // file of 48 bytes.
    auto wav = [&](int format, int channels, int bits, const std::string& data) {
        const std::string fmt = le16(format) + le16(channels) + le32(8000) +
                                le32(8000 * channels * bits / 8) + le16(channels * bits / 8) + le16(bits);
        return "RIFF" + le32(static_cast<int>(20 + fmt.size() + data.size())) + "WAVEfmt " + le32(16) + fmt +
               "data" + le32(static_cast<int>(data.size())) + data;
    };
    Desktop::WavData out;
    std::string error;
    ASSERT_TRUE(Desktop::ReadWav(write("pcm.wav", wav(1, 1, 16, le16(1000) + le16(-1000))), out, error))
        << error;
    EXPECT_EQ(out.channels, 1);
    EXPECT_EQ(out.sampleRate, 8000);
    EXPECT_EQ(out.bytes.size(), 4u);
    // Format 3 is IEEE float. The 16 zero bytes are two stereo frames of 32-bit samples, since the
    // reader has to tell floats from integers by the format tag and not by the data.
    ASSERT_TRUE(Desktop::ReadWav(write("float.wav", wav(3, 2, 32, std::string(16, '\0'))), out, error))
        << error;
    EXPECT_TRUE(out.floatSamples);

    struct Bad {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // The cut file keeps 46 of its 48 bytes: the 44 bytes of headers are whole and promise 4 bytes
    // of samples, but 2 are left. The last one is a valid RIFF WAVE header with no chunks after
    // it, which is a different problem from not being a WAV file.
    const Bad bad[] = {{"text.wav", "hello", "not a RIFF WAVE file"},
                       {"adpcm.wav", wav(2, 1, 4, "xx"), "only 8- or 16-bit PCM"},
                       {"cut.wav", wav(1, 1, 16, "abcd").substr(0, 46), "runs past the end"},
                       {"nodata.wav", "RIFF" + le32(4) + "WAVE", "no sample data"}};
    for (const Bad& b : bad) {
        EXPECT_FALSE(Desktop::ReadWav(write(b.name, b.bytes), out, error)) << b.name;
        EXPECT_NE(error.find(b.problem), std::string::npos) << b.name << ": " << error;
    }
    EXPECT_FALSE(Desktop::ReadWav((folder / "absent.wav").string(), out, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(FrontEndParts, ParticlesFollowTheEffectsClockAndStopWithIt) {
    Engine::Scene scene;
    Engine::ParticleEffect& burst = scene.CreateObject("burst").AddComponent<Engine::ParticleEffect>();
    // With a rate of 0 the 30 burst particles are all this effect can show, and playOnEnable is
    // off in both effects so that scene.Begin() does not start them before the test does.
    burst.burstCount = 30;
    burst.rate = 0.0f;
    burst.lifetime = 0.5f;
    burst.playOnEnable = false;
    Engine::ParticleEffect& lines = scene.CreateObject("lines").AddComponent<Engine::ParticleEffect>();
    lines.kind = Engine::ParticleKind::SpeedLines;
    lines.looping = true;
    lines.rate = 100.0f;
    lines.lifetime = 0.2f;
    lines.playOnEnable = false;
    scene.Begin();
    Drawing::ParticleSimulator simulator;
    std::vector<Drawing::ParticleItem> out;
    // `out` is emptied first so that its size is the count for this effect alone. Emitting does
    // not move time on; the effect's clock advances with scene.Tick.
    auto count = [&](const Engine::ParticleEffect& effect) {
        out.clear();
        simulator.Emit(effect, 0.0f, out);
        return out.size();
    };
    EXPECT_EQ(count(burst), 0u);  // never played
    burst.Play();
    lines.Play();
    scene.Tick(0.1f);
    EXPECT_EQ(count(burst), 30u);
    EXPECT_NEAR(static_cast<double>(count(lines)), 10.0, 2.0);  // 0.1 s at 100 a second
    scene.Tick(0.3f);
    // At 0.4 s the effect has sent out 40 lines, but each lives 0.2 s, so 100 a second times 0.2 s
    // = 20 remain. The margin of 2 allows for lines born or ending right at the edge.
    EXPECT_NEAR(static_cast<double>(count(lines)), 20.0, 2.0);  // a lifetime's worth
    lines.Stop();
    scene.Tick(0.1f);
    // Stop ends the sending and not the lines already out: 0.1 s later those younger than 0.1 s at
    // the stop are still alive, and 0.3 s after that the oldest possible one is well past its 0.2
    // s.
    EXPECT_GT(count(lines), 0u);  // the last ones fade out
    scene.Tick(0.3f);
    EXPECT_EQ(count(lines), 0u);
    EXPECT_EQ(count(burst), 0u);  // past its lifetime
    burst.Play();                 // a replay starts over
    scene.Tick(0.05f);
    EXPECT_EQ(count(burst), 30u);
}

TEST(FrontEndParts, MouseTouchAndKeysBecomeTheEnginesInput) {
    Desktop::InputMapper mapper;
    mapper.SetDrawableSize(540, 960);
    mapper.SetScale(1.0f, 1.0f);
    Engine::Input input;
    auto handle = [&](SDL_Event event) { mapper.Handle(event, input); };

    // The mouse: y turns upwards.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    // SDL counts y from the top and the engine from the bottom, so 60 in a window 960 high becomes
    // 960 - 60 = 900.
    e.button.y = 60;
    handle(e);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), Engine::Vector2(100, 900));
    EXPECT_EQ(input.DeviceInUse(), Engine::Input::Device::Mouse);
    e.type = SDL_MOUSEBUTTONUP;
    handle(e);
    EXPECT_TRUE(input.GetPointerUp());
    input.EndFrame();

    // The first finger is the pointer; a second one is only a touch.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window, also from the top: 0.5 * 540 = 270
    // and (1 - 0.25) * 960 = 720.
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    handle(f);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), Engine::Vector2(270, 720));
    EXPECT_EQ(input.DeviceInUse(), Engine::Input::Device::Pointer) << "a finger";
    // A second finger raises the touch count to 2 but must leave the pointer with finger 7, or a
    // stray touch would make a swipe jump.
    f.tfinger.fingerId = 8;
    f.tfinger.x = 0.1f;
    handle(f);
    EXPECT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.PointerPosition(), Engine::Vector2(270, 720));
    input.EndFrame();
    mapper.ClearFrame();
    f.type = SDL_FINGERMOTION;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    handle(f);
    EXPECT_EQ(input.PointerPosition(), Engine::Vector2(270, 480));
    // The event still carries finger 7, the one that owns the pointer, so lifting it releases the
    // pointer although finger 8 has not been lifted.
    f.type = SDL_FINGERUP;
    handle(f);
    EXPECT_TRUE(input.GetPointerUp());
    input.EndFrame();

    // Arrows and W A S D are the four driving keys by their places, whatever the layout prints
    // on them (an AZERTY keyboard has Z at W's place and Q at A's); Escape and Enter keep their
    // names.
    struct KeyCase {
        SDL_Scancode place;
        SDL_Keycode printed;
        const char* name;
    };
    // Pairs such as A printing "a" and A printing "q" share a place and must give the same name,
    // which a mapping by printed character would get wrong.
    const KeyCase keys[] = {{SDL_SCANCODE_LEFT, SDLK_LEFT, "left"},
                            {SDL_SCANCODE_A, SDLK_a, "left"},
                            {SDL_SCANCODE_A, SDLK_q, "left"},
                            {SDL_SCANCODE_RIGHT, SDLK_RIGHT, "right"},
                            {SDL_SCANCODE_D, SDLK_d, "right"},
                            {SDL_SCANCODE_UP, SDLK_UP, "up"},
                            {SDL_SCANCODE_W, SDLK_w, "up"},
                            {SDL_SCANCODE_W, SDLK_z, "up"},
                            {SDL_SCANCODE_DOWN, SDLK_DOWN, "down"},
                            {SDL_SCANCODE_S, SDLK_s, "down"},
                            {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "escape"},
                            {SDL_SCANCODE_RETURN, SDLK_RETURN, "enter"}};
    for (const KeyCase& key : keys) {
        // The zeroed event has a repeat count of 0, so it is a fresh press and not the keyboard's
        // auto-repeat. No release is sent between the cases, so "left" must be reported as pressed
        // each time even though the earlier presses were not let go.
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.scancode = key.place;
        k.key.keysym.sym = key.printed;
        handle(k);
        EXPECT_TRUE(input.GetKeyDown(key.name)) << key.name << " from " << SDL_GetScancodeName(key.place);
        // Next to the name, the input keeps the raw scancode of the press. It is the same kind of
        // number that the key bindings hold in the controls test below.
        EXPECT_EQ(input.PhysicalKeyPressed(), static_cast<int>(key.place));
        input.EndFrame();
    }
    // The key at Q's place (A on AZERTY) drives nothing.
    SDL_Event q{};
    q.type = SDL_KEYDOWN;
    q.key.keysym.scancode = SDL_SCANCODE_Q;
    q.key.keysym.sym = SDLK_a;
    handle(q);
    for (const char* name : {"left", "right", "up", "down"}) EXPECT_FALSE(input.GetKeyDown(name)) << name;
    input.EndFrame();
    // KeyName looks at the printed key and gives null for one without a name of its own, so its
    // result has to be checked before it is used as a string.
    EXPECT_EQ(Desktop::InputMapper::KeyName(SDLK_q), nullptr);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    handle(wheel);
    EXPECT_EQ(input.ScrollDelta(), Engine::Vector2(0, 2));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the typed text in a fixed array inside the event; the size given here keeps the
    // copy within it and ends it with a zero.
    std::snprintf(text.text.text, sizeof text.text.text, "Ab");
    handle(text);
    EXPECT_EQ(input.TextInput(), "Ab");
}

// The controls window on the real game, fed by the input mapper as the window feeds it: a key
// chosen for UP is stored with the settings and starts the run; the key it took the place of no
// longer drives, and the next game on the same save reads the choice back.
TEST(FrontEndParts, AKeyChosenInTheControlsDrivesTheCar) {
    Engine::Console::SetStderrEnabled(false);
    // The store is declared before the game and outlives both games of this test. It stands for
    // the save file: what the first game writes is what the second one reads.
    Engine::MemoryStore store;
    auto game = std::make_unique<Racing::Game>(store);
    ASSERT_TRUE(game->Start());
    Framework::ApplyStoredSettings(game->scene());
    Desktop::InputMapper mapper;
    mapper.SetDrawableSize(540, 960);
    // The press and the release each get a tick of their own, because the game looks at the input
    // once per tick and would otherwise see both at the same moment.
    auto press = [&](SDL_Scancode place, SDL_Keycode printed) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = place;
        e.key.keysym.sym = printed;
        mapper.Handle(e, game->scene().input());
        game->scene().Tick(Racing::Game::kFrameTime);
        e.type = SDL_KEYUP;
        mapper.Handle(e, game->scene().input());
        game->scene().Tick(Racing::Game::kFrameTime);
    };
    // An ASSERT inside a lambda leaves the lambda and not the test: a missing button is recorded
    // as a failure, the wait is skipped and the steps after it still run. The 1.5 seconds give the
    // game time to bring up the next window before its buttons are looked for.
    auto click = [&](const char* button) {
        ASSERT_TRUE(game->scene().eventSystem().ClickButtonNamed(button)) << button;
        game->RunSeconds(1.5f);
    };
    click("SettingsButton");
    click("ControlsButton");
    // This reference, like `run` below, points into the first game and must not be used after
    // game.reset().
    Framework::ControlsScreen& controls = *game->parts().controls;
    click("KeyUp1Button");
    // Waiting() is non-null from the click on a key's button until a key has been taken or the
    // choice is given up, so it tells whether the next press is a choice or ordinary input.
    ASSERT_NE(controls.Waiting(), nullptr);
    press(SDL_SCANCODE_I, SDLK_i);
    EXPECT_EQ(controls.Waiting(), nullptr);
    EXPECT_EQ(game->scene().input().keyBindings().KeyOf("up", 0), SDL_SCANCODE_I);
    // The setting is stored as two SDL scancodes, one for each place: 12 is I, just chosen for the
    // first, and 82 is the up arrow, still in the second.
    EXPECT_EQ(store.GetString("KeyUp"), "12 82");
    // Escape while waiting keeps the key as it was.
    click("KeyUp1Button");
    // Escape cannot be chosen as a driving key here, since in this state it cancels.
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    EXPECT_EQ(game->scene().input().keyBindings().KeyOf("up", 0), SDL_SCANCODE_I);

    // The windows are closed in the reverse order of their opening, which leads back to the menu
    // where PLAY can be pressed.
    click("ControlsBackButton");
    click("SettingsBackButton");
    click("PlayButton");
    Racing::RacingCoreGame& run = *game->parts().racing.coreGame;
    ASSERT_TRUE(run.IsWaitingForFirstSwipe());
    press(SDL_SCANCODE_W, SDLK_w);
    EXPECT_TRUE(run.IsWaitingForFirstSwipe()) << "W no longer drives";
    press(SDL_SCANCODE_I, SDLK_i);
    EXPECT_FALSE(run.IsWaitingForFirstSwipe()) << "the chosen key starts the run";

    // The first game has to be gone before the second is built. Assigning the new one straight
    // away would construct it while the old one still held the same store.
    game.reset();
    game = std::make_unique<Racing::Game>(store);
    ASSERT_TRUE(game->Start());
    Framework::ApplyStoredSettings(game->scene());
    EXPECT_EQ(game->scene().input().keyBindings().KeyOf("up", 0), SDL_SCANCODE_I);
    Engine::Console::SetStderrEnabled(true);
}

// Where F12 saves: the pictures folder as the environment or the user's user-dirs.dirs names
// it, else ~/Pictures; and a new file name for each picture.
TEST(FrontEndParts, ScreenshotsGoToTheUsersPicturesFolder) {
    const std::filesystem::path home = DesktopTest::ScratchFolder("pictures-home");
    const std::filesystem::path config = home / "config";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(config);
    // Writes a whole user-dirs.dirs, replacing the one from the case before. The comment and the
    // desktop entry are there for the reader to skip; with an empty `line` the file exists but has
    // no pictures entry.
    auto dirs = [](const std::filesystem::path& folder, const std::string& line) {
        std::ofstream(folder / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                 << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                 << line << "\n";
    };
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string homeDirs, configDirs;  // the PICTURES line of each user-dirs.dirs
        std::filesystem::path expected;
    };
    const std::string h = home.string();
    // The cases run down the order of precedence: an absolute XDG_PICTURES_DIR, then the entry in
    // user-dirs.dirs, then Pictures under the home. Where XDG_CONFIG_HOME is set, both files have
    // an entry, so the answer Kuvat rather than Bilder shows which file is read. Without a home
    // there is nothing to build on and the path is empty.
    const Case cases[] = {
        {"the variable", {{"HOME", h}, {"XDG_PICTURES_DIR", "/srv/shots"}}, "", "", "/srv/shots"},
        {"a relative variable is no folder",
         {{"HOME", h}, {"XDG_PICTURES_DIR", "shots"}},
         "",
         "",
         home / "Pictures"},
        {"user-dirs.dirs under the home",
         {{"HOME", h}},
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         "",
         home / "Bilder"},
        {"an absolute entry", {{"HOME", h}}, "XDG_PICTURES_DIR=\"/data/Images\"", "", "/data/Images"},
        {"the home itself means none", {{"HOME", h}}, "XDG_PICTURES_DIR=\"$HOME/\"", "", home / "Pictures"},
        {"XDG_CONFIG_HOME's file",
         {{"HOME", h}, {"XDG_CONFIG_HOME", config.string()}},
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         "XDG_PICTURES_DIR=\"$HOME/Kuvat\"",
         home / "Kuvat"},
        {"no file", {{"HOME", h}}, "", "", home / "Pictures"},
        {"no home", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dirs(home / ".config", c.homeDirs);
        dirs(config, c.configDirs);
        // The environment is passed in as a function, so the cases need not change the variables
        // of the test process itself. An unset variable is nullopt, which is not the same as one
        // set to an empty text.
        const Desktop::Environment environment = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(Desktop::PicturesFolder(environment), c.expected);
    }

    const auto when = std::chrono::system_clock::now();
    const std::filesystem::path first = Desktop::ScreenshotFile(home, when);
    EXPECT_EQ(first.parent_path(), home);
    // rfind with position 0 can match at the very start alone, so this checks the prefix.
    EXPECT_EQ(first.filename().string().rfind("racer-", 0), 0u) << first;
    EXPECT_EQ(first.extension(), ".png");
    // The same `when` would give the same name again, so a file is put there to force the second
    // call to choose another: the same stem with "-2" added.
    std::ofstream(first) << "taken";
    const std::filesystem::path second = Desktop::ScreenshotFile(home, when);
    EXPECT_NE(second, first) << "a picture already there is never overwritten";
    EXPECT_EQ(second.stem().string(), first.stem().string() + "-2");
}

// A started game beside the fonts the window draws with, for measuring captions as drawn: the
// font a label is drawn in and its size in pixels, at each of the five window sizes.
struct MeasuredGame {
    // This has to stay the first member: members are built in order and destroyed in reverse, so
    // the ImGui context exists before the fonts are loaded into it and outlives them and the game.
    // It also keeps stderr quiet for as long as the fixture lives.
    struct Context {
        Context() {
            ImGui::CreateContext();
            Engine::Console::SetStderrEnabled(false);
        }
        ~Context() {
            Engine::Console::SetStderrEnabled(true);
            ImGui::DestroyContext();
        }
    } context;
    Drawing::Fonts fonts;
    Engine::MemoryStore store;
    Racing::Game game{store, {}};

    MeasuredGame() {
        fonts.Load(1.0f);
        // A renderer normally has the font atlas built; there is none here, and without this step
        // the fonts would have no glyph widths to measure with.
        ImGui::GetIO().Fonts->Build();
    }

    // Calls `check(width, height)` with the game's screen at each window size.
    template <typename Check>
    void AtEveryWindowSize(Check check) {
        struct Size {
            int width, height;
        };
        for (const Size size :
             {Size{360, 640}, Size{540, 960}, Size{720, 1280}, Size{1080, 1920}, Size{1280, 720}}) {
            // The services and the canvas are both told the size, so that game code asking for the
            // screen and the layout of the UI agree before `check` measures anything.
            game.scene().services().SetScreenSize(size.width, size.height);
            Engine::Canvas::SetScreenSize(game.scene(),
                                          {static_cast<float>(size.width), static_cast<float>(size.height)});
            check(size.width, size.height);
        }
    }
    // The font `label` is drawn in and its size in pixels.
    std::pair<ImFont*, float> FontOf(const Engine::Text& label, const Engine::UIFrame& frame) {
        // The size follows the canvas scale and the object's own scale, taken without its sign
        // because a mirrored label is still drawn at a positive size. For example, a font size of
        // 40 at 0.5 pixels per unit and scale 1 gives 20 pixels, which is over the limit of 19.
        // Size and limit must follow the drawer, or the tests would measure a different font from
        // the one on screen.
        const float pixels = label.fontSize * frame.PixelsPerUnit() * std::abs(frame.scale.y);
        return {fonts.Pick(pixels, pixels >= 19.0f), pixels};
    }
};

// The run's coin counter, measured with the font the window draws it in: every count up to the
// coin balance's maximum stays on one line at each of the five window sizes.
TEST(FrontEndParts, TheCoinCounterFitsEveryCountAtEveryWindowSize) {
    MeasuredGame measured;
    ASSERT_TRUE(measured.game.Start());
    Racing::CoreGameScreen& hud = *measured.game.parts().racing.hud;
    Racing::RacingCoreGame& run = *measured.game.parts().racing.coreGame;
    measured.AtEveryWindowSize([&](int width, int height) {
        for (const int coins : {7, 100, 999, 1000, 12345, 99999}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(coins) +
                         " coins");
            // The count is set directly and the label refreshed by hand, because no tick runs
            // between the cases to do it.
            run.SetCoinCountsEarnedInThisSession(coins);
            hud.UpdateCoinCountText();
            const Engine::Text& label = *hud.coinsText;
            ASSERT_EQ(label.text, std::to_string(coins));
            // The frame is computed anew for each count, after the size and the text were set; one
            // kept from an earlier window size would have the wrong width.
            const Engine::UIFrame frame = Engine::ComputeFrame(label.object());
            const auto [font, pixels] = measured.FontOf(label, frame);
            // A wrap width of 0 turns wrapping off and the huge maximum keeps the text from being
            // cut short, so x is the width of the whole count on a single line.
            const float drawn = font->CalcTextSizeA(pixels, 1e9f, 0.0f, label.text.c_str()).x;
            // Both limits are needed together: shrinking the text would always make it fit, so the
            // second one keeps it at 10 pixels or more.
            EXPECT_LE(drawn, frame.ScreenRect().width()) << "the count would wrap";
            EXPECT_GE(pixels, 10.0f) << "and stays readable";
        }
    });
}

// The leaderboard's three tab captions, measured with the font the window draws them in: each
// stays on one line at each of the five window sizes (the longest, "AROUND YOU", once wrapped).
TEST(FrontEndParts, TheLeaderboardTabsFitOnOneLineAtEveryWindowSize) {
    MeasuredGame measured;
    ASSERT_TRUE(measured.game.Start());
    Engine::SceneObject* tabs = measured.game.parts().leaderboard->leaderboardTabs.Get();
    ASSERT_NE(tabs, nullptr);
    measured.AtEveryWindowSize([&](int width, int height) {
        for (const char* tab : {"WeeklyTab", "AllTimeTab", "AroundTab"}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + tab);
            // The tabs are found by object name and each has its text in a child named Caption, so
            // renaming either in the screen has to be followed here.
            const Engine::Text& label =
                *tabs->FindChild(tab)->FindChild("Caption")->GetComponent<Engine::Text>();
            const Engine::UIFrame frame = Engine::ComputeFrame(label.object());
            const auto [font, pixels] = measured.FontOf(label, frame);
            // ImGui's word-wrap function wants a factor relative to the font's own size, not
            // pixels: 24 pixels from a font loaded at 32 is 0.75. It returns the place of the
            // first break, which is the end of the text when everything fits.
            const float scale = pixels / font->FontSize;
            const char* text = label.text.c_str();
            const char* end = text + label.text.size();
            // Where the drawer would break the line, at the caption's width.
            EXPECT_EQ(font->CalcWordWrapPositionA(scale, text, end, frame.ScreenRect().width()), end)
                << "\"" << label.text << "\" would wrap";
        }
    });
}

// The gift window of a first launch draws a gift (a picture the window knows), not a plain square.
TEST(FrontEndParts, TheGiftWindowDrawsAGift) {
    Engine::Console::SetStderrEnabled(false);
    Engine::MemoryStore store;
    Racing::Game game(store, {});
    ASSERT_TRUE(game.Start());
    Engine::Console::SetStderrEnabled(true);
    const Engine::SceneObject* box = game.parts().gift->object().FindChild("GiftBox");
    ASSERT_NE(box, nullptr);
    const Engine::Image* picture = box->GetComponent<Engine::Image>();
    ASSERT_NE(picture, nullptr);
    // The kind of drawing is compared, not the sprite's name, so the sprite may change as long as
    // the window's lookup still turns it into a gift.
    EXPECT_EQ(Drawing::FindVectorIcon(picture->sprite).kind, Drawing::VectorIcon::Kind::Gift);
}
