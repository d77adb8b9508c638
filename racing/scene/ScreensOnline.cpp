/*
 * Builds the leaderboard window and the name popup in code, connects a back end and a test-ad
 * service to the game, and binds the buttons of four session windows that it is handed. The window
 * builders create objects under a canvas, store references to them in the window's component and
 * return that component, so the board made here can go on to the back-end controller. From then on
 * a press runs from a button's onClick to a method of its screen or overlay. The back end is only
 * described here: its client is opened when the stored function is called. Session buttons are
 * looked up by name, so those windows need their buttons before the binding runs.
 */
#include "scene/ScreensOnline.h"

#include <functional>

#include "ads/AdNetworkModule.h"
#include "ads/AdSettings.h"
#include "ads/AdvertisementModule.h"
#include "ads/TestAdOverlayView.h"
#include "ads/TestModeAdService.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "online/BackendSettings.h"
#include "online/EmbeddedBackendClient.h"
#include "online/HttpBackendClient.h"
#include "online/LeaderboardScreen.h"
#include "scene/UiFactory.h"
#include "service/SqliteBackend.h"
#include "services/Services.h"
#include "session/CoreGame.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "windows/SessionScreens.h"

namespace Racing {

using Framework::UIAnimType;

namespace {

// Both names are only handed to the board as its graySprite and greenSprite; the tab buttons
// themselves start with a palette colour.
constexpr const char* kGraySprite = "TabGray";
constexpr const char* kGreenSprite = "TabGreen";

// The first descendant of `root` (itself included) with that name.
Engine::SceneObject* FindNamed(Engine::SceneObject& root, std::string_view name) {
    // Depth first, each object before its children, so a duplicate name resolves to the first one
    // met in child order. With children A and X, where A also holds an X, the X inside A is
    // returned and not the direct child. No match anywhere gives null, which the caller has to
    // test.
    if (root.name() == name) return &root;
    for (Engine::SceneObject* child : root.Children())
        if (Engine::SceneObject* found = FindNamed(*child, name)) return found;
    return nullptr;
}

// T is deduced from the target and from the method pointer, so both must name exactly the same
// class; a method declared in a base class would need the target cast to that base. R is left open
// so that handlers with any return type can be bound.
template <class T, class R>
void BindButton(Engine::SceneObject& root, std::string_view name, T& target, R (T::*method)()) {
    Engine::SceneObject* object = FindNamed(root, name);
    Engine::Button* button = object ? object->GetComponent<Engine::Button>() : nullptr;
    // Reached both when no object has the name and when the object has no Button. The error is
    // logged and only this binding is skipped, so the remaining buttons still get theirs.
    if (!button) {
        Engine::Console::Error("Scene: no button " + std::string(name) + " under " + root.name());
        return;
    }
    button->onClick.Bind(target, method);
}

// One row of the table: position, name and score labels as its first three children.
Engine::SceneObject& BuildRowTemplate(Engine::Scene& scene) {
    Engine::SceneObject& row = scene.CreateTemplate("LeaderboardRow");
    // At 440 wide, a row leaves 10 on each side of the 460 wide content that it is listed in.
    row.AddComponent<Engine::RectTransform>().sizeDelta = {440.0f, 44.0f};
    row.AddComponent<Engine::Image>().color = Palette::Button;
    // Creation order matters, because the labels count as the row's first three children; any
    // decoration added later belongs after them. The texts stay empty in the template.
    MakeLabel(row, "Position", "", {-180.0f, 0.0f}, {70.0f, 40.0f}, 24.0f);
    MakeLabel(row, "Name", "", {-20.0f, 0.0f}, {240.0f, 40.0f}, 24.0f);
    MakeLabel(row, "Score", "", {170.0f, 0.0f}, {110.0f, 40.0f}, 24.0f);
    return row;
}

}  // namespace

Framework::LeaderboardScreen& BuildLeaderboardWindow(Engine::SceneObject& canvas) {
    auto& board = MakeWindow<Framework::LeaderboardScreen>(canvas, "LeaderboardScreen");
    Engine::SceneObject& root = board.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Text& title = MakeLabel(root, "Title", "LEADERBOARD", {0.0f, 380.0f}, {460.0f, 90.0f}, 50.0f);

    Engine::Image& tabs = MakeImage(root, "Tabs", {0.0f, 290.0f}, {480.0f, 70.0f}, Palette::Panel);
    board.leaderboardTabs = tabs.object();
    board.graySprite = kGraySprite;
    board.greenSprite = kGreenSprite;
    // Three tabs side by side; their captions are sized to stay on one line ("AROUND YOU" the
    // longest) at every window size.
    const Engine::Vector2 tabSize{154.0f, 56.0f};
    // Captures by reference, which is fine because it runs only inside this function. The button
    // it returns belongs to the scene and outlives the call.
    auto tab = [&](const char* name, const char* caption, float x) -> Engine::Button& {
        Engine::Button& button =
            MakeButton(tabs.object(), name, caption, {x, 0.0f}, tabSize, Palette::Button);
        // Depends on the label child being named "Caption"; under another name the smaller size
        // would be skipped without a message.
        if (Engine::SceneObject* label = button.object().FindChild("Caption"))
            label->GetComponent<Engine::Text>()->fontSize = 20.0f;
        return button;
    };
    // Centres are 158 apart and tabs 154 wide, which leaves gaps of 4. The outer edges lie at 158
    // + 77 = 235, inside the strip's half width of 240, so a fourth tab needs new sizes.
    Engine::Button& weekly = tab("WeeklyTab", "WEEKLY", -158.0f);
    Engine::Button& allTime = tab("AllTimeTab", "ALL TIME", 0.0f);
    Engine::Button& around = tab("AroundTab", "AROUND YOU", 158.0f);
    weekly.onClick.Bind(board, &Framework::LeaderboardScreen::OnWeeklyButton);
    allTime.onClick.Bind(board, &Framework::LeaderboardScreen::OnAllTimeButton);
    around.onClick.Bind(board, &Framework::LeaderboardScreen::OnYourPositionButton);
    // Listed in the same left-to-right order as on the screen; a new tab has to be added here as
    // well as bound above.
    board.buttons = {weekly, allTime, around};

    Engine::Image& view =
        MakeImage(root, "LeaderboardView", {0.0f, -20.0f}, {480.0f, 520.0f}, Palette::Panel);
    board.leaderboardView = view.object();
    // Clips the rows to the view, so a long table does not draw over the tabs above or the back
    // button below.
    view.object().AddComponent<Engine::RectMask>();
    Engine::SceneObject& content = MakeRect(view.object(), "Content", {0.0f, 0.0f}, {460.0f, 500.0f});
    auto& rows = content.AddComponent<Engine::VerticalLayoutGroup>();
    rows.spacing = 6.0f;
    // Ten rows take 10 * 44 + 9 * 6 = 494, just within the content's initial height of 500. A
    // longer table needs the content to grow with its rows so that there is something to scroll.
    rows.fitToChildren = true;
    rows.childAlignment = Engine::TextAnchor::UpperCenter;
    // A pivot at the top centre keeps the top edge in place when the height changes, so the list
    // grows downwards from the first row.
    content.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1.0f};
    auto& scroll = view.object().AddComponent<Engine::ScrollRect>();
    scroll.content = *content.GetComponent<Engine::RectTransform>();
    scroll.horizontal = false;
    board.leaderboardContent = content;
    // Made through the scene and not under the content, so the template itself takes no place in
    // the list.
    board.leaderboardElement = BuildRowTemplate(root.scene());
    // An answer without rows: the board says so instead of showing a blank list.
    Engine::SceneObject& empty = MakeRect(view.object(), "EmptyBoard", {0.0f, 120.0f}, {440.0f, 200.0f});
    Engine::Image& trophy = MakeImage(empty, "EmptyBoardIcon", {0.0f, 50.0f}, {80.0f, 80.0f}, Palette::Muted);
    trophy.sprite = "trophy";
    trophy.raycastTarget = false;
    MakeLabel(empty, "EmptyBoardText", "NO SCORES YET", {0.0f, -25.0f}, {420.0f, 50.0f}, 34.0f);
    MakeLabel(empty, "EmptyBoardHint", "Finish a run to set the first one.", {0.0f, -70.0f}, {420.0f, 40.0f},
              24.0f, {0.72f, 0.76f, 0.88f, 1.0f});
    // Icon and both lines hang under one object, so a single switch shows or hides the whole
    // message.
    empty.SetActive(false);
    board.emptyBoardText = empty;

