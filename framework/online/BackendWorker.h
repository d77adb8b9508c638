#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Framework {

// One thread that runs a client's requests in the order they were made, so that no frame waits
// for a database or a network. When it stops it finishes the job at hand and, if asked to, the
// ones still queued (local work worth keeping, such as a score push at quit).
class BackendWorker {
public:
    explicit BackendWorker(bool finishQueueOnStop);
    ~BackendWorker();
    BackendWorker(const BackendWorker&) = delete;
    BackendWorker& operator=(const BackendWorker&) = delete;

    void Submit(std::function<void()> job);
    // Waits until every job submitted so far has run.
    void WaitIdle();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    bool finishQueueOnStop_;
    std::thread thread_;
};

}  // namespace Framework
