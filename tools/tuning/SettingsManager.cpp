/*
 * Moves values between the tuning form and the configuration in force, and saves or reloads that
 * configuration. The tables kNumbers and kLists tie each field name to a GameConfig member, so the
 * same entries serve the building of the form, the edits and the refresh. An edit parses its input
 * into the configuration and then pushes on the few values that other objects keep copies of.
 * UpdateGameConfigUI goes the other way, at Start and after a switch or a reset. SAVE and RESET
 * both begin with AssetInForce and report through Status.
 */
#include "tuning/SettingsManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "actors/PowerUp.h"
#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "config/RacingGameConfig.h"
#include "config/RacingGameConfigFields.h"
#include "config/RacingGameConfigWriter.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "game/ActiveGameConfig.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/GameData.h"
#include "services/Services.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace Tools {

using Racing::GameConfig;
using Racing::GameConfigAsset;
using Racing::GameData;
using Racing::RacingCoreGame;
using Racing::WriteGameConfig;

namespace {

// Gives null for a missing container, an index past its children or a child without an InputField,
// so callers need one test for all three. The index must not be negative.
Engine::InputField* InputOf(Engine::SceneObject* container, int index) {
    Engine::SceneObject* child =
        container && index < container->ChildCount() ? container->GetChild(index) : nullptr;
    return child ? child->GetComponent<Engine::InputField>() : nullptr;
}

}  // namespace

// Gives null, with an error logged, when the run is gone or has no configuration to tune, so every
// caller tests the result.
GameConfig* SettingsManager::Config() {
    RacingCoreGame* run = coreGameController.Get();
    GameConfig* config = run ? run->TunedConfig() : nullptr;
    if (!config) Engine::Console::Error("Tuning panel: no configuration in force");
    return config;
}

namespace {

// What a number of the form edits, and the copy that an accepted edit updates.
enum class Copy { None, SwipeThresholds, MagnetTime };
// `field` points to a GameConfig member that is either a float or an int. std::visit hands over
// the pointer with its real type, which selects the matching Read overload. A new number needs one
// entry here, plus a `copy` value if something outside the configuration holds its own copy.
struct NumberField {
    std::string_view name;
    std::variant<float GameConfig::*, int GameConfig::*> field;
    Copy copy = Copy::None;
};
// In the form's order.
const NumberField kNumbers[] = {
    {"laneChangeSpeed", &GameConfig::laneChangeSpeed},
    {"accelerationSpeed", &GameConfig::accelerationSpeed},
    {"swipeThreshold", &GameConfig::swipeThreshold, Copy::SwipeThresholds},
    {"swipeDirectionThreshold", &GameConfig::swipeDirectionThreshold, Copy::SwipeThresholds},
    {"gameEndTime", &GameConfig::gameEndTime},
    {"coinSpawnDistanceFromPlayer", &GameConfig::coinSpawnDistanceFromPlayer},
    {"minCoinSpawnDistance", &GameConfig::minCoinSpawnDistance},
    {"maxCoinSpawnDistance", &GameConfig::maxCoinSpawnDistance},
    {"fovChangeSpeed", &GameConfig::fovChangeSpeed},
    {"maxMagnetTime", &GameConfig::maxMagnetTime, Copy::MagnetTime},
    {"minPowerUpSpawnDistance", &GameConfig::minPowerUpSpawnDistance},
    {"maxPowerUpSpawnDistance", &GameConfig::maxPowerUpSpawnDistance},
    {"difficultyChangeInterval", &GameConfig::difficultyChangeInterval},
    {"difficultyFluctuationLowerLimit", &GameConfig::difficultyFluctuationLowerLimit},
    {"timeBeforePoliceStarts", &GameConfig::timeBeforePoliceStarts},
    {"policeStartingSpeed", &GameConfig::policeStartingSpeed},
    {"policeFinalSpeed", &GameConfig::policeFinalSpeed},
    {"policeAccelerationSpeed", &GameConfig::policeAccelerationSpeed},
    {"maxPoliceDistance", &GameConfig::maxPoliceDistance},
    {"policeLaneChangeDelay", &GameConfig::policeLaneChangeDelay},
    {"policeSlowDownPercentageOnLaneChange", &GameConfig::policeSlowDownPercentageOnLaneChange},
    {"policeSlowDownPercentageOnAvatarSlowDown", &GameConfig::policeSlowDownPercentageOnAvatarSlowDown},
};
struct ListField {
    std::string_view name;
    std::vector<float> GameConfig::*field;
};
const ListField kLists[] = {
    {"straightMovementSpeeds", &GameConfig::straightMovementSpeeds},
    {"NPCVehicleSpeeds", &GameConfig::NPCVehicleSpeeds},
    {"fovs", &GameConfig::fovs},
};

// Gives null for a name that is not in the table, which the edit handlers take as nothing to do.
const NumberField* NumberFieldNamed(std::string_view name) {
    for (const NumberField& field : kNumbers)
        if (field.name == name) return &field;
    return nullptr;
}

const ListField* ListFieldNamed(std::string_view name) {
    for (const ListField& field : kLists)
        if (field.name == name) return &field;
    return nullptr;
}

// The key a field has in the shipped files (its old spelling where they keep one): what the
// form's caption and its messages call it.
std::string FileKey(std::string_view name) {
    const Engine::DataField& field = Racing::GameConfigFields().Field(name);
    return field.oldKey.empty() ? field.key : field.oldKey;
}

// Reads the input with `parse` into `field`; a text that does not parse leaves the field as it
// was and reports a format error naming what the text is not (`kind`).
template <class T, class Parse>
bool ReadNumber(const Engine::InputField& input, T& field, std::string_view name, Parse parse,
                std::string_view kind) {
    // The field is assigned only after a successful parse. With 12 in the field and "abc" typed,
    // the field stays 12 and the warning says so, while the input goes on showing "abc".
    const std::optional<T> value = parse(input.text());
    if (!value) {
        Engine::Console::Warning("Tuning panel: format error: \"" + input.text() + "\" is not " +
                                 std::string(kind) + "; " + std::string(name) + " keeps " +
                                 Engine::ToText(field));
        return false;
    }
    field = *value;
    return true;
}

bool Read(const Engine::InputField& input, float& field, std::string_view name) {
    return ReadNumber(
        input, field, name, [](std::string_view text) { return Engine::ParseFloat(text); }, "a number");
}

bool Read(const Engine::InputField& input, int& field, std::string_view name) {
    return ReadNumber(
        input, field, name, [](std::string_view text) { return Engine::ParseInt(text); }, "a whole number");
}

}  // namespace