    // Created after the list and therefore lying over it: the panel spans 210 above and below the
    // centre, within the list's range from -280 to 240.
    Engine::Image& namePanel =
        MakeImage(root, "EnterNamePanel", {0.0f, 0.0f}, {460.0f, 420.0f}, Palette::Panel);
    board.enterNamePanel = namePanel.object();
    MakeLabel(namePanel.object(), "Prompt", "PICK A NAME FOR THE LEADERBOARD", {0.0f, 150.0f},
              {420.0f, 60.0f}, 26.0f);
    // The placeholder is only a hint, and no length limit is set on the field here. The name popup
    // repeats the wording, so a change to the rule has to reach both texts.
    board.nameInput = MakeInputField(namePanel.object(), "LeaderboardNameInput", {0.0f, 50.0f},
                                     {380.0f, 70.0f}, "3 to 25 letters");
    board.nameRefusalText = MakeLabel(namePanel.object(), "LeaderboardNameRefusal", "", {0.0f, 0.0f},
                                      {380.0f, 30.0f}, 22.0f, Palette::Danger);
    board.nameRefusalText->object().SetActive(false);
    MakeButton(namePanel.object(), "LeaderboardSubmitNameButton", "OK", {0.0f, -50.0f}, {220.0f, 80.0f},
               Palette::Accent)
        .onClick.Bind(board, &Framework::LeaderboardScreen::SubmitNameOnClick);
    MakeButton(namePanel.object(), "EnterNameButton", "ENTER NAME", {0.0f, -150.0f}, {260.0f, 70.0f},
               Palette::Button)
        .onClick.Bind(board, &Framework::LeaderboardScreen::EnterNameOnClick);
    // An empty rect that is switched off: it draws nothing and serves to give the board's
    // addUsernamePanel an object to refer to.
    Engine::SceneObject& addUsername = MakeRect(root, "AddUsernamePanel", {0.0f, 0.0f}, {400.0f, 200.0f});
    addUsername.SetActive(false);
    board.addUsernamePanel = addUsername;

