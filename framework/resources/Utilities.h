#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Random;
class SceneObject;
}  // namespace Engine

namespace Framework {

// Static helpers for random item drops earned in play.
//
// Drop rates are given per item in percent, in the order the items were added; only the integer
// part of a rate counts, and an item's weight (its number of slots in the draw table) is that
// integer part times 100. Items are drawn without repetition, each in proportion to its weight.
class Utilities {
public:
    // Item identifier -> drop rate in percent, in the order the items were added.
    using DropRates = std::vector<std::pair<int, float>>;

    // The draw table: every item's identifier fills weight-many consecutive slots. Shared by all
    // operations of the class; rebuilt by every DropCalculation and kept between calls.
    static std::vector<int> DropProbabilities;

    // Decides how many items drop (from `MinimumDropCount` up, one more for each successful
    // chance read from position `MinimumDropCount` on, at most `MaximumDropCount`, and fewer
    // than the number of items when more were asked for than there are), then draws that many
    // distinct items. Returns identifier -> 1 for each drawn item. When the table runs out of
    // items before the count is reached, drawing stops and what was drawn is returned.
    static std::map<int, int> DropCalculation(const DropRates& _DropRates,
                                              const std::vector<float>& DropCountProbabilitiesFromGameplay,
                                              int MaximumDropCount, int MinimumDropCount,
                                              Engine::Random& random);

    // Writes the table for rates keyed exactly 0 .. n-1, in ascending key order, from the start
    // of the existing table on; returns the number of slots written. A missing key ends the
    // writing with an error line; a table too short for the slots is lengthened.
    static int CalculateDropRates(const std::map<int, float>& _DropRates);

    // A copy of `_array` without the element at index `ElementToBeExclude` (later elements move
    // down one place). An index outside the array leaves the copy whole and logs an error.
    static std::vector<int> ExcludeElementFromIntegerArray(const std::vector<int>& _array,
                                                           int ElementToBeExclude);

    // Set the sprite of the image, or the text of the label, on the given scene object; an object
    // without one gets an error line.
    static void changeUISprite(Engine::SceneObject& image, const std::string& sprite);
    static void changeLabelText(Engine::SceneObject& label, const std::string& text);

    // The weight of a drop rate: its integer part times 100, never negative.
    static int WeightOf(float dropRate);
};

}  // namespace Framework