const std::vector<std::string_view>& SettingsManager::NumberNames() {
    // Built once, on the first call. The views point at string literals, so both the returned
    // reference and the names in it stay valid for listeners to keep.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const NumberField& field : kNumbers) all.push_back(field.name);
        return all;
    }();
    return names;
}

const std::vector<std::string_view>& SettingsManager::ListNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ListField& field : kLists) all.push_back(field.name);
        return all;
    }();
    return names;
}

// Gives null both for a name without a row and for an input that no longer exists.
Engine::InputField* SettingsManager::Number(std::string_view name) const {
    for (const NumberRow& row : numbers)
        if (row.name == name) return row.input.Get();
    return nullptr;
}

Engine::SceneObject* SettingsManager::List(std::string_view name) const {
    for (const ListRow& row : lists)
        if (row.name == name) return row.inputs.Get();
    return nullptr;
}

void SettingsManager::NumberEdited(std::string_view name) {
    const NumberField* field = NumberFieldNamed(name);
    Engine::InputField* input = Number(name);
    // Tested before Config() is called, so that an unknown name or a lost input does not log a
    // missing configuration.
    if (!field || !input) return;
    GameConfig* config = Config();
    if (!config) return;
    // The lambda is instantiated for both member types, and overload resolution picks the float or
    // the int version of Read. The messages name the field as the form's caption does, through
    // FileKey.
    const bool read =
        std::visit([&](auto member) { return Read(*input, config->*member, FileKey(name)); }, field->field);
    if (!read) return;
    // The swipe thresholds and the magnet's time are also held outside the configuration, so an
    // accepted edit has to be pushed there to take effect. Editing "swipeThreshold", for example,
    // sends both swipe thresholds to the run.
    if (field->copy == Copy::SwipeThresholds) CopySwipeThresholds();
    if (field->copy == Copy::MagnetTime) CopyMagnetTime();
}

