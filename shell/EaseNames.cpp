#include "shell/EaseNames.h"

#include <array>
#include <utility>

namespace Vantorel::Common {

bool EaseFromName(std::string_view name, Engine::Ease& ease) {
    using Engine::Ease;
    static constexpr std::array<std::pair<std::string_view, Ease>, 5> kNames = {{
        {"Linear", Ease::Linear},
        {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},
        {"Default", Ease::Default},
    }};
    for (const auto& [text, value] : kNames) {
        if (text == name) {
            ease = value;
            return true;
        }
    }
    return false;
}

}  // namespace Vantorel::Common
