#pragma once
// Runs part of a test as an unprivileged user. File modes do not bind the superuser, and the tests
// run as root in CI: there the body runs in a child process as "nobody" (uid and gid 65534), with
// the given folder handed to that user first. Otherwise it runs in a child as the current user.
// Failures inside the body are reported by the child and fail the calling test.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace TestSupport {

inline void RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
    constexpr uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            std::fprintf(stderr, "could not become the unprivileged user\n");
            std::_Exit(3);
        }
        body();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see above)";
}

}  // namespace TestSupport
