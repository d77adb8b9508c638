/*
 * One acceptor thread takes clients and picks a back end for each, then hands the socket pair to a
 * pump thread of its own, which copies bytes until an end closes or the balancer stops. The
 * threads share the stop flag, while the connection counts are atomic so that a test can read them
 * during traffic.
 */
#pragma once
// A load balancer for tests: a loopback port whose every new connection is passed on to the next
// of a few back-end ports in turn (one that refuses is skipped), the bytes copied both ways until
// either side closes. Counts the connections each back end took.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TestSupport {

class RoundRobinBalancer {
public:
    // Binding to port 0 lets the system choose a free port, which getsockname reads back for
    // url(). `taken_` is sized from `ports_`, not from the moved-from parameter, which relies on
    // `ports_` being declared first.
    explicit RoundRobinBalancer(std::vector<int> ports) : ports_(std::move(ports)), taken_(ports_.size()) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 64) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    // The order matters: shutdown wakes the blocked accept, and joining the acceptor ensures that
    // no pump is added while the pumps are joined. Pumps never take `mutex_`, so holding it here
    // cannot block them.
    ~RoundRobinBalancer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        close(listener_);
        std::lock_guard lock(mutex_);
        for (std::thread& pump : pumps_) pump.join();
    }
    RoundRobinBalancer(const RoundRobinBalancer&) = delete;
    RoundRobinBalancer& operator=(const RoundRobinBalancer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The connections back end `index` took so far.
    int Taken(std::size_t index) const { return taken_[index].load(); }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }
    void Accept() {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;  // shut down
            int server = -1;
            // At most one lap over the back ends. A refusal also advances `next_`, so with the
            // second of three ports down, connections go to the first, third, first, third.
            for (std::size_t tries = 0; tries < ports_.size() && server < 0; ++tries) {
                const std::size_t index = next_++ % ports_.size();
                server = socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in address = Loopback(ports_[index]);
                if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                    ++taken_[index];
                } else {
                    close(server);
                    server = -1;
                }
            }
            if (server < 0) {
                close(client);
                continue;
            }
            std::lock_guard lock(mutex_);
            pumps_.emplace_back([this, client, server] { Pump(client, server); });
        }
    }
    // Owns both sockets and closes them at the end. The 100 ms poll timeout bounds how long an
    // idle connection takes to notice `stopping_`.
    void Pump(int client, int server) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[16384];
        while (!stopping_) {
            if (poll(ends, 2, 100) < 0) break;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
                // End of stream, a read error or a short write ends both directions at once; `1 -
                // i` is the opposite end.
                closed = n <= 0 || write(ends[1 - i].fd, buffer, static_cast<std::size_t>(n)) != n;
            }
            if (closed) break;
        }
        close(client);
        close(server);
    }

    std::vector<int> ports_;
    std::vector<std::atomic<int>> taken_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> pumps_;
};

}  // namespace TestSupport
