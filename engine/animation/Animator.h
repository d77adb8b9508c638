#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Transient.h"

namespace Engine {

// A small state machine that stands for an object's animations: named states, named triggers,
// and transitions from a state (or from any state) to another when a trigger is set. The front
// end animates from the current state's name and the time spent in it.
//
// Once per frame, while its object is active, the animator takes the first transition (in the
// order they were added) that leaves the current state on a trigger that is set, consumes that
// trigger and enters the new state; one transition per frame. A trigger that no transition
// takes stays set until it is reset or a later state takes it, as in common engines.
// Becoming active again returns the animator to its entry state (triggers stay as they are).
class Animator : public ComponentOf<Animator> {
public:
    static constexpr std::string_view kAnyState = "any";

    float speed = 1.0f;  // playback speed of the animations (1 = as authored)
    std::string entryState = "Idle";

    Animator() = default;

    // From `fromState`, or from every state with "any", to `toState` when `trigger` is set.
    void AddTransition(std::string fromState, std::string trigger, std::string toState);

    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // How often the trigger was set so far (consumed or not): lets tests and tools see a trigger
    // that a transition has already consumed.
    int TriggerSetCount(std::string_view trigger) const;

    const std::string& GetCurrentStateName() const { return currentState_.value; }
    bool IsInState(std::string_view state) const { return currentState_.value == state; }
    // Seconds in the current state, scaled by `speed`.
    float GetCurrentStateTime() const { return stateTime_.value; }

    void OnEnable() override;
    void Update() override;

private:
    struct Transition {
        std::string from;
        std::string trigger;
        std::string to;
    };
    struct Trigger {
        std::string name;
        bool set = false;
        int setCount = 0;
    };

    Trigger* FindTrigger(std::string_view name);
    const Trigger* FindTrigger(std::string_view name) const;
    void Enter(const std::string& state);

    std::vector<Transition> transitions_;
    Transient<std::vector<Trigger>> triggers_;  // every trigger named so far; names are kept for reuse
    Transient<std::string> currentState_;
    Transient<float> stateTime_;
};

}  // namespace Engine
