#include "redis/RedisConnection.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

namespace Stores {

namespace {
// %XX escapes decoded (a password may hold '@' or ':'); false for a broken escape.
bool PercentDecoded(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const std::string hex(text.substr(i + 1, 2));
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
    }
    return true;
}
}  // namespace

bool ParseRedisUrl(const std::string& url, RedisAddress& address) {
    constexpr std::string_view scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    std::string user, password;
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // USER:PASSWORD, :PASSWORD, or USER alone (its password from a file).
        const auto colon = credentials.find(':');
        if (!PercentDecoded(credentials.substr(0, colon), user)) return false;
        if (colon != std::string::npos &&
            (!PercentDecoded(credentials.substr(colon + 1), password) || password.empty()))
            return false;
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = rest.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535) return false;
    address = {rest.substr(0, colon), port, user, password};
    return address.host.find('/') == std::string::npos;
}

void ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

namespace {
timeval ToTimeval(std::chrono::milliseconds timeout) {
    // 2500 ms becomes 2 s and 500000 microseconds.
    return timeval{static_cast<time_t>(timeout.count() / 1000),
                   static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
}
}  // namespace

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() {
    Close();
}

void RedisConnection::Close() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

void RedisConnection::Connect() {
    if (context_) return;
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, ToTimeval(timeout_));
    if (!context_ || context_->err) {
        const std::string reason = context_ ? context_->errstr : "out of memory";
        Close();
        throw RedisUnavailable("Redis at " + address_.Text() + ": " + reason);
    }
    redisSetTimeout(context_, ToTimeval(timeout_));
    if (!address_.password.empty()) {
        // Redis's refusal names neither the user nor the password; its text is safe to show.
        std::vector<const char*> argv{"AUTH"};
        std::vector<std::size_t> lengths{4};
        if (!address_.user.empty()) {
            argv.push_back(address_.user.data());
            lengths.push_back(address_.user.size());
        }
        argv.push_back(address_.password.data());
        lengths.push_back(address_.password.size());
        auto* reply = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        const RedisReply held(reply);
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            const std::string reason =
                !reply ? std::string(context_->errstr)
                       : "authentication refused (" + std::string(reply->str, reply->len).substr(0, 80) + ")";
            Close();
            throw RedisUnavailable("Redis at " + address_.Text() + ": " + reason);
        }
    }
}

void RedisConnection::Send(const std::vector<std::vector<std::string>>& commands) {
    Connect();
    for (const std::vector<std::string>& command : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& argument : command) {
            argv.push_back(argument.data());
            lengths.push_back(argument.size());
        }
        // This only formats the command into hiredis's output buffer, so argv and lengths may go
        // after each round. The explicit lengths let arguments contain zero bytes.
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
            REDIS_OK) {
            Close();
            throw RedisUnavailable("Redis at " + address_.Text() + ": the command could not be sent");
        }
    }
    int done = 0;
    // One call may write only part of the buffer; done is set once it is empty.
    while (!done)
        if (redisBufferWrite(context_, &done) != REDIS_OK) {
            const std::string reason = context_->errstr;
            Close();
            throw RedisUnavailable("Redis at " + address_.Text() + ": " + reason);
        }
}

std::vector<RedisReply> RedisConnection::Receive(std::size_t count) {
    // Receive does not reconnect, since a new connection would owe no replies.
    if (!context_) throw RedisUnavailable("Redis at " + address_.Text() + ": the connection was lost");
    std::vector<RedisReply> replies;
    for (std::size_t i = 0; i < count; ++i) {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK || !reply) {
            const std::string reason = context_->errstr;
            Close();
            throw RedisUnavailable("Redis at " + address_.Text() + ": " + reason);
        }
        // Owned at once, so the replies already read are freed if a later one fails.
        replies.emplace_back(static_cast<redisReply*>(reply));
    }
    return replies;
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    Send(commands);
    return Receive(commands.size());
}

RedisReply RedisConnection::Command(std::vector<std::string> command) {
    return std::move(Pipeline({std::move(command)}).front());
}

RedisPool::RedisPool(RedisAddress address, std::size_t size, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {
    for (std::size_t i = 0; i < size; ++i)
        idle_.push_back(std::make_unique<RedisConnection>(address_, timeout_));
}

RedisPool::~RedisPool() = default;

RedisPool::Lease RedisPool::Acquire() {
    std::lock_guard lock(mutex_);
    // Acquire never waits: an extra connection is made when all are lent, and it stays in the pool
    // afterwards. So size is the starting count, not a limit.
    if (idle_.empty()) return Lease(*this, std::make_unique<RedisConnection>(address_, timeout_));
    std::unique_ptr<RedisConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
}

void RedisPool::Return(std::unique_ptr<RedisConnection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace Stores
