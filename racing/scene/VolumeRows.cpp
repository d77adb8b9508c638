/*
 * Builds a panel's master, music and effects volume rows. One table drives the loop, and each row
 * is a rectangle carrying a VolumeSetting that refers to its label, with two buttons bound to that
 * setting's Lower and Raise.
 */
#include "core/Scene.h"
#include "playerdata/PlayerDataTags.h"
#include "scene/UiFactory.h"
#include "scene/Windows.h"
#include "sound/VolumeSetting.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace Racing {

void AddVolumeRows(Engine::SceneObject& panel, float top) {
    struct Row {
        const std::string* key;
        const char* caption;
        const char* name;
    };
    const Row rows[] = {{&Framework::PlayerDataTags::MasterVolume, "MASTER", "MasterVolume"},
                        {&Framework::PlayerDataTags::MusicVolume, "MUSIC", "MusicVolume"},
                        {&Framework::PlayerDataTags::EffectsVolume, "EFFECTS", "EffectsVolume"}};
    // Rectangles are placed by their centre, so `top` is the middle of the first row, whose upper
    // edge lies 24 units higher.
    float y = top;
    for (const Row& row : rows) {
        Engine::SceneObject& line = MakeRect(panel, row.name, {0.0f, y}, {400.0f, 48.0f});
        auto& setting = line.AddComponent<Framework::VolumeSetting>();
        setting.playerDataTag = *row.key;
        setting.caption = row.caption;
        // The label spans x from -185 to 65, which keeps it clear of the "-" button starting at
        // 82.
        setting.label = MakeLabel(line, "VolumeText", row.caption, {-60.0f, 0.0f}, {250.0f, 48.0f}, 24.0f);
        MakeButton(line, std::string(row.name) + "DownButton", "-", {110.0f, 0.0f}, {56.0f, 46.0f},
                   Palette::Button)
            .onClick.Bind(setting, &Framework::VolumeSetting::Lower);
        MakeButton(line, std::string(row.name) + "UpButton", "+", {175.0f, 0.0f}, {56.0f, 46.0f},
                   Palette::Button)
            .onClick.Bind(setting, &Framework::VolumeSetting::Raise);
        // Rows 48 high at steps of 56 leave gaps of 8: a `top` of 100 puts the centres at 100, 44
        // and -12.
        y -= 56.0f;
    }
}

}  // namespace Racing
