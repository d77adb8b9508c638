/*
 * Keeps a random identifier in a small text file, so that later runs read the same one back.
 * DeviceId first looks at what stands at the path, then reads and checks the content, and if that
 * yields no id it makes a new one and writes it through a temporary file. File failures travel as
 * a problem text or an error code and end in one console line. The id is returned whether or not
 * it could be stored.
 */
#include "services/DeviceId.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>

#include "log/Console.h"

namespace Engine {

namespace {

constexpr size_t maxIdLength = 128;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

bool IsValidId(std::string_view id) {
    // Plain ASCII ranges are compared, so the locale has no influence. The length limit is
    // inclusive: 128 characters pass, 129 do not.
    return !id.empty() && id.size() <= maxIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '_';
    });
}

// The file's content (at most a little more than any valid id), or a reason it could not be read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::string& problem) {
    std::error_code ignored;
    // Asked before opening, because a read-only open of a folder succeeds and would end in the
    // less exact message further down.
    if (std::filesystem::is_directory(file, ignored)) {
        problem = "could not be read (a folder is in its place)";
        return std::nullopt;
    }
    // Neither a link followed nor a FIFO waited on: only a regular file is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        problem = fmt::format("could not be read ({})", ErrnoText(errno));
        return std::nullopt;
    }
    struct stat status {};
    // The open descriptor is examined, not the path, so the answer holds for the very file that is
    // read below even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "could not be read (not a regular file)";
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    std::array<char, 256> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data arrived; nothing is lost by trying again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            problem = fmt::format("could not be read ({})", ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) break;
        content.append(buffer.data(), static_cast<size_t>(count));
        // The longest id and its line end make 129 bytes, which still reads on to the end of the
        // file; 130 bytes stop the loop. As up to 256 bytes arrive at a time, the content can be
        // well over the limit when it stops.
        if (content.size() > maxIdLength + 1) break;  // too long for an id already
    }
    ::close(fd);
    return content;
}

// Writes the id beside the file, syncs it and renames it over the file, so that a crash leaves
// either the old file or the complete new one.
std::error_code WriteIdFile(const std::filesystem::path& file, const std::string& id) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return error;
    std::filesystem::path temporary = file;
    // The temporary name is in the same folder, so the rename stays within one file system, where
    // it replaces the old file in a single step.
    temporary += ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::error_code(errno, std::generic_category());
    const std::string line = id + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const int writeErrno = errno;
    // The content must reach the disk before the rename does, or a crash could leave the new name
    // on an empty file.
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErrno = errno;
    ::close(fd);
    if (!written || !synced) {
        std::filesystem::remove(temporary, error);
        return std::error_code(!written ? writeErrno : syncErrno, std::generic_category());
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return error;
}

}  // namespace

std::filesystem::path DeviceIdFile(const std::filesystem::path& folder) {
    return folder / "device-id";
}

std::string NewDeviceId() {
    std::random_device entropy;
    std::string id;
    id.reserve(32);
    // Each draw fills 32 bits and is padded to eight digits, so four draws give exactly 32;
    // without the padding a draw of 0xab would add only two.
    for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<std::uint32_t>(entropy()));
    return id;
}

std::string DeviceId(const std::filesystem::path& folder) {
    const std::filesystem::path file = DeviceIdFile(folder);
    std::error_code ignored;
    // The link itself is examined, not its target, so a link to a regular file still counts as
    // special below.
    const auto type = std::filesystem::symlink_status(file, ignored).type();
    const bool exists =
        type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    // A link or special file in its place is the user's: it is neither read nor replaced.
    const bool special = exists && type != std::filesystem::file_type::regular &&
                         type != std::filesystem::file_type::directory;

    std::string problem;
    if (exists) {
        if (const std::optional<std::string> content = ReadSmallFile(file, problem)) {
            // The line end that WriteIdFile adds has to be cut off, since IsValidId refuses it.
            // The view points into the content, so the id is returned as a copy.
            std::string_view id = *content;
            while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.remove_suffix(1);
            if (IsValidId(id)) return std::string(id);
            problem = id.empty() ? "is empty" : "holds no valid id";
        }
    }

    const std::string id = NewDeviceId();
    const std::string name = file.string();
    if (special) {
        Console::Error(
            fmt::format("Device id file \"{}\" is not a regular file; it is left as it is and a "
                        "new id serves this run only",
                        name));
        return id;
    }
    // A folder in the file's place also gets here; a file cannot be renamed over it, so the folder
    // stays and the error line is written.
    if (const std::error_code error = WriteIdFile(file, id)) {
        Console::Error(
            exists ? fmt::format("Device id file \"{}\" {} and could not be replaced ({}); using a new id "
                                 "for this run only",
                                 name, problem, error.message())
                   : fmt::format("Device id file \"{}\" could not be written ({}); using a new id for this "
                                 "run only",
                                 name, error.message()));
    } else if (exists) {
        Console::Error(fmt::format("Device id file \"{}\" {}; replaced it with a new id", name, problem));
    } else {
        Console::Info(fmt::format("Created a new device id in \"{}\"", name));
    }
    return id;
}

}  // namespace Engine
