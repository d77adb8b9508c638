// Any bytes as a script: every line is either refused with a message or gives a command whose
// frame count stays within the bound, so no line can hang the runner.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        std::string problem;
        const auto parsed = Tools::ParseScriptLine(line, 1.0f / 60.0f, problem);
        if (parsed) {
            if (parsed->frames < 0 || parsed->frames > Tools::kMaxScriptLineFrames) std::abort();
        } else if (problem.empty()) {
            std::abort();  // a refusal must say why
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
