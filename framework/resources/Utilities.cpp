/*
 * Draws random items by weight from a shared slot table, and offers small array and UI helpers.
 * DropCalculation first settles how many items drop, then turns rates into weights, lays each
 * identifier out in as many slots as its weight, and picks slots at random, removing a picked
 * item's slots before the next pick. CalculateDropRates writes the same static table from a map
 * instead, without drawing. Because the table is shared and unguarded by a lock, calls that touch
 * it must not overlap across threads.
 */
#include "resources/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "log/Console.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace Framework {

namespace {

// A rate above this many percent is cut to it, so one bad value cannot ask for a table of
// billions of slots (the weight stays far below the int range).
constexpr float kMaxDropRate = 10000.0f;
// The whole table is never longer than this; items beyond it get no slots.
constexpr std::size_t kMaxSlots = 16'000'000;

// Whether a uniform draw from 0..9999 falls below a percent chance (integer part times 100).
bool ChanceSucceeds(float chancePercent, int draw) {
    if (!(chancePercent > 0.0f)) return false;  // also false for NaN
    // A chance of 12.7 is cut to 12 and compared as 1200, so draws 0 to 1199 succeed, 12 percent
    // of them. From 100 up, every draw succeeds.
    return static_cast<double>(draw) < std::trunc(static_cast<double>(chancePercent)) * 100.0;
}

}  // namespace

std::vector<int> Utilities::DropProbabilities;

// 2.9 gives 200, 0.9 gives 0, and 20000 is first cut to 10000 and gives 1,000,000.
int Utilities::WeightOf(float dropRate) {
    if (!(dropRate >= 1.0f)) return 0;  // below 1 percent, negative or NaN
    if (dropRate > kMaxDropRate) {
        Engine::Console::Error("Drop rate " + Engine::ToText(dropRate) + " is above " +
                               Engine::ToText(kMaxDropRate) + " percent; it counts as " +
                               Engine::ToText(kMaxDropRate));
        dropRate = kMaxDropRate;
    }
    return static_cast<int>(std::trunc(dropRate)) * 100;
}

std::map<int, int> Utilities::DropCalculation(const DropRates& _DropRates,
                                              const std::vector<float>& DropCountProbabilitiesFromGameplay,
                                              int MaximumDropCount, int MinimumDropCount,
                                              Engine::Random& random) {
    using Engine::Console;
    using Engine::ToText;
    const std::vector<float>& chances = DropCountProbabilitiesFromGameplay;
    std::map<int, int> result;

    // Progress lines go through Console::Error too, so an error line from this method does not by
    // itself mean a failure.
    Console::Error(" DropCountProbabilitiesFromGameplay :" + ToText(static_cast<int>(chances.size())));
    int dropCount = MinimumDropCount;
    // With a minimum of 1, position 0 is skipped and the count starts at 1. A negative minimum is
    // raised to 0 for the index only, as casting it to an unsigned type would give a huge start;
    // the count itself still starts negative.
    for (std::size_t j = static_cast<std::size_t>(std::max(MinimumDropCount, 0)); j < chances.size(); ++j) {
        // Drawn before the chance is looked at, so even a chance of 0 advances the random
        // sequence.
        const int draw = random.Range(0, 10000);
        if (ChanceSucceeds(chances[j], draw)) {
            Console::Error(" DropCountProbabilitiesFromGameplay :" + ToText(chances[j]));
            ++dropCount;
        }
    }
    if (dropCount > MaximumDropCount) dropCount = MaximumDropCount;

    // Each identifier counts once; a repeated one would otherwise fill slots twice.
    std::vector<std::pair<int, int>> weights;
    weights.reserve(_DropRates.size());
    std::unordered_set<int> seen;
    for (const auto& [id, rate] : _DropRates) {
        if (!seen.insert(id).second) {
            Console::Error("Item Id:" + ToText(id) + " is listed twice; the later rate is ignored");
            continue;
        }
        weights.emplace_back(id, WeightOf(rate));
    }

    const int itemCount = static_cast<int>(weights.size());
    Console::Error("Drop Rates Length:" + ToText(itemCount));
    std::size_t totalSlots = 0;
    for (auto& [id, weight] : weights) {
        Console::Error("Item Id:" + ToText(id) + "  Drop Rate:" + ToText(weight));
        // Cannot wrap, since each weight is cut to the room left. Sixteen items at the top weight
        // of 1,000,000 fill the table, and a seventeenth gets 0 slots and can never be drawn.
        const std::size_t room = kMaxSlots - totalSlots;
        if (static_cast<std::size_t>(weight) > room) {
            Console::Error("Item Id:" + ToText(id) + " does not fit in the drop table; it gets " +
                           ToText(static_cast<int>(room)) + " slots");
            weight = static_cast<int>(room);
        }
        totalSlots += static_cast<std::size_t>(weight);
    }
    Console::Error("Keys Length " + ToText(itemCount));
    // Five drops asked of three items become two, while three asked of three stay three. With no
    // items the count becomes -1 and the method returns empty below.
    if (itemCount < dropCount) dropCount = itemCount - 1;

    DropProbabilities.assign(totalSlots, 0);
    std::size_t slot = 0;
    for (const auto& [id, weight] : weights) {
        // Rates of 2 for item 7 and 1 for item 9 put 7 in slots 0 to 199 and 9 in slots 200 to
        // 299.
        std::fill_n(DropProbabilities.begin() + static_cast<std::ptrdiff_t>(slot), weight, id);
        slot += static_cast<std::size_t>(weight);
    }

    Console::Error("Drop Count:" + ToText(dropCount));
    // Returns only after the rebuild, so the shared table matches these rates even when nothing
    // drops.
    if (dropCount <= 0) return result;

    // The live part is [0, live); a drawn item's slots are replaced by slots from its end.
    std::size_t live = DropProbabilities.size();
    for (int drawn = 0; drawn < dropCount; ++drawn) {
        if (live == 0) {
            Console::Error("No item left to drop after " + ToText(drawn) + " of " + ToText(dropCount) +
                           " drops");
            break;
        }
        Console::Error("Range:" + ToText(static_cast<int>(live - 1)));
        const int index = random.Range(0, static_cast<int>(live));
        Console::Error("Drop Index:" + ToText(index));
        const int id = DropProbabilities[static_cast<std::size_t>(index)];
        Console::Error("Drop Id:" + ToText(id));
        result[id] = 1;
        // The index stays put after a replacement because the slot moved in may hold the same
        // identifier. Drawing 7 from 7 7 9 moves 9 to the front, then drops the second 7, leaving
        // one live slot. This overwrites the shared table, so its runs may be broken after a draw.
        for (std::size_t i = 0; i < live;) {
            if (DropProbabilities[i] == id) {
                DropProbabilities[i] = DropProbabilities[live - 1];
                --live;
            } else {
                ++i;
            }
        }
    }
    return result;
}

