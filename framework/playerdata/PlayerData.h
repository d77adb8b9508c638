/*
 * Plain records that the loader fills from the asset and the player-data module walks to seed the
 * store.
 */
#pragma once
#include <string>
#include <vector>

namespace Framework {

class PlayerResource;

struct BoolValue {
    std::string key;
    bool value = false;
    bool defaultValue = false;
};
struct IntValue {
    std::string key;
    int value = 0;
    int defaultValue = 0;
};
struct StringValue {
    std::string key;
    std::string value;
    std::string defaultValue;
};

// The designer's player-data defaults (a data asset).
struct PlayerData {
    std::vector<BoolValue> boolValues;
    std::vector<IntValue> intValues;
    std::vector<StringValue> stringValues;
    // Not owned: destroying this struct leaves the resources alone, so they must outlive it.
    std::vector<PlayerResource*> playerResources;
    bool validate = false;
};

}  // namespace Framework
