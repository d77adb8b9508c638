#pragma once
#include <vector>

#include "core/Routine.h"

namespace Engine {

class Component;

// Runs the timed routines of one scene. Routines are resumed after the frame updates (waits of
// seconds and of one frame) and at the end of the frame; a routine whose owner goes away is
// stopped, and a routine that stops itself mid-step is destroyed only after the step returns.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; `now` is the scene time used for waits of seconds.
    // `frame` is the scene's frame count: a wait begun in a frame never ends in that frame.
    RoutineId Start(Component& owner, Routine routine, double now, long long frame);
    void Stop(RoutineId id);
    void StopAllOf(const Component* owner);
    void StopAll();

    // Resumes routines whose wait of seconds is over and those waiting for the next frame.
    void ResumeAfterUpdate(double now, long long frame);
    void ResumeAtEndOfFrame(double now, long long frame);

    int RunningCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        unsigned long long id;
        double wakeTime;
        long long waitFrame;
        bool dead;
    };

    void Step(std::size_t index, double now, long long frame);
    void Kill(Entry& entry);
    void Compact();
    bool IsRunning(Routine::Handle handle) const;

    std::vector<Entry> entries_;
    std::vector<Routine::Handle> runningStack_;
    unsigned long long nextId_ = 1;
    bool needsCompaction_ = false;
};

}  // namespace Engine
