#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pqxx {
class connection_base;
}

namespace Stores {

// The connections of one process to one PostgreSQL database: at most `size`, opened when first
// needed, each with the statements that `prepare` registers. A connection found broken is
// closed and replaced by the next lease, so a database restart costs the requests in flight only.
class PostgresPool {
public:
    // pqxx's connection base has no virtual destructor: a connection is deleted as what it was
    // made as.
    struct Closer {
        void operator()(pqxx::connection_base* connection) const;
    };
    using Connection = std::unique_ptr<pqxx::connection_base, Closer>;

    using Prepare = std::function<void(pqxx::connection_base&)>;

    PostgresPool(std::string url, std::size_t size, Prepare prepare);
    ~PostgresPool();
    PostgresPool(const PostgresPool&) = delete;
    PostgresPool& operator=(const PostgresPool&) = delete;

    // One connection for the lease's lifetime; waits while all are lent. Throws pqxx's errors
    // when no connection can be opened.
    class Lease {
    public:
        Lease(PostgresPool& pool, Connection connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        pqxx::connection_base& operator*() const { return *connection_; }
        pqxx::connection_base* operator->() const { return connection_.get(); }
        // The connection failed: it is not returned to the pool.
        void Discard() { discard_ = true; }

    private:
        PostgresPool& pool_;
        Connection connection_;
        bool discard_ = false;
    };
    Lease Acquire();

private:
    void Return(Connection connection, bool discard);

    std::string url_;
    std::size_t size_;
    Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<Connection> idle_;
    std::size_t open_ = 0;
};

}  // namespace Stores
