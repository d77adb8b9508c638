#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

// Work handed to the main thread: services that answer later (advertising, back end) post
// their callbacks here from any thread, and the scene runs them once per frame.
class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs everything posted before the call; work posted while it runs waits for the next.
    void Drain() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) return;
            running_.swap(pending_);
        }
        for (auto& work : running_) work();
        running_.clear();
    }

    bool Empty() {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.empty();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace Engine