void SettingsManager::ListEdited(std::string_view name) {
    const ListField* field = ListFieldNamed(name);
    GameConfig* config = Config();
    if (!field || !config) return;
    std::vector<float>& entries = config->*(field->field);
    Engine::SceneObject* container = List(name);
    // The loop runs over the entries and not the inputs, so an edit can change values but never
    // the length of the list. With three entries and eight inputs, inputs 0 to 2 are read and 3 to
    // 7 are ignored.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Engine::InputField* input = InputOf(container, static_cast<int>(i));
        if (!input) {
            Engine::Console::Error("Tuning panel: no input for " + std::string(name) + "[" +
                                   std::to_string(i) + "]");
            return;
        }
        // The entries before a failing input are stored already; it and those after keep theirs.
        if (!Read(*input, entries[i], std::string(name) + "[" + std::to_string(i) + "]")) return;
    }
}

void SettingsManager::Start() {
    if (GameConfig* config = Config()) UpdateGameConfigUI(*config);
    if (configButtons.empty() || !configButtons[0]) {
        Engine::Console::Error("Tuning panel: no configuration buttons");
        return;
    }
    // This only marks the first button as chosen; it does not switch the configuration.
    OnButtonClicked(*configButtons[0]);
}

void SettingsManager::SetGameConfigOnClick(GameConfigAsset& asset) {
    // The asset has two halves, one for the framework and one for the racing game, and both are
    // switched to the same asset here.
    if (activeConfig) activeConfig->Change(&asset.framework);
    // The run must take the new configuration before the form is refreshed, because the refresh
    // ends by pushing copies read from the run's configuration.
    if (RacingCoreGame* run = coreGameController.Get()) run->UseConfig(asset.racing);
    UpdateGameConfigUI(asset.racing);
}

// Makes the buttons act as a group in which the chosen one cannot be clicked again. A button
// outside the group changes nothing.
void SettingsManager::OnButtonClicked(Engine::Button& clickedButton) {
    const bool known =
        std::any_of(configButtons.begin(), configButtons.end(),
                    [&](const Engine::Ref<Engine::Button>& b) { return b.Get() == &clickedButton; });
    if (!known) return;
    for (const auto& button : configButtons)
        if (button) button->interactable = true;
    // Comes after the loop, which has just enabled this button together with the others.
    clickedButton.interactable = false;
}

void SettingsManager::UpdateGameConfigUI(GameConfig& gameConfig) {
    for (const ListField& field : kLists) {
        const std::vector<float>& entries = gameConfig.*(field.field);
        Engine::SceneObject* container = List(field.name);
        // An entry with no input to show it is passed over without a message, unlike in
        // ListEdited, which reports it.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (Engine::InputField* input = InputOf(container, static_cast<int>(i)))
                input->SetText(Engine::ToText(entries[i]));
    }
    for (const NumberField& field : kNumbers)
        if (Engine::InputField* input = Number(field.name))
            std::visit([&](auto member) { input->SetText(Engine::ToText(gameConfig.*member)); }, field.field);
    // The copies read the configuration in force (which is gameConfig in every call).
    CopySwipeThresholds();
    CopyMagnetTime();

    // Set without notifying, since a notification would run the change handlers and write the
    // value straight back into the configuration.
    if (doubleScoreToggle) doubleScoreToggle->SetIsOnWithoutNotify(gameConfig.isDoublingScore);
    if (doubleCoinToggle) doubleCoinToggle->SetIsOnWithoutNotify(gameConfig.isDoublingCoins);
}

void SettingsManager::CopySwipeThresholds() {
    RacingCoreGame* run = coreGameController.Get();
    const GameConfig* config = run ? run->Config() : nullptr;
    if (!config || !run) return;
    run->SetSwipeThresholds(config->swipeThreshold, config->swipeDirectionThreshold);
}

void SettingsManager::CopyMagnetTime() {
    RacingCoreGame* run = coreGameController.Get();
    const GameConfig* config = run ? run->Config() : nullptr;
    // The magnet may be absent from the run's parts, in which case there is no copy to update.
    if (config && run && run->parts.magnet) run->parts.magnet->BaseTimer(config->maxMagnetTime);
}

void SettingsManager::SetDoubleScoreOnChange(Engine::Toggle& toggle) {
    if (GameConfig* config = Config()) config->isDoublingScore = toggle.isOn();
}

void SettingsManager::SetDoubleCoinsOnChange(Engine::Toggle& toggle) {
    if (GameConfig* config = Config()) config->isDoublingCoins = toggle.isOn();
}

