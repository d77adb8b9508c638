/*
 * Runs submitted jobs one at a time on a single thread. Submit queues under mutex_ and signals
 * wake_; Run takes jobs from the front and signals idle_ when none is left.
 */
#include "online/BackendWorker.h"

namespace Framework {

// thread_ is declared last, so the lock, signals and queue that Run uses exist before it starts.
BackendWorker::BackendWorker(bool finishQueueOnStop)
    : finishQueueOnStop_(finishQueueOnStop), thread_([this] { Run(); }) {}

BackendWorker::~BackendWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (!finishQueueOnStop_) jobs_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, which Run needs to finish.
    thread_.join();
}

void BackendWorker::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// A job must not call this: busy_ stays true while it runs, so the wait would not end.
void BackendWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void BackendWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping with nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Unlocked so that Submit need not wait for the job. A job must not throw, as that would
        // end the program.
        lock.unlock();
        job();
        job = nullptr;  // what the job holds goes before the worker reports idle
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace Framework
