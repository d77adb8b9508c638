/*
 * Carries two player settings, the driving keys and the renderer quality, between the player data
 * store and the running scene. ApplyStoredKeys reads the keys into the scene's input and StoreKeys
 * writes them back as text, both under the store key that KeyTagOf gives for an action. Quality
 * goes through one table, kQualities, which ties each choice to its stored word and its caption.
 * Stored text that does not read is logged and replaced by a default, so loading carries on.
 */
#include "playerdata/PlayerSettings.h"

#include <array>
#include <optional>

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "store/KeyValueStore.h"

namespace Framework {

namespace {

struct QualityName {
    Engine::QualityChoice choice;
    std::string_view stored;
    std::string_view caption;
};
// Row order matters: NextQuality steps through the rows, and NameOf falls back to the first one
// for a choice that has no row.
constexpr std::array<QualityName, 4> kQualities{{{Engine::QualityChoice::Automatic, "auto", "AUTO"},
                                                 {Engine::QualityChoice::Low, "low", "LOW"},
                                                 {Engine::QualityChoice::Medium, "medium", "MEDIUM"},
                                                 {Engine::QualityChoice::High, "high", "HIGH"}}};

const QualityName& NameOf(Engine::QualityChoice choice) {
    for (const QualityName& name : kQualities)
        if (name.choice == choice) return name;
    return kQualities[0];
}

}  // namespace

const std::string& KeyTagOf(std::string_view action) {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string none;
    if (action == "up") return PlayerDataTags::KeyUp;
    if (action == "down") return PlayerDataTags::KeyDown;
    if (action == "left") return PlayerDataTags::KeyLeft;
    if (action == "right") return PlayerDataTags::KeyRight;
    return none;
}

void ApplyStoredKeys(Engine::Scene& scene) {
    Engine::KeyValueStore& store = PlayerDataStore::Of(scene).Store();
    // The stored keys first (they may have swapped keys between driving keys), then the defaults
    // for the driving keys with nothing readable stored, where their keys are still free.
    Engine::KeyBindings keys;
    // Starts with nothing bound, so a default cannot occupy a key that the player moved to another
    // action.
    keys.Clear();
    // Marks the actions whose stored text was accepted. Absent and rejected text both leave false,
    // and the second loop fills those in.
    std::array<bool, Engine::KeyBindings::kActions> read{};
    for (std::size_t i = 0; i < Engine::KeyBindings::kActions; ++i) {
        const std::string_view action = Engine::KeyBindings::kActionNames[i];
        const std::optional<std::string> text = store.GetString(KeyTagOf(action));
        if (!text) continue;
        read[i] = keys.SetKeysText(action, *text);
        if (!read[i])
            Engine::Console::Error("Settings: the stored keys of " + std::string(action) + " (\"" + *text +
                                   "\") do not read; it keeps its default keys");
    }
    const Engine::KeyBindings defaults;
    for (std::size_t i = 0; i < Engine::KeyBindings::kActions; ++i) {
        if (read[i]) continue;
        const std::string_view action = Engine::KeyBindings::kActionNames[i];
        std::string text;
        for (int slot = 0; slot < Engine::KeyBindings::kSlots; ++slot) {
            const int key = defaults.KeyOf(action, slot);
            if (slot > 0) text += ' ';
            // A default key that some action already holds is written as 0. If "left" was stored
            // with the default key of "up" and "up" has nothing stored, "up" gets 0 in that slot
            // and "left" keeps the key.
            text += std::to_string(keys.ActionOf(key).empty() ? key : 0);
        }
        keys.SetKeysText(action, text);
    }
    // Assigned as a whole once both passes are done, so the input never holds a half-filled set.
    scene.input().keyBindings() = keys;
}

void StoreKeys(Engine::Scene& scene) {
    const PlayerDataStore store = PlayerDataStore::Of(scene);
    const Engine::KeyBindings& keys = scene.input().keyBindings();
    store.Store().BeginBatch();
    for (const std::string_view action : Engine::KeyBindings::kActionNames)
        store.SetString(KeyTagOf(action), keys.KeysText(action));
    store.Store().EndBatch();
}

Engine::QualityChoice StoredQuality(Engine::Scene& scene) {
    const std::optional<std::string> text =
        PlayerDataStore::Of(scene).Store().GetString(PlayerDataTags::Quality);
    // Nothing stored is normal for an older save and is not logged, unlike an unknown word below.
    if (!text) return Engine::QualityChoice::Automatic;
    for (const QualityName& name : kQualities)
        if (name.stored == *text) return name.choice;
    Engine::Console::Error("Settings: the stored quality \"" + *text +
                           "\" is none of auto, low, medium, high; "
                           "the quality is chosen automatically");
    return Engine::QualityChoice::Automatic;
}

void StoreQuality(Engine::Scene& scene, Engine::QualityChoice choice) {
    // The store gets the table's word and the running services get the enum value; both are needed
    // for the choice to hold now and after the next load.
    PlayerDataStore::Of(scene).SetString(PlayerDataTags::Quality, NameOf(choice).stored);
    scene.services().quality = choice;
}

std::string_view CaptionOf(Engine::QualityChoice choice) {
    return NameOf(choice).caption;
}

Engine::QualityChoice NextQuality(Engine::QualityChoice choice) {
    // High is row 3 and (3 + 1) % 4 is 0, so it wraps to Automatic.
    for (std::size_t i = 0; i < kQualities.size(); ++i)
        if (kQualities[i].choice == choice) return kQualities[(i + 1) % kQualities.size()].choice;
    return Engine::QualityChoice::Automatic;
}

}  // namespace Framework
