/*
 * A Redis lock that one background thread keeps alive. TryAcquire stores a fresh token under the
 * key and starts the renewer, which extends the expiry until Release stops it or the key is lost.
 * Renewing, releasing and guarded commands compare the token inside a Lua script, so the
 * comparison and the action that follows are one step in Redis. `mutex_` covers the token, the
 * stop flag and the connection that caller and renewer share.
 */
#include "redis/RedisLock.h"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <random>

namespace Stores {

namespace {

constexpr const char* RenewScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end "
    "return 0";
constexpr const char* ReleaseScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end return 0";

// 128 random bits as hex: no two takings of the lock, in any process, share a token.
std::string NewToken() {
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

// An error reply also counts as not renewed, since its type is not an integer.
bool IsOne(const RedisReply& reply) {
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

}  // namespace

RedisLock::RedisLock(RedisAddress address, std::string key, std::chrono::milliseconds expiry)
    : key_(std::move(key)),
      expiry_(expiry),
      connection_(std::move(address), std::chrono::milliseconds{2000}) {}

RedisLock::~RedisLock() {
    Release();
}

bool RedisLock::TryAcquire() {
    // Ends an earlier holding first: assigning to `renewer_` while it is still joinable would
    // terminate the process, and NX would fail against our own key.
    Release();
    std::lock_guard lock(mutex_);
    const std::string token = NewToken();
    const RedisReply reply =
        connection_.Command({"SET", key_, token, "NX", "PX", std::to_string(expiry_.count())});
    if (reply->type == REDIS_REPLY_ERROR)
        throw RedisUnavailable("Redis answered " + std::string(reply->str, reply->len));
    if (reply->type != REDIS_REPLY_STATUS) return false;  // nil: someone else holds it
    token_ = token;
    held_ = true;
    stopRenewing_ = false;
    renewer_ = std::thread([this] { KeepRenewing(); });
    return true;
}

void RedisLock::Release() {
    {
        std::lock_guard lock(mutex_);
        stopRenewing_ = true;
    }
    wake_.notify_all();
    // Joined before `mutex_` is taken again, because the renewer needs it to leave its wait. A
    // renewer that returned by itself after losing the lock is still joinable and is joined here
    // too.
    if (renewer_.joinable()) renewer_.join();
    std::lock_guard lock(mutex_);
    // False when the renewer already gave the lock up, so nothing is sent then.
    if (held_.exchange(false)) {
        try {
            connection_.Command({"EVAL", ReleaseScript, "1", key_, token_});
        } catch (const RedisUnavailable&) {
            // It expires by itself.
        }
    }
    token_.clear();
}

bool RedisLock::Renew() {
    return IsOne(
        connection_.Command({"EVAL", RenewScript, "1", key_, token_, std::to_string(expiry_.count())}));
}

void RedisLock::KeepRenewing() {
    auto lastRenewed = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    // The wait lets go of `mutex_` and takes it back before renewing. With an expiry of 30 s it
    // times out every 10 s, and a stop request ends it early.
    while (!wake_.wait_for(lock, expiry_ / 3, [this] { return stopRenewing_; })) {
        try {
            if (!Renew()) {
                held_ = false;  // expired and taken, or gone: the work under it must stop
                return;
            }
            lastRenewed = std::chrono::steady_clock::now();
        } catch (const RedisUnavailable&) {
            // One failed attempt is not the end: with 30 s, failures about 10 s and 20 s after the
            // last renewal are retried, and the one at 30 s gives up.
            if (std::chrono::steady_clock::now() - lastRenewed >= expiry_) {
                held_ = false;
                return;
            }
        }
    }
}

std::vector<std::string> RedisLock::GuardedCommand(const std::string& body,
                                                   const std::vector<std::string>& keys,
                                                   const std::vector<std::string>& values) const {
    // The lock's key goes first, hence the count plus one: two keys and one value give "3", lock
    // key, key, key, token, value.
    std::vector<std::string> command{
        "EVAL", "if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end " + body + " return 1",
        std::to_string(keys.size() + 1), key_};
    command.insert(command.end(), keys.begin(), keys.end());
    {
        std::lock_guard lock(mutex_);
        command.push_back(token_);
    }
    command.insert(command.end(), values.begin(), values.end());
    return command;
}

}  // namespace Stores
