// A PostgreSQL URL's password never reaches a message or the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postgres/PostgresBackendStore.h"
#include "support/ServerProcess.h"

namespace {

TEST(DatabaseUrl, ThePasswordIsHiddenInEveryForm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://racer:s3cret@db.example.org:5432/racer",
         "postgresql://racer:***@db.example.org:5432/racer"},
        {"postgres://racer:p@ss:word@host/racer", "postgres://racer:***@host/racer"},
        {"host=/tmp port=5432 user=racer password=s3cret dbname=racer",
         "host=/tmp port=5432 user=racer password=*** dbname=racer"},
        {"postgresql://racer@host/racer?password=s3cret&sslmode=require",
         "postgresql://racer@host/racer?password=***&sslmode=require"},
        {"host=/tmp password='s3cret with blanks' user=racer", "host=/tmp password=*** user=racer"},
        {"postgresql://racer@host/racer", "postgresql://racer@host/racer"},
    };
    for (const auto& [url, shown] : cases) {
        EXPECT_EQ(Stores::WithoutPassword(url), shown) << url;
        EXPECT_EQ(Stores::WithoutPassword(url).find("s3cret"), std::string::npos) << url;
    }
}

TEST(DatabaseUrl, AServerThatCannotReachItsDatabaseSaysSoWithoutThePassword) {
    TestSupport::ServerProcess server(
        RACER_SERVER_PATH, {"--db", "postgres:postgresql://racer:hunter2@127.0.0.1:1/racer?connect_timeout=2",
                            "--listen", "127.0.0.1:0"});
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(server.Stop(), 1);
    const std::string output = server.Output();
    EXPECT_NE(output.find("racer-server: the database postgresql://racer:***@127.0.0.1:1/racer"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("hunter2"), std::string::npos) << output;
}

}  // namespace
