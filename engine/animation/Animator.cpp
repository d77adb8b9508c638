/*
 * Runs the state machine on two pieces of state: the list of transitions and the triggers named so
 * far. SetTrigger raises a flag that stays up until Update consumes it in a transition or
 * ResetTrigger lowers it. Enter is the one place that changes the state, so its name and its time
 * always change together.
 */
#include "animation/Animator.h"

#include "core/Scene.h"
#include "log/Console.h"

namespace Engine {

void Animator::AddTransition(std::string fromState, std::string trigger, std::string toState) {
    if (trigger.empty() || toState.empty()) {
        Console::Error("Animator on '" + object().name() +
                       "': a transition needs a trigger and a target state; '" + fromState + "' -> '" +
                       toState + "' on '" + trigger + "' is ignored");
        return;
    }
    transitions_.push_back(Transition{std::move(fromState), std::move(trigger), std::move(toState)});
}

// The pointer is into the vector and holds only until SetTrigger adds a new name, which may move
// the elements.
Animator::Trigger* Animator::FindTrigger(std::string_view name) {
    for (Trigger& trigger : triggers_.value)
        if (trigger.name == name) return &trigger;
    return nullptr;
}

const Animator::Trigger* Animator::FindTrigger(std::string_view name) const {
    return const_cast<Animator*>(this)->FindTrigger(name);
}

void Animator::SetTrigger(std::string_view name) {
    Trigger* trigger = FindTrigger(name);
    if (!trigger) {
        triggers_.value.push_back(Trigger{std::string(name)});  // the first use of a name only
        trigger = &triggers_.value.back();
    }
    trigger->set = true;
    trigger->setCount += 1;
}

void Animator::ResetTrigger(std::string_view name) {
    // Leaves setCount alone, and an unknown name is ignored without being added.
    if (Trigger* trigger = FindTrigger(name)) trigger->set = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Trigger* trigger = FindTrigger(name);
    return trigger && trigger->set;
}

int Animator::TriggerSetCount(std::string_view name) const {
    const Trigger* trigger = FindTrigger(name);
    return trigger ? trigger->setCount : 0;
}

void Animator::Enter(const std::string& state) {
    currentState_.value = state;
    stateTime_.value = 0.0f;
}

void Animator::OnEnable() {
    Enter(entryState);
}

void Animator::Update() {
    // Counted before the transitions are tried, so a state entered in this frame starts at exactly
    // 0.
    stateTime_.value += scene().time().deltaTime * speed;
    for (const Transition& transition : transitions_) {
        if (transition.from != kAnyState && transition.from != currentState_.value) continue;
        Trigger* trigger = FindTrigger(transition.trigger);
        if (!trigger || !trigger->set) continue;
        // Only the flag is cleared: a trigger set twice before this frame causes one transition,
        // while its count stays 2.
        trigger->set = false;
        Enter(transition.to);
        return;
    }
}

}  // namespace Engine
