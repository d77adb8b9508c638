/*
 * Builds the tuning panel and the frame-rate label on the debug canvas and wires their controls to
 * a SettingsManager. BuildTuningPanel creates the manager first, then the configuration buttons,
 * the form and the command buttons, and gives the manager a reference to each input under its
 * field name so that it can find them later. Edits flow from a control's event to the manager,
 * which reads the control itself and stores the value. TuningPanelTools wraps the build in a
 * callable that keeps the options until the debug canvas exists.
 */
#include "tuning/ScreensTuning.h"

#include <algorithm>
#include <string>

#include "assets/AssetError.h"
#include "config/RacingGameConfig.h"
#include "config/RacingGameConfigFields.h"
#include "core/Scene.h"
#include "debug/Diagnostics.h"
#include "game/ActiveGameConfig.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/GameData.h"
#include "scene/UiFactory.h"
#include "tuning/LiveData.h"
#include "tuning/SettingsManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace Tools {

using Racing::DebugCanvasTools;
using Racing::GameConfigFields;
using Racing::GameData;
using Racing::MakeButton;
using Racing::MakeImage;
using Racing::MakeInputField;
using Racing::MakeLabel;
using Racing::MakeRect;
using Racing::RacingCoreGame;
namespace Palette = Racing::Palette;

namespace {

using Tools::SettingsManager;

// The form: one field per row, the file key above its input, in a column that scrolls, so that
// every key shows whole at a readable size whatever the window.
constexpr float kFormWidth = 480.0f;
// A row reaches 32 either side of its centre. The caption, 28 high and centred at 16, covers 2 to
// 30, and an input, 30 high and centred at -15, covers -30 to 0, so the two do not overlap.
constexpr float kRowHeight = 64.0f;
constexpr float kCaptionFont = 18.0f;
const Engine::Vector2 kInputSize{200.0f, 30.0f};
// Inputs per array row: more than any configuration has entries (extra ones stay empty).
constexpr int kArrayInputs = 8;

// The key a field has in the shipped files: its old spelling where they keep one.
std::string FileKey(std::string_view name) {
    const Engine::DataField& field = GameConfigFields().Field(name);
    return field.oldKey.empty() ? field.key : field.oldKey;
}

// Holds plain references and is used only while the panel is built. The listeners capture an
// Engine::Ref to the manager instead of the Form, so they can outlast it.
struct Form {
    Engine::SceneObject& content;  // laid out top to bottom by its column
    SettingsManager& settings;

    // A row: the key as its caption at the top, left-aligned.
    Engine::SceneObject& Row(const std::string& key) {
        // The position is left at zero because the column of `content` places the rows.
        Engine::SceneObject& row = MakeRect(content, key + "Row", {0.0f, 0.0f}, {kFormWidth, kRowHeight});
        Engine::Text& caption =
            MakeLabel(row, key + "Caption", key, {0.0f, 16.0f}, {kFormWidth - 8.0f, 28.0f}, kCaptionFont);
        caption.alignment = Engine::TextAnchor::MiddleLeft;
        return row;
    }
    // The input of a number, named after its key ("gameEndTimeText"); its end of editing reads it.
    Engine::Ref<Engine::InputField> Input(std::string_view name) {
        const std::string key = FileKey(name);
        Engine::SceneObject& row = Row(key);
        // The x works out as -240 + 100 + 4 = -136, so an input 200 wide runs from -236 to -36.
        // Its left edge lines up with that of the caption, which is 472 wide around 0.
        Engine::InputField& input = MakeInputField(
            row, key + "Text", {-kFormWidth / 2.0f + kInputSize.x / 2.0f + 4.0f, -15.0f}, kInputSize, "");
        // The captured `name` is a view, so its text must outlive the input; the names passed in
        // come from the manager's static tables, which hold string literals. The text the event
        // brings is ignored, as NumberEdited reads the input again.
        input.onEndEdit.AddListener([ref = Engine::Ref<SettingsManager>(settings), name](const std::string&) {
            if (SettingsManager* s = ref.Get()) s->NumberEdited(name);
        });
        return input;
    }
    // A row of `count` inputs, one per entry of the list (children "fovs0", "fovs1", ...); the end
    // of editing any of them reads them all.
    Engine::Ref<Engine::SceneObject> Array(std::string_view name, int count) {
        const std::string key = FileKey(name);
        Engine::SceneObject& row = Row(key);
        Engine::SceneObject& container = MakeRect(row, key, {0.0f, -15.0f}, {kFormWidth, kInputSize.y});
        // The inputs share the row evenly, and the lower bound of 1 keeps a count of zero from
        // dividing by zero. With 8 inputs each slot is 60 wide: input 0 is centred at -210 and
        // input 7 at 210, each 56 wide with a gap of 4 between neighbours.
        const float width = kFormWidth / static_cast<float>(std::max(count, 1));
        // The inputs must be made in entry order and be the only children of the container,
        // because the manager finds the input of entry i as child i.
        for (int i = 0; i < count; ++i) {
            Engine::InputField& input =
                MakeInputField(container, key + std::to_string(i),
                               {-kFormWidth / 2.0f + width * (static_cast<float>(i) + 0.5f), 0.0f},
                               {width - 4.0f, kInputSize.y}, "");
            input.onEndEdit.AddListener(
                [ref = Engine::Ref<SettingsManager>(settings), name](const std::string&) {
                    if (SettingsManager* s = ref.Get()) s->ListEdited(name);
                });
        }
        // The container is returned and not the row, whose first child is the caption and would
        // shift the indices.
        return container;
    }
};

Engine::Toggle& MakeToggle(Engine::SceneObject& parent, const std::string& name, const std::string& caption,
                           Engine::Vector2 at) {
    Engine::Image& box = MakeImage(parent, name, at, {230.0f, 34.0f}, Palette::Button);
    MakeLabel(box.object(), "Caption", caption, {0.0f, 0.0f}, {220.0f, 30.0f}, 16.0f);
    return box.object().AddComponent<Engine::Toggle>();
}

}  // namespace

