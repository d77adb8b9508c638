#pragma once
// The settings of the settings screen that live with the player data besides the sound: the keys
// of the four driving keys and the renderer's quality. A save from before they existed holds
// neither and plays on the defaults; a stored value that does not read keeps the default and
// says so in the log.
#include <string>
#include <string_view>

#include "services/Services.h"

namespace Engine {
class Scene;
}

namespace Framework {

// The stored key of a driving key ("up" → "KeyUp"); empty for anything else.
const std::string& KeyTagOf(std::string_view action);

// Reads the stored keys into the scene's input.
void ApplyStoredKeys(Engine::Scene& scene);
// Stores the scene's keys as they stand.
void StoreKeys(Engine::Scene& scene);

// The stored quality (absent or unreadable: automatic).
Engine::QualityChoice StoredQuality(Engine::Scene& scene);
// Stores the choice and hands it to the front end.
void StoreQuality(Engine::Scene& scene, Engine::QualityChoice choice);
// What the settings screen calls a choice: "AUTO", "LOW", "MEDIUM", "HIGH".
std::string_view CaptionOf(Engine::QualityChoice choice);
// The next choice in that order, after HIGH AUTO again.
Engine::QualityChoice NextQuality(Engine::QualityChoice choice);

}  // namespace Framework
