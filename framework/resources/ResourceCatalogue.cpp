/*
 * Turns resource asset files into typed resource objects, reading each path at most once while it
 * succeeds and keeping the result for later requests. Load reads a document and hands it to Read,
 * which picks the class from the "type" field. Price and disposal lists name further resources, so
 * Read comes back to Load through ReadNeeded, Resolve and ResolvePath. The set loading_ holds the
 * paths on that recursion and stops a cycle, while byPath_ owns what has been finished.
 */
#include "resources/ResourceCatalogue.h"

#include <stdexcept>

#include "assets/AssetError.h"
#include "assets/AssetReader.h"
#include "assets/DataFields.h"
#include "resources/ResourceFields.h"

namespace Framework {

namespace {

// Keeps what follows the last slash: in "Resources/CoinCount" the slash is at index 9, so the name
// is the text from index 10, "CoinCount". A path without a slash is returned whole.
std::string AssetNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Raises the failure through the reader that names the field; the reader always throws.
[[noreturn]] void Raise(const std::function<void(const std::string&)>& fail, const std::string& problem) {
    // The type of fail cannot promise that it throws, so the throw after it is what keeps
    // [[noreturn]] true should it ever return.
    fail(problem);
    throw std::logic_error(problem);
}

void ReadCommon(const Engine::AssetReader& root, PlayerResource& resource) {
    // The name the shop and the reward texts show.
    resource.ResourceName = root.String("ResourceName");
    resource.PlayerDataTag = root.String("PlayerDataTag");
    resource.maximumAmount = root.IntOr("maximumAmount", 0);
    resource.initialAmount = root.Int("initialAmount");
}

}  // namespace

PlayerResource& ResourceCatalogue::Load(std::string_view path) {
    // The map holds pointers, so references handed out earlier stay valid as more resources are
    // added.
    if (const auto it = byPath_.find(path); it != byPath_.end()) return *it->second;
    const Engine::AssetDocument document = assets_.Load(path);
    const std::string key(path);
    // Marked only after the document has loaded, so a failure there leaves nothing to undo. The
    // mark must be in place before Read, which may come back here for other paths.
    loading_.insert(key);
    std::unique_ptr<PlayerResource> resource;
    try {
        resource = Read(document.Root());
    } catch (...) {
        // A path left in the set would make every later reference to it look like a cycle. Nothing
        // is cached on failure, so a later Load reads the asset again.
        loading_.erase(key);
        throw;
    }
    loading_.erase(key);
    resource->assetName = AssetNameOf(path);
    PlayerResource& kept = *resource;
    byPath_.emplace(key, std::move(resource));
    return kept;
}

PlayerResource& ResourceCatalogue::ResolvePath(const std::string& path, const FailOn& fail) {
    // This check comes before Load because a path still being read is not in byPath_ yet. If A
    // needs B and B needs A, the second request for A stops here instead of recursing without end.
    if (loading_.count(path)) Raise(fail, "\"" + path + "\" refers back to itself");
    bool exists = false;
    try {
        exists = assets_.Exists(path);
    } catch (const Engine::AssetError& error) {
        // A path the folder rejects is reported against the field that names it.
        Raise(fail, error.Problem());
    }
    if (!exists) Raise(fail, "no resource asset at \"" + path + "\"");
    // Outside the try block, so an error inside the named asset keeps its own file and field.
    return Load(path);
}

Avatar& ResourceCatalogue::AsAvatar(PlayerResource& resource, const std::string& path, const FailOn& fail) {
    // Looks at the object's real class, so the asset is loaded and cached even when it turns out
    // not to be an avatar.
    auto* avatar = dynamic_cast<Avatar*>(&resource);
    if (!avatar) Raise(fail, "\"" + path + "\" is not an avatar");
    return *avatar;
}

PlayerResource& ResourceCatalogue::Resolve(const Engine::AssetReader& owner, std::string_view key) {
    return ResolvePath(owner.String(key), [&](const std::string& problem) { owner.Fail(key, problem); });
}

PlayerResource& ResourceCatalogue::Resolve(const Engine::AssetReader& element) {
    return ResolvePath(element.AsString(), [&](const std::string& problem) { element.Fail(problem); });
}

Avatar& ResourceCatalogue::ResolveAvatar(const Engine::AssetReader& owner, std::string_view key) {
    const FailOn fail = [&](const std::string& problem) { owner.Fail(key, problem); };
    const std::string path = owner.String(key);
    return AsAvatar(ResolvePath(path, fail), path, fail);
}

Avatar& ResourceCatalogue::ResolveAvatar(const Engine::AssetReader& element) {
    const FailOn fail = [&](const std::string& problem) { element.Fail(problem); };
    const std::string path = element.AsString();
    return AsAvatar(ResolvePath(path, fail), path, fail);
}

// Keeps the order of the list, which matters because an avatar's first entry is its price. A
// missing key gives an empty list. The entries point at resources the catalogue owns, so they must
// not outlive it.
std::vector<neededResource> ResourceCatalogue::ReadNeeded(const Engine::AssetReader& root,
                                                          std::string_view key) {
    std::vector<neededResource> needed;
    if (!root.Has(key)) return needed;
    const Engine::AssetReader list = root.Array(key);
    for (int i = 0; i < list.Size(); ++i) {
        const Engine::AssetReader entry = list.Element(i);
        neededResource item;
        item.amount = entry.Int("amount");
        item.resource = &Resolve(entry, "resource");
        needed.push_back(item);
    }
    return needed;
}

std::unique_ptr<PlayerResource> ResourceCatalogue::Read(const Engine::AssetReader& root) {
    // Checks the document against the field table before any value is used; what depends on the
    // type is checked below.
    Engine::CheckFields(root, ResourceFields());
    const std::string type = root.String("type");
    std::unique_ptr<PlayerResource> resource;
    if (type == "PlayerResource") {
        resource = std::make_unique<PlayerResource>();
    } else if (type == "CraftablePlayerResource" || type == "Avatar") {
        // Avatar and plain craftable share the list reading below, so both are built behind the
        // base pointer and only the avatar's own fields are read first.
        std::unique_ptr<CraftablePlayerResource> craftable;
        if (type == "Avatar") {
            auto avatar = std::make_unique<Avatar>();
            const std::string templateName = root.String("template");
            // Without a lookup function no template can be found, so every avatar fails on its
            // "template" field.
            Engine::SceneObject* visual = findTemplate_ ? findTemplate_(templateName) : nullptr;
            if (!visual) root.Fail("template", "no scene template named \"" + templateName + "\"");
            avatar->template_ = visual;
            avatar->ownedByDefault = root.BoolOr("ownedByDefault", false);
            craftable = std::move(avatar);
        } else {
            craftable = std::make_unique<CraftablePlayerResource>();
        }
        craftable->neededResources = ReadNeeded(root, "neededResources");
        craftable->resourcesToBeGainedWhenDisposed = ReadNeeded(root, "resourcesToBeGainedWhenDisposed");
        // The shop prices an avatar with its first needed resource.
        if (type == "Avatar" && craftable->neededResources.empty())
            root.Fail("neededResources", "an avatar needs a price: at least one resource and amount");
        resource = std::move(craftable);
    } else if (type == "DecayingResource") {
        auto decaying = std::make_unique<DecayingResource>();
        decaying->DecayingTime = root.IntOr("DecayingTime", 0);
        resource = std::move(decaying);
    } else if (type == "TimeRenewingResource") {
        auto renewing = std::make_unique<TimeRenewingResource>();
        renewing->renewTimeInSeconds = root.Int("renewTimeInSeconds");
        resource = std::move(renewing);
    } else {
        // Must throw, since resource is still null here and is dereferenced next.
        root.Fail("type", "unknown resource type \"" + type + "\"");
    }
    ReadCommon(root, *resource);
    return resource;
}

}  // namespace Framework
