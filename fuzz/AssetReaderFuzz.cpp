// Any bytes as a data asset: parsing and every kind of read either succeed or throw AssetError;
// nothing else may escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/AssetDocument.h"
#include "assets/AssetError.h"
#include "assets/AssetReader.h"

namespace {

// Runs one read and swallows AssetError alone, so a refused read does not stop those after it,
// while any other exception still reaches the fuzzer.
template <class Read>
void Try(Read read) {
    try {
        read();
    } catch (const Engine::AssetError&) {
    }
}

// Walks the document depth first and tries the scalar reads on each value whatever its type, so
// mismatches are exercised as well as matches.
void Visit(const Engine::AssetReader& value) {
    Try([&] { (void)value.AsFloat(); });
    Try([&] { (void)value.AsInt(); });
    Try([&] { (void)value.AsBool(); });
    Try([&] { (void)value.AsString(); });
    Try([&] { (void)value.Element(0); });
    if (value.IsArray()) {
        for (int i = 0; i < value.Size(); ++i) Visit(value.Element(i));
    }
    if (value.IsObject()) {
        for (const std::string& key : value.Keys()) {
            Try([&] { (void)value.FloatArray(key); });
            Try([&] { (void)value.IntArray(key); });
            Try([&] { (void)value.StringArray(key); });
            Try([&] { (void)value.FloatOr(key, 0.0f); });
            Try([&] { (void)value.StringOr(key, ""); });
            Try([&] { value.Fail(key, "a rule of the caller's"); });
            std::string text;
            // Called outside Try, unlike the reads above: an AssetError from here ends this visit
            // and is caught by the nearest enclosing Try or by the entry point.
            value.ReadOrKeep(key, text);
            bool flag = false;
            value.ReadOrKeep(key, flag);
            Try([&] { Visit(value.Object(key)); });
            Try([&] { Visit(value.Array(key)); });
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view covers exactly the given bytes with no terminator added, so parsing has to stop at
    // its length.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Engine::AssetDocument document = Engine::AssetDocument::Parse(text, "fuzz.json");
        Visit(document.Root());
    } catch (const Engine::AssetError&) {
    }
    return 0;
}
