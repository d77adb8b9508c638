#pragma once
// What the back-end contract tests drive: a back end reached through a transport (the embedded
// back end inside the process, a server over HTTP, the shared stores), with a clock the test sets
// and a restart that keeps the data. The cases see only the client interface (the requests of
// the back-end tests' shared helpers), so every transport answers the same table of cases.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Scene.h"
#include "online/BackendClient.h"
#include "support/BackendTestSupport.h"
#include "support/TempFolder.h"

namespace BackendContract {

using namespace Backend;
using namespace Framework;

inline constexpr const char* kTitle = "VRACER";

class Driver : public BackendTest::BackendRequests {
public:
    Driver() : BackendRequests(kTitle) {}

    // A client of the back end for the title (not logged in).
    virtual std::shared_ptr<BackendClient> NewClient(const std::string& title) = 0;
    std::shared_ptr<BackendClient> MakeClient(const std::string& title) override { return NewClient(title); }
    // The back end's clock from now on.
    virtual void SetNow(std::chrono::system_clock::time_point now) = 0;
    // The back end stops and starts again on the same data.
    virtual void Restart() = 0;

    TestSupport::TempFolder folder{"racer-contract"};
};

// The back end inside the process, on a SQLite file in the test's folder.
std::unique_ptr<Driver> MakeEmbeddedDriver();
// A racer-server started for the test on a free loopback port, reached by the HTTP client.
std::unique_ptr<Driver> MakeServerDriver();
// The service on a fresh database of the test's own PostgreSQL, with the boards in PostgreSQL,
// or as sorted sets in the test's own Redis.
std::unique_ptr<Driver> MakePostgresDriver();
std::unique_ptr<Driver> MakePostgresRedisDriver();

}  // namespace BackendContract
