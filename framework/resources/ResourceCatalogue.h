#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetFolder.h"
#include "resources/PlayerResource.h"

namespace Engine {
class AssetReader;
class Scene;
class SceneObject;
}  // namespace Engine

namespace Framework {

// Finds a scene template by the name a data asset gives it; null when there is none.
using TemplateLookup = std::function<Engine::SceneObject*(std::string_view name)>;

// The resource and avatar assets of the game, each loaded once by its resource path (for
// example "Resources/CoinCount") and owned here. An asset's name is the last part of its path.
//
// An asset file holds an object with "type" (PlayerResource, CraftablePlayerResource,
// DecayingResource, TimeRenewingResource or Avatar) and the fields of that type; other assets
// name a resource by its path. Bad data throws Engine::AssetError naming the file and field.
class ResourceCatalogue {
public:
    // Reads the assets of `assets`; so do the loaders of the assets that name resources (they
    // take the folder from here, so an asset and the resources it names come from one folder).
    explicit ResourceCatalogue(Engine::AssetFolder assets, TemplateLookup findTemplate = {})
        : assets_(std::move(assets)), findTemplate_(std::move(findTemplate)) {}

    const Engine::AssetFolder& Assets() const { return assets_; }

    PlayerResource& Load(std::string_view path);
    // The resource that another asset names by its path, in the field `key` of `owner` or in
    // the array element `element`. A path that names no asset, or no avatar where one is wanted,
    // fails on that field.
    PlayerResource& Resolve(const Engine::AssetReader& owner, std::string_view key);
    PlayerResource& Resolve(const Engine::AssetReader& element);
    Avatar& ResolveAvatar(const Engine::AssetReader& owner, std::string_view key);
    Avatar& ResolveAvatar(const Engine::AssetReader& element);

private:
    using FailOn = std::function<void(const std::string& problem)>;  // throws
    PlayerResource& ResolvePath(const std::string& path, const FailOn& fail);
    static Avatar& AsAvatar(PlayerResource& resource, const std::string& path, const FailOn& fail);
    std::unique_ptr<PlayerResource> Read(const Engine::AssetReader& root);
    std::vector<neededResource> ReadNeeded(const Engine::AssetReader& root, std::string_view key);

    Engine::AssetFolder assets_;
    TemplateLookup findTemplate_;
    std::map<std::string, std::unique_ptr<PlayerResource>, std::less<>> byPath_;
    std::set<std::string, std::less<>> loading_;  // paths being read, to refuse a cycle
};

}  // namespace Framework
