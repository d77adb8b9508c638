/*
 * Keeps the values in one sorted map whose variant records whether each was set as an integer or
 * as a text. A getter answers only for its own kind, and setting a key again replaces both the
 * value and its kind.
 */
#pragma once
#include <map>
#include <variant>

#include "store/KeyValueStore.h"

namespace Engine {

// A store that lives in memory only: for tests and for runs that must leave no trace.
class MemoryStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    // A text is not parsed: after SetString("a", "7") this returns nothing, though Entries lists
    // "7".
    std::optional<int> GetInt(std::string_view key) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const int* v = std::get_if<int>(&it->second)) return *v;
        return std::nullopt;
    }
    std::optional<std::string> GetString(std::string_view key) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
        return std::nullopt;
    }
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    void DeleteKey(std::string_view key) override {
        const auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }
    // The map iterates in key order, so the result needs no sorting.
    std::vector<std::pair<std::string, std::string>> Entries() const override {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [key, value] : values_) {
            if (const int* v = std::get_if<int>(&value)) {
                out.emplace_back(key, std::to_string(*v));
            } else {
                out.emplace_back(key, std::get<std::string>(value));
            }
        }
        return out;
    }

private:
    // std::less<> lets find compare a string_view with the keys directly, without building a
    // std::string for each lookup.
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace Engine
