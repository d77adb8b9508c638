/*
 * Describes the fields of a resource asset as data: key, type, meaning, default and bounds. Make
 * builds the description, with Amounts supplying the shape of one entry in the two resource lists,
 * and ResourceFields hands out a single shared copy. The catalogue checks each document against it
 * before reading, so the keys and type names here have to match the strings the catalogue reads
 * by.
 */
#include "resources/ResourceFields.h"

#include <memory>

namespace Framework {

namespace {

using Engine::DataField;
using Engine::DataKind;
using Engine::FieldType;

// The shape of one list entry, matching the "resource" and "amount" that ReadNeeded takes from
// each element. It is returned as a shared pointer to const, so several fields can refer to it and
// none can alter it.
std::shared_ptr<const DataKind> Amounts() {
    DataKind entry;
    entry.id = "ResourceAmount";
    entry.title = "an amount of a resource";
    entry.noun = "resource-amount";
    // The amount's bound starts at 0, so a price or refund cannot be negative, and ends at
    // 2147483647, the largest value of the 32-bit int it is read into.
    entry.fields = {
        DataField{.key = "resource",
                  .type = FieldType::Text,
                  .meaning = "the resource, as a resource path",
                  .notEmpty = true},
        DataField{.key = "amount",
                  .type = FieldType::Integer,
                  .meaning = "how much of it",
                  .bound = Engine::NumberBound{0, 2147483647, false}},
    };
    // The local is moved, not copied, into the shared object and is not used afterwards.
    return std::make_shared<const DataKind>(std::move(entry));
}

DataKind Make() {
    // Made once and used by both neededResources and resourcesToBeGainedWhenDisposed, so a change
    // to the entry shape reaches both lists.
    const std::shared_ptr<const DataKind> amounts = Amounts();
    DataKind kind;
    kind.id = "Resource";
    kind.title = "Player resources";
    kind.noun = "resource";
    // Spells out the needs that depend on the type, because the required flags below apply to
    // every type alike.
    kind.description =
        "Something a player owns an amount of, stored under its `PlayerDataTag`: coins, cars. An `Avatar` "
        "(a car) also needs `template` and a price in `neededResources` (the first entry is the shop's "
        "price); a `TimeRenewingResource` needs `renewTimeInSeconds`. An asset's name is its file name.";
    // Full resource paths without a file extension, in the form the catalogue's Load takes.
    kind.assets = {"Resources/CoinCount", "Resources/Avatars/Car_Sedan", "Resources/Avatars/Car_Coupe",
                   "Resources/Avatars/Car_Pickup", "Resources/Avatars/Car_Sports"};
    // One flat list serves all five types, so a field that only some types use is marked as not
    // required. The catalogue's Read still asks for "template" on an Avatar and
    // "renewTimeInSeconds" on a TimeRenewingResource, and neither has a default here. A new type
    // needs its name in the "type" entry and a branch in Read. Where a default is given, it
    // repeats the fallback in the catalogue: "0" for maximumAmount goes with IntOr(..., 0), so the
    // two must change together.
    kind.fields = {
        DataField{.key = "type",
                  .type = FieldType::Text,
                  .meaning = "the kind of resource",
                  .names = {"PlayerResource", "CraftablePlayerResource", "Avatar", "DecayingResource",
                            "TimeRenewingResource"}},
        DataField{.key = "ResourceName",
                  .type = FieldType::Text,
                  .meaning = "the name the shop and the reward texts show",
                  .notEmpty = true},
        DataField{.key = "PlayerDataTag",
                  .type = FieldType::Text,
                  .meaning = "the stored key of the amount",
                  .notEmpty = true},
        DataField{.key = "maximumAmount",
                  .type = FieldType::Integer,
                  .meaning = "the most a player may own (0: no limit)",
                  .defaultJson = "0",
                  .required = false,
                  .bound = Engine::NumberBound{0, 2147483647, false}},
        DataField{.key = "initialAmount", .type = FieldType::Integer, .meaning = "what a new player owns"},
        DataField{.key = "neededResources",
                  .type = FieldType::ObjectList,
                  .meaning = "the price (craftable resources and avatars)",
                  .defaultJson = "[]",
                  .required = false,
                  .items = amounts},
        DataField{.key = "resourcesToBeGainedWhenDisposed",
                  .type = FieldType::ObjectList,
                  .meaning = "what disposing of one gives back (craftable resources and avatars)",
                  .defaultJson = "[]",
                  .required = false,
                  .items = amounts},
        DataField{.key = "template",
                  .type = FieldType::Text,
                  .meaning = "the scene template of the car's look (avatars)",
                  .required = false,
                  .notEmpty = true},
        DataField{.key = "ownedByDefault",
                  .type = FieldType::Boolean,
                  .meaning = "whether a new player owns the car (avatars)",
                  .defaultJson = "false",
                  .required = false},
        DataField{.key = "DecayingTime",
                  .type = FieldType::Integer,
                  .meaning = "how long an amount lasts (decaying resources)",
                  .unit = "s",
                  .defaultJson = "0",
                  .required = false},
        DataField{.key = "renewTimeInSeconds",
                  .type = FieldType::Integer,
                  .meaning = "time to renew one (time-renewing resources)",
                  .unit = "s",
                  .required = false},
    };
    return kind;
}

}  // namespace

// Builds the description on the first call and returns the same object from then on, so callers
// may keep the reference. Initialisation of a local static is thread-safe in C++.
const Engine::DataKind& ResourceFields() {
    static const Engine::DataKind fields = Make();
    return fields;
}

}  // namespace Framework