// Rates {0: 1, 1: 2} put 0 in slots 0 to 99 and 1 in slots 100 to 299, and return 300. Slots past
// the returned count keep their earlier contents.
int Utilities::CalculateDropRates(const std::map<int, float>& _DropRates) {
    const int count = static_cast<int>(_DropRates.size());
    std::size_t slot = 0;
    for (int key = 0; key < count; ++key) {
        const auto it = _DropRates.find(key);
        if (it == _DropRates.end()) {
            Engine::Console::Error("CalculateDropRates: the rates have no key " + Engine::ToText(key) +
                                   "; keys must run from 0 to " + Engine::ToText(count - 1));
            break;
        }
        const auto weight = static_cast<std::size_t>(WeightOf(it->second));
        // An item that does not fit ends the writing, unlike in DropCalculation, where it gets the
        // remaining room.
        if (weight > kMaxSlots - slot) {
            Engine::Console::Error("CalculateDropRates: the table is full at key " + Engine::ToText(key));
            break;
        }
        if (DropProbabilities.size() < slot + weight) {
            Engine::Console::Error(
                "CalculateDropRates: the drop table was shorter than the rates need; lengthened");
            DropProbabilities.resize(slot + weight, 0);
        }
        std::fill_n(DropProbabilities.begin() + static_cast<std::ptrdiff_t>(slot), weight, key);
        slot += weight;
    }
    return static_cast<int>(slot);
}

std::vector<int> Utilities::ExcludeElementFromIntegerArray(const std::vector<int>& _array,
                                                           int ElementToBeExclude) {
    // The sign is tested before the cast to unsigned. Passing this check also means the array has
    // an element, so size() - 1 below cannot wrap.
    if (ElementToBeExclude < 0 || static_cast<std::size_t>(ElementToBeExclude) >= _array.size()) {
        Engine::Console::Error("ExcludeElementFromIntegerArray: index " + Engine::ToText(ElementToBeExclude) +
                               " is outside an array of " + Engine::ToText(static_cast<int>(_array.size())));
        return _array;
    }
    std::vector<int> shorter;
    shorter.reserve(_array.size() - 1);
    for (std::size_t i = 0; i < _array.size(); ++i)
        if (i != static_cast<std::size_t>(ElementToBeExclude)) shorter.push_back(_array[i]);
    return shorter;
}

void Utilities::changeUISprite(Engine::SceneObject& image, const std::string& sprite) {
    // A missing component changes nothing and reaches the caller only through the log;
    // changeLabelText behaves alike.
    if (auto* component = image.GetComponent<Engine::Image>()) {
        component->sprite = sprite;
    } else {
        Engine::Console::Error("changeUISprite: " + image.name() + " has no image");
    }
}

void Utilities::changeLabelText(Engine::SceneObject& label, const std::string& text) {
    if (auto* component = label.GetComponent<Engine::Text>()) {
        component->text = text;
    } else {
        Engine::Console::Error("changeLabelText: " + label.name() + " has no text label");
    }
}

}  // namespace Framework
