#pragma once
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Framework {

class PlayerResource;
class PlayerDataStore;

// A countable thing the player owns (coins, a car), counted in the persistent store under its
// own key. Data asset; amounts are read and written in the player store.
class PlayerResource {
public:
    virtual ~PlayerResource() = default;

    std::string ResourceName;
    std::string PlayerDataTag;
    int maximumAmount = 0;
    int initialAmount = 0;
    // The data asset's own name (for avatars, their identity in lists).
    std::string assetName;

    // The amounts live in the given game's player store.
    int GetCurrentAmount(const PlayerDataStore& store) const;
    void SetCurrentAmount(const PlayerDataStore& store, int amount) const;
    // `defaultValue` has no effect; the amount saturates at the 32-bit limits.
    void UpdateResourceAmount(const PlayerDataStore& store, int delta, int defaultValue) const;
};

struct neededResource {
    PlayerResource* resource = nullptr;
    int amount = 0;
};

class CraftablePlayerResource : public PlayerResource {
public:
    std::vector<neededResource> neededResources;
    std::vector<neededResource> resourcesToBeGainedWhenDisposed;
};

class DecayingResource : public PlayerResource {
public:
    int DecayingTime = 0;
};

class TimeRenewingResource : public PlayerResource {
public:
    int renewTimeInSeconds = 0;
    int RenewTimeInSeconds(const PlayerDataStore& store) const;
};

// A selectable car. `template_` is the template of the car's visual.
class Avatar : public CraftablePlayerResource {
public:
    Engine::Ref<Engine::SceneObject> template_;
    bool ownedByDefault = false;
};

}  // namespace Framework
