#pragma once
#include <functional>
#include <string>

#include "store/KeyValueStore.h"
#include "store/MemoryStore.h"

namespace Web {

// The player data in the browser's storage (the page's localStorage), behind the engine's store
// interface. The whole data is one entry, written in one synchronous call at every commit (each
// write, or the end of the outermost batch), so a commit is whole and in place before the next
// one starts, and it outlives a reload, a closed tab and a killed browser. Where the browser
// refuses its storage (a private window, cookies blocked, the quota spent), the game plays on
// memory and `notice` is told so once. An entry that cannot be read is kept aside under its own
// name, and the game starts afresh.
class BrowserStore final : public Engine::KeyValueStore {
public:
    // `name`: the entry's key in the page's storage.
    BrowserStore(std::string name, std::function<void(const std::string&)> notice);

    bool persistent() const { return persistent_; }

    bool HasKey(std::string_view key) const override { return values_.HasKey(key); }
    std::optional<int> GetInt(std::string_view key) const override { return values_.GetInt(key); }
    std::optional<std::string> GetString(std::string_view key) const override {
        return values_.GetString(key);
    }
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, std::string>> Entries() const override { return values_.Entries(); }
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;

    // The data as the entry holds it, and back (for the store's tests under Node).
    std::string Encode() const;
    static bool Decode(const std::string& text, Engine::MemoryStore& into);

private:
    void Commit();
    void Refused(const std::string& why);

    std::string name_;
    std::function<void(const std::string&)> notice_;
    Engine::MemoryStore values_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    bool persistent_ = true;
};

}  // namespace Web
