// racer-siege: racer-server under a siege of idle and slow clients, measured from the side of a
// well-behaved player. It stands in for racer-server: started with the server's arguments, it
// starts the real server (SIEGE_SERVER) with them, opens SIEGE_IDLE kept-alive connections that
// then say nothing and SIEGE_SLOW clients that send one byte a second (each from its own
// loopback addresses, 200 connections to an address), and only then passes the server's
// "listening on" line on, so that whoever started it (racer-load) begins its work under the
// siege. Meanwhile one client on 127.0.0.1 times GET /healthz and the top ten, one after the
// other, and the server's resident memory is sampled. At SIGTERM it stops the server and appends
// one report line to SIEGE_REPORT. Every loop is bounded by the run's own end (SIGTERM) and by
// SIEGE_MAX_SECONDS (default 600).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The loopback address of the `group`-th 200 connections of a kind (kind 1: idle, 2: slow).
std::string SourceAddress(int kind, int group) {
    return "127." + std::to_string(kind) + "." + std::to_string(group / 250) + "." +
           std::to_string(group % 250 + 1);
}

int Connect(int port, const std::string& source) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (!source.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// One answer's body (the header read up to its Content-Length); empty on failure.
bool ReadAnswer(int fd, std::string& body, int& status) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto end = text.find("\r\n\r\n");
        if (end != std::string::npos) {
            const auto at = text.find("Content-Length: ");
            const std::size_t length =
                at != std::string::npos && at < end ? std::stoul(text.substr(at + 16)) : 0;
            if (text.size() >= end + 4 + length) {
                status = text.size() > 12 ? std::atoi(text.c_str() + 9) : 0;
                body = text.substr(end + 4, length);
                return true;
            }
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string Post(const std::string& operation, const std::string& body, const std::string& ticket) {
    return "POST /v1/" + operation + " HTTP/1.1\r\nHost: racer\r\nContent-Type: application/json\r\n" +
           (ticket.empty() ? "" : "Authorization: Bearer " + ticket + "\r\n") +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* server = std::getenv("SIEGE_SERVER");
    if (!server) {
        std::fprintf(stderr, "racer-siege: SIEGE_SERVER names the racer-server to start\n");
        return 2;
    }
    const int idleCount = EnvInt("SIEGE_IDLE", 10000);
    const int slowCount = EnvInt("SIEGE_SLOW", 1000);
    const int maxSeconds = EnvInt("SIEGE_MAX_SECONDS", 600);
    const char* reportFile = std::getenv("SIEGE_REPORT");

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    alarm(static_cast<unsigned>(maxSeconds));

    int ends[2];
    if (pipe(ends) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        std::vector<char*> arguments{const_cast<char*>(server)};
        for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(server, arguments.data());
        _exit(127);
    }
    close(ends[1]);
    FILE* output = fdopen(ends[0], "r");
    std::string listening;
    int port = 0;
    char line[4096];
    while (!port && std::fgets(line, sizeof line, output)) {
        const std::string text = line;
        const auto at = text.find("listening on http://127.0.0.1:");
        if (at == std::string::npos) {
            std::fputs(line, stdout);
            continue;
        }
        listening = text;
        port = std::atoi(text.c_str() + at + 30);
    }
    if (!port) {
        std::fprintf(stderr, "racer-siege: the server did not start\n");
        return 1;
    }

    // The siege: idle kept-alive connections (each asks once, then holds), then the slow ones.
    const auto siegeStart = Clock::now();
    std::vector<int> idle;
    int idleFailed = 0;
    for (int i = 0; i < idleCount; ++i) {
        const int fd = Connect(port, SourceAddress(1, i / 200));
        std::string body;
        int status = 0;
        if (fd >= 0 && SendAll(fd, "GET /healthz HTTP/1.1\r\nHost: racer\r\n\r\n") &&
            ReadAnswer(fd, body, status) && status == 200) {
            idle.push_back(fd);
        } else {
            ++idleFailed;
            if (fd >= 0) close(fd);
        }
    }
    const double idleSeconds = std::chrono::duration<double>(Clock::now() - siegeStart).count();
    std::atomic<bool> running{true};
    std::atomic<long> slowCut{0};
    std::vector<int> slow(static_cast<std::size_t>(slowCount), -1);
    const auto openSlow = [&](std::size_t i) {
        slow[i] = Connect(port, SourceAddress(2, static_cast<int>(i) / 200));
        if (slow[i] >= 0) {
            fcntl(slow[i], F_SETFL, O_NONBLOCK);
            SendAll(slow[i], "POST /v1/GetLeaderboard HTTP/1.1\r\nHost: racer\r\nX-Slow: ");
        }
    };
    for (std::size_t i = 0; i < slow.size(); ++i) openSlow(i);
    std::thread trickle([&] {
        while (running) {
            const auto next = Clock::now() + std::chrono::seconds{1};
            for (std::size_t i = 0; i < slow.size() && running; ++i) {
                char byte;
                // Answered (408) or closed by the server: a new slow client takes its place.
                const bool cut = slow[i] < 0 || recv(slow[i], &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0 ||
                                 send(slow[i], "s", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
                if (cut) {
                    if (slow[i] >= 0) close(slow[i]);
                    ++slowCut;
                    openSlow(i);
                }
            }
            std::this_thread::sleep_until(next);
        }
    });
    // The server's output goes on to whoever started this, the listening line last of all.
    std::fputs(listening.c_str(), stdout);
    std::fflush(stdout);
    std::thread relay([&] {
        while (std::fgets(line, sizeof line, output)) {
            std::fputs(line, stdout);
            std::fflush(stdout);
        }
    });

    // The well-behaved player: /healthz and the top ten in turn, each timed, on one kept-alive
    // connection (a new one when the server closes it).
    std::vector<double> health, top;
    std::atomic<long> peakKb{0};
    std::atomic<int> probeFailures{0};
    std::mutex probeMutex;
    std::thread probe([&] {
        int fd = -1;
        std::string ticket;
        while (running) {
            if (fd < 0) fd = Connect(port, "");
            std::string body;
            int status = 0;
            if (ticket.empty()) {
                if (fd < 0 ||
                    !SendAll(fd, Post("LoginWithDeviceId",
                                      R"({"titleId":"VRACER","deviceId":"siege-probe","createAccount":true})",
                                      "")) ||
                    !ReadAnswer(fd, body, status)) {
                    if (fd >= 0) close(fd);
                    fd = -1;
                    ++probeFailures;
                    continue;
                }
                const auto at = body.find("\"sessionTicket\":\"");
                if (at != std::string::npos) ticket = body.substr(at + 17, 32);
                continue;
            }
            const auto timed = [&](const std::string& request, std::vector<double>& into) {
                const auto start = Clock::now();
                if (!SendAll(fd, request) || !ReadAnswer(fd, body, status) || status != 200) return false;
                std::lock_guard lock(probeMutex);
                into.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                return true;
            };
            if (!timed("GET /healthz HTTP/1.1\r\nHost: racer\r\n\r\n", health) ||
                !timed(Post("GetLeaderboard",
                            R"({"statisticName":"AllTimeLeaderboard","maxResultsCount":10})", ticket),
                       top)) {
                close(fd);
                fd = -1;  // the server closed it (after its requests per connection): a new one
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds{5});
        }
        if (fd >= 0) close(fd);
    });
    std::thread sampler([&] {
        while (running) {
            peakKb = std::max(peakKb.load(), ResidentKilobytes(child));
            std::this_thread::sleep_for(std::chrono::milliseconds{200});
        }
    });

    int signalNumber = 0;
    sigwait(&stop, &signalNumber);
    const long finalKb = ResidentKilobytes(child);
    int idleOpen = 0;
    for (const int fd : idle) {
        pollfd state{fd, POLLRDHUP, 0};
        if (poll(&state, 1, 0) == 0) ++idleOpen;
    }
    running = false;
    probe.join();
    sampler.join();
    trickle.join();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    relay.join();
    for (const int fd : idle) close(fd);
    for (const int fd : slow)
        if (fd >= 0) close(fd);

    char report[1024];
    std::snprintf(
        report, sizeof report,
        "idle %d (open at the end %d, refused %d, opened in %.1f s), slow %d (cut off and reopened %ld); "
        "healthz p50 %.2f p99 %.2f max %.2f ms (%zu); top ten p50 %.2f p99 %.2f max %.2f ms (%zu); "
        "probe failures %d; server resident %.1f MB at the end, %.1f MB at most\n",
        static_cast<int>(idle.size()), idleOpen, idleFailed, idleSeconds, slowCount, slowCut.load(),
        Percentile(health, 0.5), Percentile(health, 0.99), Percentile(health, 1.0), health.size(),
        Percentile(top, 0.5), Percentile(top, 0.99), Percentile(top, 1.0), top.size(), probeFailures.load(),
        static_cast<double>(finalKb) / 1024, static_cast<double>(peakKb.load()) / 1024);
    std::fputs(report, stderr);
    if (reportFile) {
        std::ofstream(reportFile, std::ios::app) << report;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
