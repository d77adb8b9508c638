/*
 * Keeps the player data in memory and mirrors all of it as one JSON entry in localStorage. The
 * constructor fills values_ from the entry through Decode; after that a change alters values_
 * first and then goes to Commit, which encodes and writes the whole. An open batch holds that
 * write back. The first refusal clears persistent_ for good, and the same calls then work on
 * memory alone.
 */
#include "web/BrowserStore.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "log/Console.h"

namespace Web {
namespace {

// The entry's text, or null when there is none; `refused` is set when the storage cannot be
// used at all. The text is the program's to free.
EM_JS(char*, ReadEntry, (const char* name, int* refused), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        if (text == null) return 0;
        // Counted in UTF-8 bytes plus the ending zero: "é" is one character but needs 2 + 1 = 3
        // bytes.
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        return buffer;
    } catch (error) {
        HEAP32[refused >> 2] = 1;
        return 0;
    }
});

// Writes the entry; false when the browser refuses (no storage, the quota spent).
EM_JS(int, WriteEntry, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (error) {
        return 0;
    }
});

// Whether the storage takes a write at all (a private window may read but not write).
EM_JS(int, StorageWritable, (), {
    try {
        const probe = '__racer_probe__';
        window.localStorage.setItem(probe, '1');
        window.localStorage.removeItem(probe);
        return 1;
    } catch (error) {
        return 0;
    }
});

}  // namespace

BrowserStore::BrowserStore(std::string name, std::function<void(const std::string&)> notice)
    : name_(std::move(name)), notice_(std::move(notice)) {
    int refused = 0;
    char* text = ReadEntry(name_.c_str(), &refused);
    if (refused || !StorageWritable()) {
        // Text can be here even so, when the read worked but the write probe failed; after a
        // failed read it is null, which free ignores.
        std::free(text);
        Refused("the browser refuses this page its storage");
        return;
    }
    if (!text) return;
    const std::string stored(text);
    std::free(text);
    if (!Decode(stored, values_)) {
        // Nothing is lost: the unreadable entry stays under a name of its own.
        const std::string aside = name_ + ".damaged";
        WriteEntry(aside.c_str(), stored.c_str());
        Engine::Console::Error("web: the saved player data could not be read; it is kept as '" + aside +
                               "' and the game starts afresh");
        // Decode stores values while it checks them, so a failure halfway leaves some behind.
        values_.DeleteAll();
    }
}

std::string BrowserStore::Encode() const {
    nlohmann::json ints = nlohmann::json::object(), texts = nlohmann::json::object();
    for (const auto& [key, value] : values_.Entries()) {
        if (const std::optional<int> number = values_.GetInt(key))
            ints[key] = *number;
        else
            texts[key] = value;
    }
    return nlohmann::json{{"version", 1}, {"ints", ints}, {"texts", texts}}.dump();
}

bool BrowserStore::Decode(const std::string& text, Engine::MemoryStore& into) {
    // With exceptions turned off, broken text gives a discarded value, which is not an object and
    // fails the check below.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object() || !data.contains("ints") || !data.contains("texts") || !data["ints"].is_object() ||
        !data["texts"].is_object())
        return false;
    for (const auto& [key, value] : data["ints"].items()) {
        if (!value.is_number_integer()) return false;
        const long long number = value.get<long long>();
        // Checked in the wider type before the cast: 2147483648 is refused here, as an int cannot
        // hold it.
        if (number < INT32_MIN || number > INT32_MAX) return false;
        into.SetInt(key, static_cast<int>(number));
    }
    for (const auto& [key, value] : data["texts"].items()) {
        if (!value.is_string()) return false;
        into.SetString(key, value.get<std::string>());
    }
    return true;
}

void BrowserStore::SetInt(std::string_view key, int value) {
    values_.SetInt(key, value);
    Commit();
}

void BrowserStore::SetString(std::string_view key, std::string_view value) {
    values_.SetString(key, value);
    Commit();
}

void BrowserStore::DeleteKey(std::string_view key) {
    values_.DeleteKey(key);
    Commit();
}

void BrowserStore::DeleteAll() {
    values_.DeleteAll();
    Commit();
}

// The depth drops before Commit looks at it, or Commit would hold the write back again. Two nested
// batches with three changes write once: the inner end takes the depth from 2 to 1, the outer from
// 1 to 0 with dirty_ set. An end without a beginning does nothing.
void BrowserStore::EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && dirty_) Commit();
}

void BrowserStore::Commit() {
    dirty_ = true;
    if (batchDepth_ > 0 || !persistent_) return;
    dirty_ = false;
    if (!WriteEntry(name_.c_str(), Encode().c_str()))
        Refused("the browser refused to save (its storage is full or closed)");
}

// Can run inside the constructor, so `notice` must not count on the caller holding the store yet.
void BrowserStore::Refused(const std::string& why) {
    if (!persistent_) return;
    persistent_ = false;
    Engine::Console::Error("web: " + why + "; the game plays on memory");
    if (notice_) notice_("Progress cannot be saved in this browser; this game plays on memory.");
}

}  // namespace Web