// Hides the panel the manager sits on; the values already edited stay in the configuration.
void SettingsManager::CloseOnClick() {
    object().SetActive(false);
}

// Goes from the tuned configuration back to the asset that holds it. Null means there is no run,
// no data or no matching asset, and so no file to save to or reset from.
GameConfigAsset* SettingsManager::AssetInForce() {
    RacingCoreGame* run = coreGameController.Get();
    return data && run ? data->FindConfig(run->TunedConfig()) : nullptr;
}

void SettingsManager::Status(const std::string& text, bool failed) {
    if (statusText) statusText->text = text;
    if (failed)
        Engine::Console::Error("Tuning panel: " + text);
    else
        Engine::Console::Info("Tuning panel: " + text);
}

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    // Binary mode keeps the line endings as they are in the file, and the stream-buffer iterators
    // below copy whitespace too, which formatted reading would skip.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Engine::AssetError(file.string(), "", "cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written beside the target and renamed over it, so that a failed write leaves the old file.
void WriteWhole(const std::filesystem::path& file, const std::string& text) {
    // The part file lies in the target's own folder, so the rename stays within one file system
    // and does not have to copy data.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, so that a failure of the buffered output, such as a full disk,
        // shows up here. The block then closes the stream, since Windows may refuse to rename a
        // file that is still open.
        out.flush();
        if (!out) throw Engine::AssetError(file.string(), "", "cannot be written");
    }
    std::error_code error;
    std::filesystem::rename(part, file, error);
    if (error) {
        // The result of the clean-up is ignored, because the failure to report is that of the
        // rename.
        std::filesystem::remove(part, error);
        throw Engine::AssetError(file.string(), "", "cannot be written");
    }
}

}  // namespace

void SettingsManager::SaveOnClick() {
    GameConfigAsset* asset = AssetInForce();
    if (!asset) {
        Status("nothing saved: the configuration in force has no file", true);
        return;
    }
    // The text is always based on the asset's own file; only the target depends on saveOverAsset.
    const std::filesystem::path source = data->ConfigFile(asset->source);
    std::filesystem::path target = source;
    if (!saveOverAsset) {
        const std::filesystem::path& folder = scene().services().DataFolderPath();
        if (folder.empty()) {
            Status("nothing saved: this game has no data folder (give --data-dir)", true);
            return;
        }
        // An asset named GameConfig1 is saved as GameConfig1.json in the data folder, and a later
        // save replaces that copy.
        target = folder / (asset->framework.assetName + ".json");
    }
    // The order protects the old file: the text is built, read back and, in dev mode, the source
    // is backed up before the target is touched. Each step throws AssetError on failure, which
    // skips the rest and ends in the one message below.
    try {
        const std::string text = WriteGameConfig(ReadWhole(source), source.string(), asset->framework,
                                                 asset->racing, saveOverAsset);
        // What is written must load again: a value the loader refuses is refused here.
        data->ReadConfigText(text, target.string());
        if (saveOverAsset) {
            std::error_code error;
            // The copy must be made before WriteWhole, as source and target are the same file
            // here. There is one backup per asset, so it holds the file as it was before the
            // latest save.
            std::filesystem::copy_file(source, source.string() + ".bak",
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                throw Engine::AssetError(source.string() + ".bak", "",
                                         "cannot be written (" + error.message() + ")");
        }
        WriteWhole(target, text);
        Status("saved " + asset->framework.assetName + " to " + target.string(), false);
    } catch (const Engine::AssetError& error) {
        Status(std::string("nothing saved: ") + error.what(), true);
    }
}

void SettingsManager::ResetOnClick() {
    GameConfigAsset* asset = AssetInForce();
    if (!asset) {
        Status("nothing to reset: the configuration in force has no file", true);
        return;
    }
    try {
        // Reads the file's values into the same asset, which is why `asset` can still be used
        // afterwards. If it throws, the refresh is skipped and the form keeps its text.
        data->ReloadConfig(*asset);
        // Besides the form, this brings the swipe thresholds and the magnet's time held elsewhere
        // back in line with the reloaded values.
        UpdateGameConfigUI(asset->racing);
        Status("reset to " + data->ConfigFile(asset->source).string(), false);
    } catch (const Engine::AssetError& error) {
        Status(std::string("not reset: ") + error.what(), true);
    }
}

}  // namespace Tools
