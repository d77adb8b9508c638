/*
 * Builds the two field tables that describe the advertising settings and ad reward assets, giving
 * for each field its key, type, meaning and, where it has them, its default and limits. Small
 * helpers make the repetitive settings entries, while the reward entries are written out because
 * their rules differ. Loaders reach the tables through the two accessors at the end and share one
 * constant copy of each.
 */
#include "ads/AdDataFields.h"

#include "ads/AdSettings.h"

namespace Framework {

namespace {

using Engine::DataField;
using Engine::DataKind;
using Engine::FieldType;

// Turns plain text into a JSON string by adding the quotes and nothing else. No character is
// escaped, so the text must not hold quotes, backslashes or control characters.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The default goes through Quoted because `defaultJson` holds JSON text: Rewarded_iOS has to be
// stored with its quotes to read as a string.
DataField Identifier(const char* key, const char* meaning, const std::string& value) {
    return DataField{.key = key,
                     .type = FieldType::Text,
                     .meaning = meaning,
                     .defaultJson = Quoted(value),
                     .required = false};
}

// A boolean default is the bare JSON word. With quotes around it, it would be a string and no
// longer match the field's type.
DataField Switch(const char* key, const char* meaning, bool value) {
    return DataField{.key = key,
                     .type = FieldType::Boolean,
                     .meaning = meaning,
                     .defaultJson = value ? "true" : "false",
                     .required = false};
}

DataKind MakeSettings() {
    // A default-constructed AdSettings supplies the defaults, so a changed initialiser in that
    // struct reaches this table without an edit here.
    const AdSettings made;
    DataKind kind;
    kind.id = "AdSettings";
    kind.title = "Advertising settings";
    kind.noun = "advertising-settings";
    kind.description =
        "The advertising service's identifiers per platform and its modes. Every field is optional; a "
        "field that is missing or refused keeps its default, with a line in the log.";
    kind.assets = {"Data/AdSettings"};
    kind.fields = {
        Identifier("androidGameId", "the service's game identifier on Android", made.androidGameId),
        Identifier("iOSGameId", "the service's game identifier on iOS", made.iOSGameId),
        Identifier("androidRewardedAdUnitId", "the rewarded ad unit on Android",
                   made.androidRewardedAdUnitId),
        Identifier("iOSRewardedAdUnitId", "the rewarded ad unit on iOS", made.iOSRewardedAdUnitId),
        Identifier("androidInterstitialAdUnitId", "the interstitial ad unit on Android",
                   made.androidInterstitialAdUnitId),
        Identifier("iOSInterstitialAdUnitId", "the interstitial ad unit on iOS",
                   made.iOSInterstitialAdUnitId),
        Switch("testMode", "whether the service shows test ads", made.testMode),
        Switch("enablePerPlacementMode", "whether ads load per placement", made.enablePerPlacementMode),
    };
    return kind;
}

DataKind MakeReward() {
    DataKind kind;
    kind.id = "AdReward";
    kind.title = "Ad rewards";
    kind.noun = "ad-reward";
    kind.description =
        "What watching a rewarded ad gives. A `CommonConsumableReward` adds `rewardCount` of the resource "
        "`reward` (both required, the count above 0); a `SecondChanceReward` continues the run.";
    kind.assets = {"Data/AdRewards/FreeCoins", "Data/AdRewards/SecondChance"};
    // These rules hold for every reward type. What only a consumable reward needs, a resource and
    // a count above 0, depends on `type` and is checked in LoadAdReward, so here `reward` and
    // `rewardCount` stay optional. The names listed for `type` must match the branches of
    // LoadAdReward: a new kind of reward has to be added in both places.
    kind.fields = {
        DataField{.key = "type",
                  .type = FieldType::Text,
                  .meaning = "the kind of reward",
                  .names = {"AdReward", "CommonConsumableReward", "SecondChanceReward"}},
        DataField{.key = "rewardName",
                  .type = FieldType::Text,
                  .meaning = "the name the reward's texts show",
                  .notEmpty = true},
        DataField{.key = "reward",
                  .type = FieldType::Text,
                  .meaning = "the resource the reward adds to, as a resource path",
                  .defaultJson = "null",
                  .required = false,
                  .nullable = true},
        DataField{.key = "rewardCount",
                  .type = FieldType::Integer,
                  .meaning = "how much of `reward` it adds",
                  .defaultJson = "0",
                  .required = false,
                  .bound = Engine::NumberBound{0, 1000000, false}},
    };
    return kind;
}

}  // namespace

const Engine::DataKind& AdSettingsFields() {
    // A function-local static is built on the first call, which avoids any dependence on the
    // initialisation order of other globals, and C++ makes that first call thread-safe. The
    // returned reference stays valid until static objects are destroyed at exit.
    static const Engine::DataKind fields = MakeSettings();
    return fields;
}

const Engine::DataKind& AdRewardFields() {
    static const Engine::DataKind fields = MakeReward();
    return fields;
}

}  // namespace Framework
