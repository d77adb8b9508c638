#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace Stores {

// Redis could not be reached or did not answer in time.
struct RedisUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RedisAddress {
    std::string host;
    int port = 6379;
    // An ACL user (empty: the default user) and its password (empty: none), sent with AUTH on
    // every new connection; never part of Text(), so no message or log line carries it.
    std::string user;
    std::string password;
    std::string Text() const { return host + ":" + std::to_string(port); }
};
// redis://HOST:PORT, redis://:PASSWORD@HOST:PORT, redis://USER:PASSWORD@HOST:PORT or
// redis://USER@HOST:PORT (the password given apart); a port of 1 to 65535, the user and password
// percent-decoded; or none.
bool ParseRedisUrl(const std::string& url, RedisAddress& address);

struct ReplyDeleter {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, ReplyDeleter>;

// One connection, used by one thread at a time; commands are argument lists (binary-safe) sent
// together and answered in order. A connection that failed is closed and opened anew on its next
// use. Redis's own error replies are answers, not failures.
class RedisConnection {
public:
    RedisConnection(RedisAddress address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    RedisReply Command(std::vector<std::string> command);
    // A pipeline in two halves, so the caller can work while Redis does: Send writes the
    // commands out, Receive then takes the replies of the `count` oldest commands sent.
    void Send(const std::vector<std::vector<std::string>>& commands);
    std::vector<RedisReply> Receive(std::size_t count);

private:
    void Connect();
    void Close();

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

// A few connections shared by the threads of a process.
class RedisPool {
public:
    RedisPool(RedisAddress address, std::size_t size, std::chrono::milliseconds timeout);
    ~RedisPool();
    const RedisAddress& address() const { return address_; }

    class Lease {
    public:
        Lease(RedisPool& pool, std::unique_ptr<RedisConnection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.Return(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisConnection* operator->() const { return connection_.get(); }
        RedisConnection& operator*() const { return *connection_; }

    private:
        RedisPool& pool_;
        std::unique_ptr<RedisConnection> connection_;
    };
    Lease Acquire();

private:
    void Return(std::unique_ptr<RedisConnection> connection);

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

}  // namespace Stores
