/*
 * Runs coroutines for components, one step at a time, and recycles their frames. Start runs a
 * routine at once up to its first wait; the two resume passes then continue it through Step when
 * that wait is over. Entries are marked dead rather than erased, because a running routine may
 * start or stop others while a pass holds indices into the list. Compact erases them once no
 * routine is executing.
 */
#include "core/detail/RoutineScheduler.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <new>

#include "core/Assert.h"
#include "log/Console.h"

namespace Engine {

// Frame times add up in float steps; a wait that ends within this margin counts as over.
constexpr double kTimeTolerance = 1e-5;

namespace {

// Recycling pool for coroutine frames, by 64-byte size class. One per thread, so scenes running
// on different threads never share it; a frame freed on another thread than the one that made it
// simply joins that thread's pool.
class FramePool {
public:
    static constexpr std::size_t kClass = 64;
    static constexpr std::size_t kClasses = 32;

    void* Allocate(std::size_t size) {
        // Rounds up to whole classes: 200 bytes gives class 4, a block of 256. Classes up to 31,
        // or 1984 bytes, are pooled; larger frames go straight to malloc and free.
        const std::size_t c = (size + kClass - 1) / kClass;
        if (c < kClasses && !free_[c].empty()) {
            void* frame = free_[c].back();
            free_[c].pop_back();
            return frame;
        }
        // Allocates the full class size, not just the requested one, so the block can later serve
        // any frame of its class.
        void* frame = std::malloc(c * kClass);
        if (!frame) throw std::bad_alloc();
        return frame;
    }

    void Release(void* frame, std::size_t size) {
        // Must round exactly as Allocate does, or a block would join a list whose frames are
        // larger than it is.
        const std::size_t c = (size + kClass - 1) / kClass;
        if (c < kClasses) {
            free_[c].push_back(frame);
        } else {
            std::free(frame);
        }
    }

    ~FramePool() {
        for (auto& list : free_)
            for (void* frame : list) std::free(frame);
    }

private:
    std::array<std::vector<void*>, kClasses> free_;
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Pool().Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Pool().Release(frame, size);
}

// Logs the error and returns normally, so an exception in a routine does not pass through resume
// into the scheduler's loop.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Console::Error(std::string("A timed routine stopped on an error: ") + e.what());
    } catch (...) {
        Console::Error("A timed routine stopped on an unknown error");
    }
}

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(64);
    runningStack_.reserve(8);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

// An empty routine gives a default id. The entry is stored before the first step, so StopAllOf
// called from inside that step already finds it; the routine may be finished by the time the id is
// returned.
RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double now, long long frame) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const unsigned long long id = nextId_++;
    entries_.push_back(Entry{handle, &owner, id, now, frame, false});
    Step(entries_.size() - 1, now, frame);
    return RoutineId{id};
}

void RoutineScheduler::Step(std::size_t index, double now, long long frame) {
    Routine::Handle handle = entries_[index].handle;
    ENGINE_ASSERT(handle && !handle.done(), "only a suspended routine is resumed");
    ENGINE_ASSERT(!IsRunning(handle), "a routine is not resumed while it runs");
    // Cleared so that a wait left from the previous suspension is not taken for a new one; None
    // after the step means that no further wait was asked for.
    handle.promise().wait = RoutineWait::None;
    // While listed here the frame must not be destroyed, so Kill only marks its entry and leaves
    // the rest to the code below. It is a stack because a routine can start another one, which
    // steps inside it.
    runningStack_.push_back(handle);
    handle.resume();
    runningStack_.pop_back();

    Entry& entry = entries_[index];  // the vector may have grown during the step
    if (entry.dead || handle.done() || handle.promise().wait == RoutineWait::None) {
        // Finished, or stopped while it ran: the frame can go now that the step has returned.
        if (entry.handle) entry.handle.destroy();
        entry.handle = {};
        entry.dead = true;
        needsCompaction_ = true;
        return;
    }
    entry.waitFrame = frame;
    // A negative wait counts as zero. Waiting 0.5 seconds at time 10 sets the wake time to 10.5.
    entry.wakeTime = now + std::max(0.0f, handle.promise().waitSeconds);
}

bool RoutineScheduler::IsRunning(Routine::Handle handle) const {
    return std::find(runningStack_.begin(), runningStack_.end(), handle) != runningStack_.end();
}

// Entries stay in place here, so this can be called while a pass or a step is using their indices.
void RoutineScheduler::Kill(Entry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    needsCompaction_ = true;
    // A routine that is executing right now is destroyed by Step once it suspends.
    if (entry.handle && !IsRunning(entry.handle)) {
        entry.handle.destroy();
        entry.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    for (Entry& entry : entries_)
        if (entry.id == id.value) Kill(entry);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (Entry& entry : entries_)
        if (entry.owner == owner) Kill(entry);
}

// Called from inside a routine, this leaves the dead entries in the list, since Compact declines
// while a step is running.
void RoutineScheduler::StopAll() {
    for (Entry& entry : entries_) Kill(entry);
    Compact();
}

void RoutineScheduler::ResumeAfterUpdate(double now, long long frame) {
    // Routines started during this pass land beyond the count; Start has already given them their
    // first step.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        // A routine that last ran in this frame waits for a later one, so even a wait of zero
        // seconds lasts until the next frame.
        if (entry.dead || entry.waitFrame >= frame) continue;
        const RoutineWait wait = entry.handle.promise().wait;
        if (wait == RoutineWait::NextFrame ||
            (wait == RoutineWait::Seconds && now + kTimeTolerance >= entry.wakeTime)) {
            Step(i, now, frame);
        }
    }
    Compact();
}

void RoutineScheduler::ResumeAtEndOfFrame(double now, long long frame) {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries_[i];
        // There is no frame check here: a wait for the end of the frame made during Update ends in
        // the same frame. One made again during this pass lasts until the next, as each entry is
        // visited once.
        if (!entry.dead && entry.handle.promise().wait == RoutineWait::EndOfFrame) Step(i, now, frame);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // Erasing during a step would shift the index that Step uses after the routine returns. The
    // flag stays set, so a later call does the work.
    if (!needsCompaction_ || !runningStack_.empty()) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    needsCompaction_ = false;
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace Engine
