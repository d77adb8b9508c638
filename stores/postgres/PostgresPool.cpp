/*
 * Lends PostgreSQL connections to threads, opening one only when none is idle and fewer than size_
 * are open. Acquire hands out a Lease, whose destructor gives the connection back through Return.
 * open_ counts idle and lent connections together; mutex_ guards it and idle_.
 */
#include "postgres/PostgresPool.h"

#include <pqxx/pqxx>

namespace Stores {

PostgresPool::PostgresPool(std::string url, std::size_t size, Prepare prepare)
    : url_(std::move(url)), size_(std::max<std::size_t>(size, 1)), prepare_(std::move(prepare)) {}

PostgresPool::~PostgresPool() = default;

void PostgresPool::Closer::operator()(pqxx::connection_base* connection) const {
    delete static_cast<pqxx::connection*>(connection);  // every pooled connection is one
}

PostgresPool::Lease::Lease(PostgresPool& pool, Connection connection)
    : pool_(pool), connection_(std::move(connection)) {}

PostgresPool::Lease::~Lease() {
    pool_.Return(std::move(connection_), discard_ || !connection_->is_open());
}

PostgresPool::Lease PostgresPool::Acquire() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        Connection connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The slot is counted before the lock is released, so a slow connect neither holds up other
    // threads nor lets them pass size_.
    ++open_;
    lock.unlock();
    try {
        Connection connection(new pqxx::connection(url_));
        if (prepare_) prepare_(*connection);
        return Lease(*this, std::move(connection));
    } catch (...) {
        // A failed open gives its slot back, or the pool would shrink for good.
        lock.lock();
        --open_;
        returned_.notify_one();
        throw;
    }
}

void PostgresPool::Return(Connection connection, bool discard) {
    std::lock_guard lock(mutex_);
    if (discard)
        --open_;
    else
        idle_.push_back(std::move(connection));
    returned_.notify_one();
}

}  // namespace Stores
