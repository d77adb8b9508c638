#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace Engine

namespace Framework {
class ActiveGameConfig;
}

namespace Racing {
class GameConfig;
struct GameConfigAsset;
class GameData;
class RacingCoreGame;
}  // namespace Racing

namespace Tools {

// The tuning panel: shows the racing configuration in force in editable inputs, switches between
// configuration assets with a row of buttons, and writes every edit straight into the
// configuration in force (in memory only). The swipe thresholds and the magnet's duration are
// also copied to the swipe manager and the magnet, which keep their own copies.
//
// The form's values are rows of two tables, each row naming its field as the configuration's
// field table does: the numbers (one input each) and the lists (one input per entry).
class SettingsManager : public Engine::ComponentOf<SettingsManager> {
public:
    // A number of the configuration and the input that edits it.
    struct NumberRow {
        std::string_view name;  // the field's name in the configuration's field table
        Engine::Ref<Engine::InputField> input;
    };
    // A list of numbers: the container whose child i is the input of entry i.
    struct ListRow {
        std::string_view name;
        Engine::Ref<Engine::SceneObject> inputs;
    };
    // The fields the form shows, in its order: the lists first, then the numbers.
    static const std::vector<std::string_view>& ListNames();
    static const std::vector<std::string_view>& NumberNames();

    Engine::Ref<Framework::ActiveGameConfig> activeConfig;  // the configuration in force
    Engine::Ref<Racing::RacingCoreGame> coreGameController;
    std::vector<NumberRow> numbers;  // wired by the panel's builder
    std::vector<ListRow> lists;
    std::vector<Engine::Ref<Engine::Button>> configButtons;
    Engine::Ref<Engine::Toggle> doubleScoreToggle;
    Engine::Ref<Engine::Toggle> doubleCoinToggle;
    // Where the configurations are kept and their files found (it outlives the scene).
    Racing::GameData* data = nullptr;
    // SAVE writes over the configuration's own file (after a backup) rather than a copy in the
    // data folder.
    bool saveOverAsset = false;
    Engine::Ref<Engine::Text> statusText;  // what SAVE and RESET did

    void Start() override;

    // Plays on the asset's configuration from now on and shows its values.
    void SetGameConfigOnClick(Racing::GameConfigAsset& asset);
    void OnButtonClicked(Engine::Button& clickedButton);

    // The input of a number, the inputs of a list (null for a name the form does not show).
    Engine::InputField* Number(std::string_view name) const;
    Engine::SceneObject* List(std::string_view name) const;
    // The end of an edit: the input's text read into the configuration in force. A text that is
    // no number is reported and leaves the value as it was.
    void NumberEdited(std::string_view name);
    void ListEdited(std::string_view name);
    void SetDoubleScoreOnChange(Engine::Toggle& toggle);
    void SetDoubleCoinsOnChange(Engine::Toggle& toggle);
    void CloseOnClick();
    // Writes the values in force as a configuration file, in the format and key order of the
    // file they came from: "<data folder>/<name>.json" (which --game-config loads), or over that
    // file itself with `saveOverAsset` (the old one kept as "<file>.bak"). Values that the file
    // could not be loaded with are refused and nothing is written.
    void SaveOnClick();
    // Reads the configuration in force back from its file, dropping the edits since.
    void ResetOnClick();

private:
    void UpdateGameConfigUI(Racing::GameConfig& gameConfig);
    Racing::GameConfig* Config();
    void CopySwipeThresholds();
    void CopyMagnetTime();
    Racing::GameConfigAsset* AssetInForce();
    // Shows `text` under the form and logs it (an error when `failed`).
    void Status(const std::string& text, bool failed);
};

}  // namespace Tools
