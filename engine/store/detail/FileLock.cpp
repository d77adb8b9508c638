#include "store/detail/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace Engine {

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

namespace {

std::string ErrorText(int error) {
    return std::make_error_code(static_cast<std::errc>(error)).message();
}

// What stands at `file` when it is there but no regular file, for the log.
std::string NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder is in its place";
    if (S_ISLNK(mode)) return "a symbolic link is in its place";
    if (S_ISFIFO(mode)) return "a FIFO is in its place";
    if (S_ISSOCK(mode)) return "a socket is in its place";
    return "a device or special file is in its place";
}

FileLock::Outcome Unavailable(std::string* reason, std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return FileLock::Outcome::Unavailable;
}

}  // namespace

FileLock::Outcome FileLock::TryAcquire(const std::filesystem::path& file, FileLock& lock,
                                       std::string* reason) {
    // Looked at first, so that a FIFO is never opened and a link never followed.
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return Unavailable(reason, NotAFile(status.st_mode));
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return Unavailable(reason, ErrorText(errno));
    // Something may have taken the file's place in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Unavailable(reason, NotAFile(status.st_mode));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        return Unavailable(reason, ErrorText(error));
    }
    lock = FileLock();
    lock.fd_ = fd;
    return Outcome::Acquired;
}

}  // namespace Engine
