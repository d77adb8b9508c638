/*
 * Describes the support window's addresses as data fields and gathers the descriptions of the
 * game's designer data into one list. The support description is built from a small table of keys
 * and meanings, while the others come from their own modules. Nothing here reads an asset; callers
 * get pointers to shared constant descriptions.
 */
#include "scene/DataKinds.h"

#include "ads/AdDataFields.h"
#include "config/RacingGameConfigFields.h"
#include "online/BackendSettingsFields.h"
#include "playerdata/PlayerDataFields.h"
#include "resources/ResourceFields.h"
#include "sound/SoundClipsFields.h"

namespace Racing {

namespace {

Engine::DataKind MakeSupport() {
    Engine::DataKind kind;
    kind.id = "SupportSettings";
    kind.title = "Support addresses";
    kind.noun = "support-settings";
    kind.description =
        "The addresses the support window's buttons open. Every field is optional; a field that is missing "
        "or refused is left empty, with a line in the log.";
    kind.assets = {"Data/SupportSettings"};
    const std::pair<const char*, const char*> addresses[] = {
        {"iOSURL", "the game's store page on iOS (RATE)"},
        {"androidURL", "the game's store page on Android (RATE)"},
        {"appURL", "the page SHARE sends"},
        {"facebookURL", "the game's Facebook page"},
        {"twitterURL", "the game's Twitter page"},
        {"instagramURL", "the game's Instagram page"},
        {"youtubeURL", "the game's YouTube channel"},
    };
    // Each pair becomes an optional text field. The default is JSON text, so an empty string is
    // written as two quote characters.
    for (const auto& [key, meaning] : addresses)
        kind.fields.push_back(Engine::DataField{.key = key,
                                                .type = Engine::FieldType::Text,
                                                .meaning = meaning,
                                                .defaultJson = "\"\"",
                                                .required = false});
    return kind;
}

}  // namespace

const Engine::DataKind& SupportSettingsFields() {
    // Built on the first call and kept until the program ends, so the pointer DataKinds() hands
    // out stays valid.
    static const Engine::DataKind fields = MakeSupport();
    return fields;
}

std::vector<const Engine::DataKind*> DataKinds() {
    return {&GameConfigFields(),
            &Framework::PlayerDataFields(),
            &Framework::ResourceFields(),
            &Framework::SoundClipsFields(),
            &Framework::AdSettingsFields(),
            &Framework::AdRewardFields(),
            &Framework::BackendSettingsFields(),
            &SupportSettingsFields()};
}

}  // namespace Racing
