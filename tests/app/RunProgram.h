/*
 * Starts a program as a child process, waits for it to end and hands back its exit status with the
 * full text of both output streams. The streams go to files in a temporary folder, not pipes, so a
 * child that prints a lot cannot block on a full pipe while the parent waits. Calls are
 * synchronous: a program that never ends holds up the test.
 */
#pragma once
// Runs a program (racer by default) with arguments and collects what it printed and how it ended.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace TestSupport {

struct ProgramResult {
    // It also stays -1 when the program could not be started.
    int status = -1;  // the exit status, or -1 when the program died of a signal
    std::string out;
    std::string err;
};

inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    TempFolder capture("racer-run");
    const std::string outFile = (capture.path() / "out").string();
    const std::string errFile = (capture.path() / "err").string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, which must stay unchanged until the spawn;
    // the null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input meets end of file at once and does not wait on a terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ProgramResult result;
    pid_t child = -1;
    // posix_spawn does not search PATH, so program has to be a path to the executable.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // An exit with 1 gives 1; a death by SIGKILL gives -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // A file that was never created reads as an empty string.
    auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    result.out = read(outFile);
    result.err = read(errFile);
    return result;
}

inline ProgramResult RunRacer(const std::vector<std::string>& arguments) {
    return RunProgram(RACER_PATH, arguments);
}

}  // namespace TestSupport