    Engine::Button& back =
        MakeButton(root, "LeaderboardBackButton", "BACK", {0.0f, -380.0f}, {240.0f, 90.0f}, Palette::Button);
    back.onClick.Bind(board, &Framework::LeaderboardScreen::CloseButtonOnClick);
    // Only the large parts are registered for the window's animation; tabs, rows and panel buttons
    // are their children and move along with them.
    AddElement(board, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(board, title.object(), UIAnimType::MoveFromTopToMiddle);
    AddElement(board, tabs.object(), UIAnimType::MoveFromRightToMiddle);
    AddElement(board, view.object(), UIAnimType::ScaleUp);
    AddElement(board, namePanel.object(), UIAnimType::ScaleUp);
    AddElement(board, back.object(), UIAnimType::MoveFromBottomToMiddle);
    return board;
}

// Gives the popup the same pair as the leaderboard's name panel, an input field and a refusal line
// that starts empty and hidden. OK and CLOSE are 180 wide with centres 200 apart, which leaves 20
// between them.
Framework::EnterNamePopup& BuildEnterNameWindow(Engine::SceneObject& canvas) {
    auto& popup = MakeWindow<Framework::EnterNamePopup>(canvas, "EnterNamePopup");
    Engine::SceneObject& root = popup.object();
    Engine::Image& backdrop = MakeBackdrop(root, Palette::Backdrop);
    Engine::Image& panel = MakeImage(root, "Panel", {0.0f, 60.0f}, {440.0f, 380.0f}, Palette::Panel);
    MakeLabel(panel.object(), "Title", "YOUR NAME", {0.0f, 130.0f}, {360.0f, 70.0f}, 44.0f);
    popup.nameInput =
        MakeInputField(panel.object(), "NameInput", {0.0f, 30.0f}, {360.0f, 70.0f}, "3 to 25 letters");
    popup.nameRefusalText =
        MakeLabel(panel.object(), "NameRefusal", "", {0.0f, -30.0f}, {360.0f, 30.0f}, 22.0f, Palette::Danger);
    popup.nameRefusalText->object().SetActive(false);
    MakeButton(panel.object(), "SubmitNameButton", "OK", {-100.0f, -100.0f}, {180.0f, 80.0f}, Palette::Accent)
        .onClick.Bind(popup, &Framework::EnterNamePopup::SubmitNameOnClick);
    MakeButton(panel.object(), "EnterNameCloseButton", "CLOSE", {100.0f, -100.0f}, {180.0f, 80.0f},
               Palette::Button)
        .onClick.Bind(popup, &Framework::EnterNamePopup::CloseButtonOnClick);
    AddElement(popup, backdrop.object(), UIAnimType::FadeAnim);
    AddElement(popup, panel.object(), UIAnimType::ScaleUp);
    return popup;
}

// Fills in the controller and gives it one of two openClient functions. Both return the common
// BackendClient type, so the controller need not know which kind it has. A non-empty backendUrl
// decides the choice, and databaseFile is then ignored.
Framework::BackendController& BuildBackend(Engine::Scene& scene, Framework::CoreGame& run,
                                           Framework::LeaderboardScreen& leaderboard,
                                           const Framework::BackendSettings& settings) {
    auto& backend = scene.CreateObject("BackendController").AddComponent<Framework::BackendController>();
    backend.run = run;
    backend.leaderboardScreen = leaderboard;
    backend.titleId = settings.titleId;
    if (!settings.backendUrl.empty()) {
        // A back-end server that many players' games share.
        backend.openClient = [&scene,
                              url = settings.backendUrl]() -> std::shared_ptr<Framework::BackendClient> {
            // A bad address is reported but a client is still returned, so the caller gets an
            // object whose requests fail and not a null pointer.
            if (!Framework::HttpBackendClient::IsUsableUrl(url))
                Engine::Console::Error("Back end: the address \"" + url +
                                       "\" is not http://HOST:PORT; every request will fail");
            return std::make_shared<Framework::HttpBackendClient>(url, scene.mainThread());
        };
        return backend;
    }
    // The file name is copied for the same reason as the address above. The data folder is asked
    // for when the client is opened, not while the scene is being built.
    backend.openClient = [&scene,
                          file = settings.databaseFile]() -> std::shared_ptr<Framework::BackendClient> {
        // With folder "/data" and file "scores.db" the path is "/data/scores.db". Without a folder
        // it is ":memory:", SQLite's name for a database that lives only as long as its
        // connection, so nothing is kept after closing.
        const std::filesystem::path folder = scene.services().DataFolderPath();
        const std::filesystem::path database =
            folder.empty() ? std::filesystem::path(":memory:") : folder / file;
        return std::make_shared<Framework::EmbeddedBackendClient>(
            Backend::OpenSqliteBackend(database, {}, Backend::SqliteBackendStore::Sync::Full,
                                       Backend::OnDamage::MoveAside),
            scene.mainThread());
    };
    return backend;
}

// Puts the service on the ad module's own object, then hands that same service to the adapter and
// to the overlay, so both work on one shared state.
void BuildAdvertising(Engine::Scene& scene, Framework::AdvertisementModule& ads,
                      const Framework::AdSettings& settings, int sortOrder) {
    Engine::SceneObject& adsObject = ads.object();
    auto& service = adsObject.AddComponent<Framework::TestModeAdService>();
    // The adapter has to be on the object before this call; without one the settings are not
    // applied to anything, and the overlay is still built.
    if (auto* adapter = adsObject.GetComponent<Framework::AdNetworkModule>()) {
        adapter->ApplySettings(settings);
        adapter->adService = service;
        adapter->advertisementModule = ads;
    }

    Engine::SceneObject& canvas = MakeCanvas(scene, "TestAdCanvas", sortOrder).object();
    // The component sits on the canvas object and not on the panel, so it stays active while the
    // panel is switched off and can show it again.
    auto& view = canvas.AddComponent<Framework::TestAdOverlayView>();
    view.service = service;
    Engine::Image& panel =
        MakeImage(canvas, "TestAdPanel", {0.0f, 0.0f}, {540.0f, 960.0f}, {0.0f, 0.0f, 0.0f, 0.92f});
    view.panel = panel.object();
    view.caption =
        MakeLabel(panel.object(), "TestAdCaption", "test ad", {0.0f, 120.0f}, {440.0f, 120.0f}, 64.0f);
    view.closeButton = MakeButton(panel.object(), "TestAdCloseButton", "CLOSE", {-110.0f, -200.0f},
                                  {200.0f, 90.0f}, Palette::Accent);
    view.skipButton = MakeButton(panel.object(), "TestAdSkipButton", "SKIP", {110.0f, -200.0f},
                                 {200.0f, 90.0f}, Palette::Button);
    view.closeButton->onClick.Bind(view, &Framework::TestAdOverlayView::CloseOnClick);
    view.skipButton->onClick.Bind(view, &Framework::TestAdOverlayView::SkipOnClick);
    panel.object().SetActive(false);
}

// The names are the contract with the windows: a renamed button still compiles and shows up as a
// logged error when this runs. Each search stays within its own window, so equal names in
// different windows do not clash.
void BindSessionScreens(Framework::PauseScreen& pause, Framework::FailScreen& fail,
                        Framework::SettingsScreen& settings, Framework::GiftScreen& gift) {
    BindButton(pause.object(), "PauseContinueButton", pause, &Framework::PauseScreen::ContinueOnClick);
    BindButton(pause.object(), "PauseQuitButton", pause, &Framework::PauseScreen::QuitOnClick);
    BindButton(fail.object(), "ContinueWithRewardedAdButton", fail, &Framework::FailScreen::ContinueOnClick);
    BindButton(fail.object(), "RestartButton", fail, &Framework::FailScreen::Restart);
    BindButton(fail.object(), "FailQuitButton", fail, &Framework::FailScreen::QuitOnClick);
    BindButton(settings.object(), "SettingsBackButton", settings,
               &Framework::SettingsScreen::quitButtonOnClick);
    BindButton(gift.object(), "GiftCloseButton", gift, &Framework::GiftScreen::CloseButtonOnClick);
}

}  // namespace Racing
