#pragma once
#include <filesystem>
#include <string>

namespace Engine {

// An exclusive advisory lock on a file (flock), held until the object goes. The system drops it
// when the process ends in any way, so a crash never leaves a stale lock behind.
class FileLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when absent (a link, folder or special file in its place is not used) and
    // takes the lock without waiting. Unavailable: the file could not be had or locked (a read-only
    // folder, no permission, a folder in its place); `reason` then says why, for the log.
    static Outcome TryAcquire(const std::filesystem::path& file, FileLock& lock,
                              std::string* reason = nullptr);

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace Engine
