#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

// Work handed to the main thread: services that answer later (advertising, back end) post
// their callbacks here from any thread, and the scene runs them once per frame.
//
// A service whose answer is computed on another thread may promise it first (`Promise`, on the
// main thread, when the request is made). A frame that waits for promised answers
// (`WaitForPromised`) then sees every answer of the requests made before it, however long the
// other thread takes, which makes headless runs replay exactly; a real-time front end does not
// wait. A promise that is dropped without posting counts as kept.
class MainThreadQueue {
public:
    class Promised;

    void Post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // One answer to come; post it through the returned handle from any thread.
    std::shared_ptr<Promised> Promise() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++promised_;
        return std::shared_ptr<Promised>(new Promised(*this));
    }

    // Waits until every promised answer is posted or the time is up; false when it is up.
    bool WaitForPromised(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        return settled_.wait_for(lock, timeout, [this] { return promised_ == 0; });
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

    // A promised answer. The queue must outlive it.
    class Promised {
    public:
        ~Promised() {
            if (queue_) queue_->Settle(nullptr);
        }
        Promised(const Promised&) = delete;
        Promised& operator=(const Promised&) = delete;

        // Posts the answer; later calls do nothing.
        void Post(std::function<void()> work) {
            if (MainThreadQueue* queue = queue_) {
                queue_ = nullptr;
                queue->Settle(std::move(work));
            }
        }

    private:
        friend class MainThreadQueue;
        explicit Promised(MainThreadQueue& queue) : queue_(&queue) {}
        MainThreadQueue* queue_;
    };

private:
    void Settle(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (work) pending_.push_back(std::move(work));
            --promised_;
        }
        settled_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable settled_;
    int promised_ = 0;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace Engine
