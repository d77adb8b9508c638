/*
 * Turns a player-data defaults document into a PlayerData, or fails on the field that breaks a
 * rule. LoadPlayerData opens the document and ReadPlayerData does the work: a check against the
 * field description, then the keyed lists through ReadEntries, then the resources, and last the
 * required counters and switches, which can be judged only once the lists are filled. One set of
 * keys runs through the reading, so a repeat is found across lists too.
 */
#include "playerdata/PlayerDataLoader.h"

#include <algorithm>
#include <set>
#include <string>

#include "assets/AssetReader.h"
#include "assets/DataFields.h"
#include "playerdata/PlayerDataFields.h"
#include "playerdata/PlayerDataTags.h"

namespace Framework {

namespace {

using Engine::AssetReader;

// Reads one keyed list; readValue fetches a value of the entry's type and serves both fields. The
// caller passes the same keys set for the lists, so "Music" under boolValues and again under
// intValues fails at the second.
template <class Entry, class Read>
std::vector<Entry> ReadEntries(const AssetReader& root, std::string_view listKey, std::set<std::string>& keys,
                               Read readValue) {
    std::vector<Entry> entries;
    if (!root.Has(listKey)) return entries;
    const AssetReader list = root.Array(listKey);
    for (int i = 0; i < list.Size(); ++i) {
        const AssetReader item = list.Element(i);
        Entry entry;
        entry.key = item.String("key");
        if (!keys.insert(entry.key).second)
            item.Fail("key", "must be listed once, found \"" + entry.key + "\" again");
        entry.defaultValue = readValue(item, "defaultValue");
        // Without "value" an entry starts equal to its default: a "CoinCount" with only a
        // defaultValue of 50 gets value 50.
        entry.value = item.Has("value") ? readValue(item, "value") : entry.defaultValue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool HasKey(const auto& entries, const std::string& key) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.key == key; });
}

}  // namespace

std::unique_ptr<PlayerData> ReadPlayerData(const AssetReader& root, ResourceCatalogue& resources) {
    Engine::CheckFields(root, PlayerDataFields());
    auto data = std::make_unique<PlayerData>();
    std::set<std::string> keys;
    data->boolValues = ReadEntries<BoolValue>(
        root, "boolValues", keys, [](const AssetReader& r, std::string_view k) { return r.Bool(k); });
    data->intValues = ReadEntries<IntValue>(
        root, "intValues", keys, [](const AssetReader& r, std::string_view k) { return r.Int(k); });
    data->stringValues = ReadEntries<StringValue>(
        root, "stringValues", keys, [](const AssetReader& r, std::string_view k) { return r.String(k); });
    if (root.Has("playerResources")) {
        const AssetReader list = root.Array("playerResources");
        for (int i = 0; i < list.Size(); ++i) {
            PlayerResource& resource = resources.Resolve(list.Element(i));
            // A tag shares the set with the entry keys because both become keys of one store; an
            // int entry and a resource of the same name would compete for one stored number.
            if (!keys.insert(resource.PlayerDataTag).second)
                list.Element(i).Fail("its tag \"" + resource.PlayerDataTag + "\" is seeded twice");
            data->playerResources.push_back(&resource);
        }
    }
    data->validate = root.BoolOr("validate", false);

    // Counters that the game only ever adds to must start from a seeded value.
    for (const std::string* counter :
         {&PlayerDataTags::SessionCount, &PlayerDataTags::GamePlayedCount,
          &PlayerDataTags::GamePlayCountToInterstitial, &PlayerDataTags::CoinCount}) {
        // Unseeded, a counter would read as NotFound (-6666), and UpdateInt by 1 would store
        // -6665.
        const bool asResource =
            std::any_of(data->playerResources.begin(), data->playerResources.end(),
                        [&](const PlayerResource* r) { return r->PlayerDataTag == *counter; });
        if (!asResource && !HasKey(data->intValues, *counter))
            root.Fail("intValues", "the counter \"" + *counter +
                                       "\" is not seeded: list it here or as a player resource's tag");
    }
    // Only a bool entry counts here. GetBool stores false for an absent key, so an unseeded switch
    // would start off.
    for (const std::string* sw : {&PlayerDataTags::Music, &PlayerDataTags::SFX}) {
        if (!HasKey(data->boolValues, *sw))
            root.Fail("boolValues", "the switch \"" + *sw + "\" is not seeded");
    }
    return data;
}

std::unique_ptr<PlayerData> LoadPlayerData(std::string_view resourcePath, ResourceCatalogue& resources) {
    const Engine::AssetDocument document = resources.Assets().Load(resourcePath);
    return ReadPlayerData(document.Root(), resources);
}

}  // namespace Framework
