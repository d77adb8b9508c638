#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The persistent key-value store: text keys, each holding a 32-bit integer or a text.
// Every write is durable once the call returns, or, inside a batch, once the batch ends.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // The integer under the key, or nothing when the key is absent or holds a text.
    virtual std::optional<int> GetInt(std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every key with its value as text, sorted by key (for dumps and tests).
    virtual std::vector<std::pair<std::string, std::string>> Entries() const = 0;

    // Writes between the two calls are saved together, in one commit, when the outermost batch
    // ends (reads see them at once). Batches nest. Use StoreBatch rather than the calls.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

    // Writes kept in memory because their save failed (a full disk, a file busy with another
    // program), and another try at saving them, which never waits for the file.
    virtual bool HasUnsavedChanges() const { return false; }
    virtual void RetrySave() {}
};

// A batch for the life of the object.
class StoreBatch {
public:
    explicit StoreBatch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }
    ~StoreBatch() { store_.EndBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    KeyValueStore& store_;
};

}  // namespace Engine