SettingsManager& BuildTuningPanel(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                                  Racing::RacingCoreGame* run, GameData& data, TuningOptions options) {
    Engine::Image& panelImage =
        MakeImage(debugCanvas, "TuningPanel", {0.0f, 0.0f}, {520.0f, 900.0f}, Palette::Backdrop);
    Engine::SceneObject& panel = panelImage.object();
    auto& settings = panel.AddComponent<SettingsManager>();
    // The manager needs these before its Start runs, which reads the configuration through the
    // run.
    settings.activeConfig = activeConfig;
    settings.coreGameController = run;
    settings.data = &data;
    settings.saveOverAsset = options.dev;
    MakeLabel(panel, "Title", "TUNING", {0.0f, 415.0f}, {300.0f, 40.0f}, 30.0f);

    // The configurations are loaded when a button asks for one: start-up reports a rejected one.
    const char* configs[] = {"Data/GameConfig1", "Data/GameConfig2", "Data/GameConfig3"};
    for (int i = 0; i < 3; ++i) {
        Engine::Button& button =
            MakeButton(panel, "ConfigButton" + std::to_string(i + 1), "CONFIG " + std::to_string(i + 1),
                       {-160.0f + 160.0f * static_cast<float>(i), 360.0f}, {150.0f, 46.0f}, Palette::Button);
        // The order matters: Start marks the first button as the chosen one.
        settings.configButtons.emplace_back(button);
        // `data` is captured by reference and so must outlive the button, while the path is copied
        // into the listener.
        button.onClick.AddListener([ref = Engine::Ref<SettingsManager>(settings), &data,
                                    path = std::string(configs[i]),
                                    self = Engine::Ref<Engine::Button>(button)] {
            if (!ref || !self) return;
            try {
                // The configuration is loaded before anything is switched. If loading throws,
                // neither the run nor the buttons have changed, and the button is marked as chosen
                // only once the switch is done.
                ref->SetGameConfigOnClick(data.Config(path));
                ref->OnButtonClicked(*self);
            } catch (const Engine::AssetError& error) {
                Engine::Console::Warning(std::string(error.what()) + "; the configuration in force stays");
            }
        });
    }

    // The form, in a masked view that scrolls.
    Engine::Image& view =
        MakeImage(panel, "TuningForm", {0.0f, 10.0f}, {kFormWidth + 20.0f, 620.0f}, Palette::Panel);
    view.object().AddComponent<Engine::RectMask>();
    Engine::SceneObject& content = MakeRect(view.object(), "Content", {0.0f, 0.0f}, {kFormWidth, 600.0f});
    // With the pivot on the top edge, the column grows downward as rows are added and its top
    // stays in place.
    content.GetComponent<Engine::RectTransform>()->pivot = {0.5f, 1.0f};
    auto& column = content.AddComponent<Engine::VerticalLayoutGroup>();
    column.spacing = 4.0f;
    // The height follows the rows: 3 lists and 22 numbers at 64 each, the switches at 40 and 25
    // gaps of 4 come to 1740, well over the 620 of the view, hence the mask and the scrolling.
    column.fitToChildren = true;
    column.childAlignment = Engine::TextAnchor::UpperCenter;
    auto& scroll = view.object().AddComponent<Engine::ScrollRect>();
    scroll.content = *content.GetComponent<Engine::RectTransform>();
    scroll.viewport = *view.object().GetComponent<Engine::RectTransform>();
    scroll.horizontal = false;

    Form rows{content, settings};
    // Rows appear in the order they are made, so the lists come first, then the numbers. Each is
    // stored under the same name its listeners pass back, which is how an edit finds its input.
    for (std::string_view name : SettingsManager::ListNames())
        settings.lists.push_back({name, rows.Array(name, kArrayInputs)});
    for (std::string_view name : SettingsManager::NumberNames())
        settings.numbers.push_back({name, rows.Input(name)});

    // The doubler's two switches, the last row of the form.
    Engine::SceneObject& switches = MakeRect(content, "DoublerRow", {0.0f, 0.0f}, {kFormWidth, 40.0f});
    Engine::Toggle& doubleScore =
        MakeToggle(switches, "DoubleScoreToggle", FileKey("isDoublingScore"), {-120.0f, 0.0f});
    Engine::Toggle& doubleCoins =
        MakeToggle(switches, "DoubleCoinToggle", FileKey("isDoublingCoins"), {120.0f, 0.0f});
    // The listener drops the event's bool and passes the toggle itself, from which the manager
    // reads the state. Filling the panel later sets the toggles without notifying, so this runs
    // for real changes only.
    doubleScore.onValueChanged.AddListener([ref = Engine::Ref<SettingsManager>(settings),
                                            toggle = Engine::Ref<Engine::Toggle>(doubleScore)](bool) {
        if (ref && toggle) ref->SetDoubleScoreOnChange(*toggle);
    });
    doubleCoins.onValueChanged.AddListener([ref = Engine::Ref<SettingsManager>(settings),
                                            toggle = Engine::Ref<Engine::Toggle>(doubleCoins)](bool) {
        if (ref && toggle) ref->SetDoubleCoinsOnChange(*toggle);
    });
    settings.doubleScoreToggle = doubleScore;
    settings.doubleCoinToggle = doubleCoins;

    // What SAVE and RESET did, or why they could not.
    Engine::Text& status =
        MakeLabel(panel, "TuningStatus", "", {0.0f, -330.0f}, {kFormWidth + 20.0f, 44.0f}, 15.0f);
    settings.statusText = status;
    MakeButton(panel, "TuningSaveButton", "SAVE", {-160.0f, -400.0f}, {150.0f, 56.0f}, Palette::Accent)
        .onClick.Bind(settings, &SettingsManager::SaveOnClick);
    MakeButton(panel, "TuningResetButton", "RESET", {0.0f, -400.0f}, {150.0f, 56.0f}, Palette::Button)
        .onClick.Bind(settings, &SettingsManager::ResetOnClick);
    MakeButton(panel, "TuningCloseButton", "CLOSE", {160.0f, -400.0f}, {150.0f, 56.0f}, Palette::Danger)
        .onClick.Bind(settings, &SettingsManager::CloseOnClick);
    // Hidden only after every reference is in place. The manager sits on this object, so its Start
    // waits for the first showing and then finds the whole form.
    panel.SetActive(false);

    // This button belongs to the canvas and not to the panel, so it stays in reach while the panel
    // is hidden. It flips the panel's own active flag, the same one CLOSE clears.
    MakeButton(debugCanvas, "TuningButton", "TUNE", {-176.0f, -462.0f}, {64.0f, 30.0f},
               {0.3f, 0.3f, 0.35f, 0.6f}, [ref = Engine::Ref<Engine::SceneObject>(panel)] {
                   if (Engine::SceneObject* p = ref.Get()) p->SetActive(!p->activeSelf());
               });

    Engine::Text& fps = MakeLabel(debugCanvas, "FpsText", "", {236.0f, 462.0f}, {60.0f, 28.0f}, 16.0f);
    fps.object().AddComponent<Framework::ShowFPS>().fpsText = fps;
    return settings;
}

DebugCanvasTools TuningPanelTools(TuningOptions options) {
    // The options are captured by value because the callable runs after this function has
    // returned.
    return [options](Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                     Racing::RacingCoreGame* run, GameData& data) {
        BuildTuningPanel(debugCanvas, activeConfig, run, data, options);
        if (options.dev) AddLiveData(debugCanvas, activeConfig, run, data);
    };
}

}  // namespace Tools
