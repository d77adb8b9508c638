/*
 * Builds the pause, fail, settings, controls and gift windows as trees of scene objects under a
 * canvas. Each builder creates its window, fills it with images, labels and buttons, and stores in
 * the window's fields the objects that the window itself works with. It then registers the
 * animated parts with AddElement, backdrop first, and returns the window. The helpers in the
 * middle make the switches and state badges of the settings window. Positions are relative to the
 * parent, so what is built inside a panel moves with that panel, while parts on the window's root
 * can be animated separately.
 */
#include "core/Scene.h"
#include "input/KeyBindings.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataTags.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "sound/SoundModule.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"
#include "windows/SettingsControls.h"
#include "windows/SwitchButton.h"

namespace Racing {

using Framework::UIAnimType;

// CONTINUE and MENU hang on the window's root and not on the panel, so they can slide in from
// opposite sides while the panel scales up. The panel is centred at y 40 and is 420 high, so it
// reaches from -170 to 250, and the buttons come to rest over it at 15 to 105 and -105 to -15.
Framework::PauseScreen& BuildPauseScreen(Engine::SceneObject& canvas) {
    auto& pause = MakeWindow<Framework::PauseScreen>(canvas, "PauseScreen");
    Engine::SceneObject& root = pause.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 40.0f}, {400.0f, 420.0f}, Palette::Panel);
    Engine::Text& title =
        MakeLabel(panel.object(), "Title", "PAUSED", {0.0f, 140.0f}, {300.0f, 80.0f}, 56.0f);
    Engine::Button& resume =
        MakeButton(root, "PauseContinueButton", "CONTINUE", {0.0f, 60.0f}, {300.0f, 90.0f}, Palette::Accent);
    AddButtonIcon(resume, "play", IconPlacement::Beside);
    Engine::Button& quit =
        MakeButton(root, "PauseQuitButton", "MENU", {0.0f, -60.0f}, {300.0f, 90.0f}, Palette::Danger);
    AddButtonIcon(quit, "home", IconPlacement::Beside);
    AddElement(pause, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(pause, panel.object(), UIAnimType::ScaleUp);
    // The title is a child of the panel and already follows its scaling, so its entry adds no
    // movement of its own.
    AddElement(pause, title.object(), UIAnimType::NoMovement);
    AddElement(pause, resume.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(pause, quit.object(), UIAnimType::MoveFromRightToMiddle);
    return pause;
}

// Lays the window out from top to bottom: title, result panel, continue offer, then RESTART and
// MENU. The run's result is not known here, so the score and coin texts get placeholders, and the
// objects that depend on the result are handed to the window's fields.
Framework::FailScreen& BuildFailScreen(Engine::SceneObject& canvas) {
    auto& fail = MakeWindow<Framework::FailScreen>(canvas, "FailScreen");
    Engine::SceneObject& root = fail.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title =
        MakeLabel(root, "Title", "CRASHED!", {0.0f, 360.0f}, {420.0f, 100.0f}, 76.0f, Palette::Danger);
    fail.failTitleText = title;
    // One panel with the run's result: two layouts, one shown at a time (the run's score over the
    // stored best, or on a new best a caption over the score as the big number), and under them
    // the run's coins.
    Engine::Image& scores = MakeImage(root, "ScorePanel", {0.0f, 170.0f}, {420.0f, 250.0f}, Palette::Panel);
    // Both score layouts are as large as the panel and lie in the same place, so only one may be
    // active at a time. The texts of a layout are children of its root, so switching the root
    // switches the whole layout.
    fail.normalScoreRoot = MakeRect(scores.object(), "NormalScoreRoot", {0.0f, 0.0f}, {420.0f, 250.0f});
    fail.scoreText =
        MakeLabel(*fail.normalScoreRoot, "ScoreText", "0", {0.0f, 60.0f}, {390.0f, 80.0f}, 54.0f);
    fail.normalBextScoreText =
        MakeLabel(*fail.normalScoreRoot, "BestScoreText", "BEST 0", {0.0f, -10.0f}, {380.0f, 50.0f}, 30.0f);
    fail.newBestScoreRoot = MakeRect(scores.object(), "NewBestScoreRoot", {0.0f, 0.0f}, {420.0f, 250.0f});
    MakeLabel(*fail.newBestScoreRoot, "NewBestCaption", "NEW BEST!", {0.0f, 85.0f}, {380.0f, 50.0f}, 34.0f,
              Palette::Accent);
    fail.newBestScoreText =
        MakeLabel(*fail.newBestScoreRoot, "NewBestScoreText", "0", {0.0f, 15.0f}, {380.0f, 100.0f}, 80.0f);
    // The window starts with the normal layout; without this line the two would be drawn over each
    // other until one is hidden.
    fail.newBestScoreRoot->SetActive(false);
    // The coin strip is a child of the panel and not of a layout, so it stays visible whichever
    // layout is shown. It covers y -103 to -57 in the panel, below the texts of both layouts,
    // whose boxes end at -35.
    Engine::Image& runCoins =
        MakeImage(scores.object(), "RunCoins", {0.0f, -80.0f}, {180.0f, 46.0f}, Palette::Backdrop);
    Engine::Image& runCoin =
        MakeImage(runCoins.object(), "RunCoinIcon", {-55.0f, 0.0f}, {34.0f, 34.0f}, Palette::Picture);
    runCoin.sprite = "coin";
    fail.runCoinsText =
        MakeLabel(runCoins.object(), "RunCoinsText", "0", {20.0f, 0.0f}, {110.0f, 42.0f}, 30.0f);
    // CONTINUE, a clear gap under the panel, with a ring round its picture that empties while
    // the offer stands.
    Engine::SceneObject& offer = MakeRect(root, "ContinueOffer", {0.0f, -50.0f}, {340.0f, 100.0f});
    Engine::Button& resume = MakeButton(offer, "ContinueWithRewardedAdButton", "CONTINUE", {0.0f, 0.0f},
                                        {340.0f, 100.0f}, Palette::Accent);
    Engine::Image& picture = AddButtonIcon(resume, "video", IconPlacement::Beside);
    // The picture shrinks a little inside its ring, and the caption keeps clear of the ring.
    auto* pictureRect = picture.object().GetComponent<Engine::RectTransform>();
    // Copied before the picture shrinks, because the ring is sized from the original. In this
    // button, 100 high, the picture starts at 55 by 55, shrinks to 42.9 and gets a ring of 64.9,
    // which leaves 11 units between them on each side.
    const Engine::Vector2 pictureSize = pictureRect->sizeDelta;
    pictureRect->sizeDelta = pictureSize * 0.78f;
    // The ring reaches about 5 units further out than the original picture did, into the 12-unit
    // gap before the caption. Moving the caption 8 to the right makes up for that.
    if (Engine::SceneObject* caption = resume.object().FindChild("Caption"))
        caption->GetComponent<Engine::RectTransform>()->anchoredPosition.x += 8.0f;
    Engine::Image& ring = MakeImage(picture.object(), "ContinueCountdown", {0.0f, 0.0f}, pictureSize * 1.18f,
                                    Palette::TextDark);
    // As a child of the picture the ring stays centred on it, wherever AddButtonIcon has put the
    // picture. The radial fill lets it be drawn in part round the circle, and without raycasts it
    // does not take clicks meant for the button.
    ring.sprite = "ring";
    ring.fillMethod = Engine::FillMethod::Radial360;
    ring.raycastTarget = false;
    fail.continueCountdown = ring;
    fail.continueWithRewardedAdButton = resume.object();
    // This line of text fits between the offer, which ends at y -100, and the button row, which
    // begins at -205. It starts hidden.
    fail.adIsNotReadyRoot =
        MakeLabel(root, "AdIsNotReady", "No ad available right now", {0.0f, -130.0f}, {400.0f, 40.0f}, 24.0f)
            .object();
    fail.adIsNotReadyRoot->SetActive(false);
    // RESTART and MENU in a row under CONTINUE; without a continue to offer the row moves up
    // into its place, so the window closes up.
    Engine::SceneObject& row = MakeRect(root, "FailButtons", {0.0f, -250.0f}, {400.0f, 90.0f});
    // The window gets the row's rectangle and both of its resting places, so it can move RESTART
    // and MENU as one. The offer's top is at -50 + 50 = 0, and a row 90 high centred at -45 has
    // its top at 0 too. Changing either height means working out the second place again.
    fail.buttonsUnderContinue = row.GetComponent<Engine::RectTransform>();
    fail.buttonsWithContinue = {0.0f, -250.0f};
    fail.buttonsWithoutContinue = {0.0f, -45.0f};  // their top where CONTINUE's was
    Engine::Button& restart =
        MakeButton(row, "RestartButton", "RESTART", {-100.0f, 0.0f}, {180.0f, 90.0f}, Palette::Button);
    // In a button 180 wide the picture has to go above the caption: side by side, RESTART would
    // need about 217 units (49.5 for the picture, 10.8 for the gap and 156.2 for the letters).
    AddButtonIcon(restart, "restart", IconPlacement::Above);
    Engine::Button& quit =
        MakeButton(row, "FailQuitButton", "MENU", {100.0f, 0.0f}, {180.0f, 90.0f}, Palette::Danger);
    AddButtonIcon(quit, "home", IconPlacement::Above);
    // In order: the road dims, the title and the panel come, then the buttons.
    AddElement(fail, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(fail, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(fail, scores.object(), UIAnimType::ScaleUp);
    AddElement(fail, offer, UIAnimType::ScaleUp);
    // The offer and the button inside it are separate entries because an entry holds one animation
    // type. The offer does the scaling, and the button plays "Pulse" and "Hide" through the
    // animator that MakeButton gave it.
    AddElement(fail, resume.object(), UIAnimType::ActivateAnimatorTriggerAtStartAndEnd, "Pulse", "Hide");
    AddElement(fail, restart.object(), UIAnimType::MoveFromBottomToMiddle);
    AddElement(fail, quit.object(), UIAnimType::MoveFromBottomToMiddle);
    return fail;
}

namespace {

// A switch's two states over its button: the picture on the left, struck through or not, and on
// the right an "ON" or "OFF" badge.
std::pair<Engine::SceneObject*, Engine::SceneObject*> MakeSwitchStates(Engine::SceneObject& button,
                                                                       Engine::Vector2 size,
                                                                       const std::string& sprite) {
    // Builds one state under a root of its own, so that showing or hiding the root switches
    // picture and badge together. In a button 200 wide the picture is centred at x -70 and the
    // badge at 62, which leaves the middle free for the caption.
    auto state = [&](const char* stateName, const char* text, const Engine::Vector4& colour,
                     const std::string& picture) {
        Engine::SceneObject& root = MakeRect(button, stateName, {0.0f, 0.0f}, size);
        if (!picture.empty()) {
            Engine::Image& icon =
                MakeImage(root, "Icon", {-size.x * 0.5f + 30.0f, 0.0f}, {40.0f, 40.0f}, Palette::Picture);
            icon.sprite = picture;
            // The picture and the badge lie over the button, so they must let clicks through to
            // it.
            icon.raycastTarget = false;
        }
        Engine::Image& badge =
            MakeImage(root, "Badge", {size.x * 0.5f - 38.0f, 0.0f}, {60.0f, 38.0f}, colour);
        badge.raycastTarget = false;
        MakeLabel(badge.object(), "Text", text, {0.0f, 0.0f}, {60.0f, 38.0f}, 20.0f);
        return &root;
    };
    // The struck-through picture goes by the same name with " off" added, so "music" needs a
    // second sprite called "music off". An empty name must stay empty: with the suffix it would
    // pass the check in the lambda and a picture would be made.
    return {state("On", "ON", Palette::Success, sprite),
            state("Off", "OFF", Palette::Muted, sprite.empty() ? sprite : sprite + " off")};
}

// A button whose caption sits between its picture on the left (when it has one) and its state
// badge on the right.
Engine::Button& MakeStateButton(Engine::SceneObject& parent, const std::string& name,
                                const std::string& caption, Engine::Vector2 at, Engine::Vector2 size,
                                bool withPicture) {
    Engine::Button& button = MakeButton(parent, name, caption, at, size, Palette::Button);
    // MakeButton makes no "Caption" child for an empty caption, and then there is nothing to fit.
    if (Engine::SceneObject* label = button.object().FindChild("Caption")) {
        // The caption gets the space between picture and badge instead of the whole button. For a
        // width of 200 with a picture, left is -48 and right is 30, so the box is 78 wide and
        // centred at -9; without a picture left is -90, which gives 120 centred at -30. These
        // margins go with the icon and badge places in MakeSwitchStates and must change with them.
        const float left = -size.x * 0.5f + (withPicture ? 52.0f : 10.0f);
        const float right = size.x * 0.5f - 70.0f;
        auto* rect = label->GetComponent<Engine::RectTransform>();
        rect->anchoredPosition = {(left + right) * 0.5f, 0.0f};
        rect->sizeDelta = {right - left, size.y};
        label->GetComponent<Engine::Text>()->fontSize = 20.0f;
    }
    return button;
}

// A persisted switch (music, sound).
template <class B>
B& MakeSwitch(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
              const std::string& sprite, Engine::Vector2 at, const std::string& key,
              Framework::PlayerDataModule& playerData, Framework::SoundModule& sound) {
    // One size serves the button and the states laid over it, since the states work out their
    // places from it.
    const Engine::Vector2 size{200.0f, 76.0f};
    Engine::Button& button = MakeStateButton(parent, name, caption, at, size, true);
    // B is the concrete switch and must have the fields filled below. The key names the stored
    // value the switch stands for, so each switch needs a key of its own.
    B& switchButton = button.object().template AddComponent<B>();
    switchButton.playerData = playerData;
    switchButton.sound = sound;
    switchButton.soundModule = sound;
    switchButton.playerDataTag = key;
    const auto [on, off] = MakeSwitchStates(button.object(), size, sprite);
    switchButton.imgOn = *on;
    switchButton.imgOff = *off;
    return switchButton;
}

// A section's caption on the settings panel.
void SectionCaption(Engine::SceneObject& panel, const char* name, const char* text, float y) {
    MakeLabel(panel, name, text, {0.0f, y}, {400.0f, 34.0f}, 22.0f, Palette::Accent);
}

}  // namespace

// The rows are children of the panel, so one entry for the panel brings them all in. Their heights
// count from the panel's centre, 350 to -350. The two columns at x -108 and 108 hold buttons 200
// wide, which leaves 16 units between them and 22 at each edge of the panel.
Framework::SettingsScreen& BuildSettingsScreen(Engine::SceneObject& canvas,
                                               Framework::PlayerDataModule& playerData,
                                               Framework::SoundModule& sound) {
    auto& settings = MakeWindow<Framework::SettingsScreen>(canvas, "SettingsScreen");
    settings.playerData = playerData;
    Engine::SceneObject& root = settings.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title = MakeLabel(root, "Title", "SETTINGS", {0.0f, 400.0f}, {400.0f, 80.0f}, 50.0f);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 0.0f}, {460.0f, 700.0f}, Palette::Panel);
    settings.panel = panel.object();
    Engine::SceneObject& rows = panel.object();

    // Sound: the two switches side by side, the three volumes under them.
    SectionCaption(rows, "SoundCaption", "SOUND", 318.0f);
    MakeSwitch<Framework::MusicButton>(rows, "MusicButton", "MUSIC", "music", {-108.0f, 255.0f},
                                       Framework::PlayerDataTags::Music, playerData, sound);
    MakeSwitch<Framework::SFXButton>(rows, "SFXButton", "SOUND", "sound", {108.0f, 255.0f},
                                     Framework::PlayerDataTags::SFX, playerData, sound);
    // The volume rows have to fit between the switches, which end at y 217, and the box of the
    // GRAPHICS caption, which begins at -3.
    AddVolumeRows(rows, 175.0f);

    // Graphics: the renderer's quality and full screen.
    SectionCaption(rows, "GraphicsCaption", "GRAPHICS", -20.0f);
    const Engine::Vector2 half{200.0f, 76.0f};
    // The empty caption keeps MakeButton from adding its centred label, because this button has
    // two lines: a small caption above and the current value below.
    Engine::Button& quality = MakeButton(rows, "QualityButton", "", {-108.0f, -85.0f}, half, Palette::Button);
    MakeLabel(quality.object(), "Caption", "QUALITY", {0.0f, 17.0f}, {190.0f, 30.0f}, 19.0f);
    auto& qualityButton = quality.object().AddComponent<Framework::QualityButton>();
    qualityButton.valueText =
        MakeLabel(quality.object(), "QualityValue", "AUTO", {0.0f, -13.0f}, {190.0f, 36.0f}, 28.0f);
    quality.onClick.Bind(qualityButton, &Framework::QualityButton::OnClick);
    // No picture is wanted here, and that is said twice: false widens the caption to the left, and
    // the empty sprite name below leaves the picture out. If the two disagreed, the caption would
    // run under a picture or leave a hole.
    Engine::Button& fullScreen =
        MakeStateButton(rows, "FullScreenButton", "FULL\nSCREEN", {108.0f, -85.0f}, half, false);
    auto& fullScreenButton = fullScreen.object().AddComponent<Framework::FullScreenButton>();
    const auto [on, off] = MakeSwitchStates(fullScreen.object(), half, "");
    fullScreenButton.imgOn = *on;
    fullScreenButton.imgOff = *off;
    fullScreen.onClick.Bind(fullScreenButton, &Framework::FullScreenButton::OnClick);

    // The controls window, and every setting back to its default.
    SectionCaption(rows, "OtherCaption", "CONTROLS AND DEFAULTS", -150.0f);
    Engine::Button& controls =
        MakeButton(rows, "ControlsButton", "CONTROLS", {-108.0f, -215.0f}, half, Palette::Button);
    // Must come before AddButtonIcon, which works out the caption's width from its font size. At
    // 24 the picture, gap and CONTROLS take about 170 of the 200 units; at MakeButton's own 30.4
    // they would take about 202 and stick out. The "Caption" child is sure to exist because the
    // caption is not empty.
    controls.object().FindChild("Caption")->GetComponent<Engine::Text>()->fontSize = 24.0f;
    AddButtonIcon(controls, "settings", IconPlacement::Beside);
    controls.onClick.Bind(settings, &Framework::SettingsScreen::ControlsButtonOnClick);
    Engine::Button& reset =
        MakeButton(rows, "ResetSettingsButton", "RESET", {108.0f, -215.0f}, half, Palette::Danger);
    reset.object().FindChild("Caption")->GetComponent<Engine::Text>()->fontSize = 24.0f;
    AddButtonIcon(reset, "restart", IconPlacement::Beside);
    reset.onClick.Bind(settings, &Framework::SettingsScreen::ResetSettingsOnClick);
    settings.versionText =
        MakeLabel(rows, "VersionText", "", {0.0f, -300.0f}, {360.0f, 36.0f}, 20.0f, Palette::Muted);

    Engine::Button& back =
        MakeButton(root, "SettingsBackButton", "BACK", {0.0f, -415.0f}, {240.0f, 80.0f}, Palette::Button);
    AddElement(settings, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(settings, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(settings, panel.object(), UIAnimType::MoveFromRightToMiddle);
    AddElement(settings, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return settings;
}

// Builds a table of key buttons with one row for each action and one column for each slot. Window
// and buttons are linked both ways: a button gets its action, its slot and the window, and the
// window keeps the list of buttons.
Framework::ControlsScreen& BuildControlsScreen(Engine::SceneObject& canvas) {
    auto& controls = MakeWindow<Framework::ControlsScreen>(canvas, "ControlsScreen");
    Engine::SceneObject& root = controls.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title = MakeLabel(root, "Title", "CONTROLS", {0.0f, 400.0f}, {400.0f, 80.0f}, 50.0f);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 20.0f}, {460.0f, 660.0f}, Palette::Panel);
    Engine::SceneObject& rows = panel.object();
    MakeLabel(rows, "KeysCaption", "KEYS", {0.0f, 290.0f}, {400.0f, 34.0f}, 22.0f, Palette::Accent);
    struct Row {
        const char* action;
        const char* caption;
        const char* name;
    };
    // The action identifies the binding, the caption is what the player reads, and the name only
    // builds object names: "KeyUp" gives "KeyUpCaption", "KeyUp1Button" and so on.
    const Row table[] = {{"up", "UP", "KeyUp"},
                         {"down", "DOWN", "KeyDown"},
                         {"left", "LEFT", "KeyLeft"},
                         {"right", "RIGHT", "KeyRight"}};
    // The rows lie at 220, 142, 64 and -14. The last one ends at -46 and the hint's box begins at
    // -60, so a fifth row would run into the hint.
    float y = 220.0f;
    for (const Row& row : table) {
        MakeLabel(rows, std::string(row.name) + "Caption", row.caption, {-160.0f, y}, {110.0f, 50.0f}, 24.0f);
        for (int slot = 0; slot < Engine::KeyBindings::kSlots; ++slot) {
            // Slot 0 covers x -85 to 65 and the next one 75 to 225, just inside the panel's edge
            // at 230. Any later slot would get the same x as the second, so more slots need new
            // columns here.
            Engine::Button& button =
                MakeButton(rows, std::string(row.name) + std::to_string(slot + 1) + "Button", "",
                           {slot == 0 ? -10.0f : 150.0f, y}, {150.0f, 64.0f}, Palette::Button);
            auto& key = button.object().AddComponent<Framework::KeyBindingButton>();
            key.action = row.action;
            key.slot = slot;
            key.screen = controls;
            key.label = MakeLabel(button.object(), "KeyText", "", {0.0f, 0.0f}, {144.0f, 60.0f}, 20.0f);
            button.onClick.Bind(key, &Framework::KeyBindingButton::OnClick);
            // The list is filled row by row and, within a row, slot by slot.
            controls.keyButtons.emplace_back(key);
        }
        y -= 78.0f;
    }
    controls.hintText = MakeLabel(rows, "ControlsHint", Framework::ControlsScreen::kHint, {0.0f, -90.0f},
                                  {420.0f, 60.0f}, 20.0f, Palette::TextLight);
    MakeButton(rows, "ResetKeysButton", "DEFAULT KEYS", {0.0f, -165.0f}, {260.0f, 66.0f}, Palette::Button)
        .onClick.Bind(controls, &Framework::ControlsScreen::ResetKeysOnClick);
    MakeLabel(rows, "GamepadCaption", "GAMEPAD", {0.0f, -225.0f}, {400.0f, 34.0f}, 22.0f, Palette::Accent);
    MakeLabel(rows, "GamepadText", "D-PAD or STICK drives, START pauses, A presses, B goes back.",
              {0.0f, -275.0f}, {420.0f, 60.0f}, 20.0f);
    Engine::Button& back =
        MakeButton(root, "ControlsBackButton", "BACK", {0.0f, -415.0f}, {240.0f, 80.0f}, Palette::Button);
    back.onClick.Bind(controls, &Framework::ControlsScreen::BackButtonOnClick);
    AddElement(controls, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(controls, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(controls, panel.object(), UIAnimType::MoveFromRightToMiddle);
    AddElement(controls, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return controls;
}

// The box, the note and CLOSE all hang on the root without a panel, so each has its own entry and
// way of coming in.
Framework::GiftScreen& BuildGiftScreen(Engine::SceneObject& canvas) {
    auto& gift = MakeWindow<Framework::GiftScreen>(canvas, "GiftScreen");
    Engine::SceneObject& root = gift.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    // A drawn gift (a wrapped box with its ribbon), not a plain square.
    Engine::Image& box = MakeImage(root, "GiftBox", {0.0f, 80.0f}, {220.0f, 220.0f}, Palette::Accent);
    box.sprite = "gift";
    Engine::Text& note =
        MakeLabel(root, "GiftText", "Come back tomorrow for a gift", {0.0f, -100.0f}, {440.0f, 60.0f}, 28.0f);
    Engine::Button& close =
        MakeButton(root, "GiftCloseButton", "CLOSE", {0.0f, -320.0f}, {240.0f, 90.0f}, Palette::Button);
    AddElement(gift, backdrop.object(), UIAnimType::FadeAnim);
    // With an empty start trigger only "Open" is set up, for the end. The box is a plain image
    // without an animator, so AddElement adds one.
    AddElement(gift, box.object(), UIAnimType::ActivateAnimatorTriggerAtEnd, "", "Open");
    AddElement(gift, note.object(), UIAnimType::MoveFromLeftToMiddle);
    AddElement(gift, close.object(), UIAnimType::MoveFromBottomToMiddle);
    return gift;
}

}  // namespace Racing
