#pragma once
#include <string>
#include <string_view>

#include "config/RacingGameConfig.h"

namespace Racing {

// The values in force written back as a configuration file, in the assets' own format and key
// order: `sourceText` is the file they were loaded from, whose keys keep their order and
// spelling (old or new), whose cars and templates stay as they are, and whose every tunable value
// (the framework's animation and pacing, every racing field) takes the value in force. Numbers
// are written in their shortest form (a whole number without a decimal point), as the shipped
// files write them; without `keepSchema` the file's "$schema" is left out (a copy outside the
// assets folder would point nowhere). Throws Engine::AssetError when `sourceText` is no
// configuration object.
std::string WriteGameConfig(std::string_view sourceText, const std::string& sourceName,
                            const Framework::GameConfig& base, const GameConfig& racing, bool keepSchema);

// The value in force of the field with file key `key` (either spelling) as JSON text ("38",
// "[12, 20]", "true"), or "" for a key that is no tunable field.
std::string ConfigValueText(const Framework::GameConfig& base, const GameConfig& racing,
                            std::string_view key);

}  // namespace Racing
