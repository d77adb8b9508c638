#pragma once
// A racer-server started by a test, a benchmark or racer-load: its own process on a loopback
// port, its output collected, stopped with SIGTERM when the object goes. Header only, with no
// test library in it, so that racer-load shares it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class ServerProcess {
public:
    // Starts `program` with `arguments` and waits for its "listening on" line (up to a minute: a
    // deadline for a machine under any load, not a pace; it returns as soon as the line is there).
    ServerProcess(const std::string& program, std::vector<std::string> arguments) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes when the process that started it goes, even if that one crashes, and
            // writes only into the pipe (never into the test runner's output, which it would keep
            // open).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
        reader_ = std::thread([this] { Read(); });
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds{60}, [this] { return port_ != 0 || ended_; });
    }
    ~ServerProcess() {
        Stop();
        if (reader_.joinable()) reader_.join();
        if (output_ >= 0) close(output_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Running() const { return pid_ > 0 && port_ != 0; }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // SIGTERM, then the exit status (-1 when it did not end normally). Output() then holds
    // everything the process wrote.
    int Stop() {
        if (pid_ <= 0) return exitStatus_;
        return Wait(SIGTERM);
    }
    // The process's own end (it refused to start, say): its exit status, as Stop.
    int Wait(int signal = 0) {
        if (pid_ <= 0) return exitStatus_;
        if (signal) kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        WaitForEndOfOutput();
        return exitStatus_;
    }
    // SIGKILL: the process ends at once, as in a crash, with its requests in flight.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        WaitForEndOfOutput();
    }
    std::string Output() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    // Waits until the output holds `text` (up to a minute, returning as soon as it does).
    bool WaitForOutput(const std::string& text) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds{60}, [&] {
            return text_.find(text) != std::string::npos || ended_;
        }) && text_.find(text) != std::string::npos;
    }

private:
    // The process has ended, but its last lines may still sit in the pipe: waits until the
    // reader has taken them all (the pipe closes with the process).
    void WaitForEndOfOutput() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds{60}, [this] { return ended_; });
    }

    void Read() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(output_, buffer, sizeof buffer);
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                ended_ = true;
                changed_.notify_all();
                return;
            }
            text_.append(buffer, static_cast<std::size_t>(n));
            // "listening on http://HOST:PORT", the host an IPv4 address or [IPv6].
            const std::string marker = "listening on http://";
            if (port_ == 0) {
                const auto at = text_.find(marker);
                const auto end = at == std::string::npos ? at : text_.find('\n', at);
                if (end != std::string::npos) {
                    const auto colon = text_.rfind(':', end);
                    if (colon != std::string::npos && colon > at) port_ = std::stoi(text_.substr(colon + 1));
                }
            }
            changed_.notify_all();
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::atomic<int> port_{0};
    int exitStatus_ = -1;
    bool ended_ = false;
    std::string text_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};

}  // namespace TestSupport
