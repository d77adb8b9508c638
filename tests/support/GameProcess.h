#pragma once
// A racer process playing a script against a back-end server; its standard input answers the
// script's `sync` lines, so a test can run sessions side by side.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// A racer process playing a script; its standard input answers the script's `sync` lines.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                const std::string& url) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> arguments = {RACER_PATH,   "--headless",        "--quiet",
                                              "--data-dir", dataFolder.string(), "--backend-url",
                                              url,          "--script",          script.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, RACER_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }

    // The lines the game prints up to its next `sync` (or its end).
    std::string UntilSync() {
        std::string lines;
        char buffer[8192];
        while (output_ && fgets(buffer, sizeof buffer, output_)) {
            const std::string line = buffer;
            if (line == "sync\n") break;
            lines += line;
        }
        return lines;
    }
    void Continue() { (void)!write(input_, "\n", 1); }
    int Wait() {
        close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace TestSupport
