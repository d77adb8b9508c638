// Writes the designer data's JSON Schemas (schemas/<kind>.schema.json) and reference
// (docs/data-reference.md) from the field tables the loaders check against, or checks that the
// files in a source tree are those it would write and that each shipped asset names its schema.
//   racer-data-docs --write ROOT    renews the files under ROOT (the source tree)
//   racer-data-docs --check ROOT    exit 1 naming each stale file or asset, 0 when all are current
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "assets/DataFields.h"
#include "scene/DataKinds.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// What each generated file under the root holds.
std::map<std::string, std::string> Generated() {
    std::map<std::string, std::string> files;
    const auto kinds = Racing::DataKinds();
    for (const Engine::DataKind* kind : kinds)
        files["schemas/" + kind->id + ".schema.json"] = Engine::SchemaOf(*kind);
    files["docs/data-reference.md"] = Engine::ReferenceOf(kinds);
    return files;
}

// The "$schema" an asset at `resourcePath` must name: its schema's path relative to the asset.
std::string SchemaReference(const std::string& resourcePath, const std::string& id) {
    const fs::path asset = fs::path("assets") / (resourcePath + ".json");
    return fs::path("schemas/" + id + ".schema.json")
        .lexically_relative(asset.parent_path())
        .generic_string();
}

int Check(const fs::path& root) {
    int stale = 0;
    for (const auto& [name, text] : Generated()) {
        if (ReadFile(root / name) != text) {
            std::fprintf(stderr, "racer-data-docs: %s is stale; run racer-data-docs --write %s\n",
                         name.c_str(), root.c_str());
            ++stale;
        }
    }
    for (const Engine::DataKind* kind : Racing::DataKinds()) {
        for (const std::string& path : kind->assets) {
            const std::string wanted = SchemaReference(path, kind->id);
            const std::string text = ReadFile(root / "assets" / (path + ".json"));
            const auto json = nlohmann::json::parse(text, nullptr, false);
            const bool names = json.is_object() && json.contains("$schema") && json["$schema"] == wanted;
            if (!names) {
                std::fprintf(stderr,
                             "racer-data-docs: assets/%s.json must name its schema: \"$schema\": \"%s\"\n",
                             path.c_str(), wanted.c_str());
                ++stale;
            }
        }
    }
    return stale == 0 ? 0 : 1;
}

int Write(const fs::path& root) {
    for (const auto& [name, text] : Generated()) {
        const fs::path file = root / name;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "racer-data-docs: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode == "--write") return Write(argv[2]);
    if (mode == "--check") return Check(argv[2]);
    std::fprintf(stderr, "usage: racer-data-docs --write|--check SOURCE_ROOT\n");
    return 2;
}
