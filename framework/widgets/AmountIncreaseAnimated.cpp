/*
 * Steps a label's number from a start value towards an end value, pausing after each step, and can
 * append a maximum behind a slash. Start looks up the Text component on the same object, and the
 * routine fetches it again at each step, so the routine relies on Start having run.
 */
#include "widgets/AmountIncreaseAnimated.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Text.h"
#include "log/Console.h"
#include "resources/PlayerResource.h"
#include "ui/Text.h"

namespace Framework {

void AmountIncreaseAnimated::Start() {
    valueText = GetComponent<Engine::Text>();
}

Engine::Routine AmountIncreaseAnimated::startTextCounting(int startingValue, int endValue,
                                                          float incrementTime, int incrementcount) {
    Engine::Console::Error("Counting from " + std::to_string(startingValue) + " to " +
                           std::to_string(endValue));
    // 64-bit arithmetic: the distance between two 32-bit values does not fit 32 bits.
    const std::int64_t distance = static_cast<std::int64_t>(endValue) - startingValue;
    // Clamping to the distance keeps the step from becoming 0. From 10 to 4 in 3 steps the
    // distance is -6 and the step -2, so the label shows 8, 6, 4; asked for 20 steps, it makes 6
    // of -1.
    const std::int64_t count = distance >= 1 ? std::min<std::int64_t>(incrementcount, distance)
                                             : std::min<std::int64_t>(incrementcount, -distance);
    // Equal values or a step count below 1 stop here, before the divisions by count, and leave the
    // label as it was.
    if (count < 1) co_return;
    const std::int64_t step = distance / count;
    const float wait = incrementTime / static_cast<float>(count);
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::int64_t value = startingValue + step * i;
        Engine::Text* label = valueText.Get();
        if (isMaxMin) {
            Engine::Console::Error("XXXXXXX-------" + std::to_string(startingValue) +
                                   std::to_string(step * i));
            const int maximum = playerResource ? playerResource->maximumAmount : 0;
            if (label) label->text = std::to_string(value) + "/" + std::to_string(maximum);
        } else if (label) {
            label->text = std::to_string(value);
        }
        co_await Engine::WaitForSeconds{wait};
    }
}

}  // namespace Framework
