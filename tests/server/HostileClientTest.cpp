// racer-server against hostile clients on loopback: one row per attack or bad start, each against
// a server of its own on a free port. A row holds when the server answers what it should, keeps
// serving a well-behaved client, and leaves the files it refuses untouched.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BackendEngines.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// A raw connection to the server: bytes out, bytes in, nothing interpreted.
class RawClient {
public:
    // To 127.0.0.1 (or ::1 with `v6`), from `source` (an address of 127.0.0.0/8) when given.
    RawClient(int port, const std::string& source = "", bool v6 = false) {
        fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        timeval wait{60, 0};  // a deadline for a loaded machine, not a pace
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (!source.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, source.c_str(), &local.sin_addr);
            bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        if (v6) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            address.sin6_port = htons(static_cast<uint16_t>(port));
            connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port));
            connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        }
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed or reset the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // One answer: its header and as much body as Content-Length says; empty when the
    // connection closed first (or nothing came within the deadline).
    // A client on a slow network can pause after each 64 KiB it reads.
    std::string Answer(std::chrono::milliseconds pausePer64KiB = {}) {
        std::size_t sinceLastPause = 0;
        for (;;) {
            const auto end = text_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                const auto at = text_.find("Content-Length: ");
                if (at != std::string::npos && at < end) length = std::stoul(text_.substr(at + 16));
                if (text_.size() >= end + 4 + length) {
                    std::string answer = text_.substr(0, end + 4 + length);
                    text_.erase(0, end + 4 + length);
                    return answer;
                }
            }
            const std::size_t before = text_.size();
            if (!Read()) return {};
            sinceLastPause += text_.size() - before;
            if (pausePer64KiB.count() > 0 && sinceLastPause >= 64 * 1024) {
                std::this_thread::sleep_for(pausePer64KiB);
                sinceLastPause = 0;
            }
        }
    }
    // Whether the server has sent something that is not read yet.
    bool HasData() {
        char byte;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    // Whether the server closes the connection (rather than the deadline passing first).
    bool Closed() {
        while (Read()) {
        }
        return closed_;
    }

private:
    bool Read() {
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = n == 0 || errno == ECONNRESET;
            return false;
        }
        text_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string text_;
};

int StatusOf(const std::string& answer) {
    return answer.size() > 12 && answer.rfind("HTTP/1.", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}
// The answer's JSON object; an empty one when it holds none.
json BodyOf(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    const json body = end == std::string::npos ? json() : json::parse(answer.substr(end + 4), nullptr, false);
    return body.is_object() ? body : json::object();
}

std::string Post(const std::string& operation, const std::string& body, const std::string& more = "") {
    return "POST /v1/" + operation + " HTTP/1.1\r\nHost: racer\r\nContent-Type: application/json\r\n" + more +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
std::string Chunked(const std::string& operation, const std::string& body) {
    std::ostringstream out;
    out << "POST /v1/" << operation << " HTTP/1.1\r\nHost: racer\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 4096) {
        const std::string part = body.substr(at, 4096);
        out << std::hex << part.size() << "\r\n" << part << "\r\n";
    }
    out << "0\r\n\r\n";
    return out.str();
}
const std::string Healthz = "GET /healthz HTTP/1.1\r\nHost: racer\r\n\r\n";

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An SQLite file made by another program: its tables, and `applicationId` in its header.
void MakeForeignDatabase(const std::filesystem::path& file, int applicationId, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string sql = std::string("CREATE TABLE ") + table + " (key TEXT PRIMARY KEY, value BLOB);" +
                            "INSERT INTO " + table + " VALUES ('coins', '120');" +
                            "PRAGMA application_id = " + std::to_string(applicationId) + ";";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class HostileClientTest;

struct HostileCase {
    const char* name;
    std::function<void(HostileClientTest&)> run;
};

void PrintTo(const HostileCase& row, std::ostream* out) {
    *out << row.name;
}

class HostileClientTest : public ::testing::TestWithParam<HostileCase> {
public:
    TestSupport::TempFolder folder{"racer-hostile"};
    std::filesystem::path database = folder.path() / "backend.db";

    std::unique_ptr<TestSupport::ServerProcess> Start(std::vector<std::string> more = {},
                                                      const std::string& db = "") {
        std::vector<std::string> arguments{"--db", db.empty() ? "sqlite:" + database.string() : db};
        if (std::find(more.begin(), more.end(), "--listen") == more.end())
            arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return std::make_unique<TestSupport::ServerProcess>(RACER_SERVER_PATH, arguments);
    }
    // A server that must start; the test ends when it does not.
    TestSupport::ServerProcess& Serving(std::vector<std::string> more = {}, const std::string& db = "") {
        server = Start(std::move(more), db);
        EXPECT_TRUE(server->Running()) << server->Output();
        return *server;
    }
    // The exit status and output of a server that must refuse to start.
    std::pair<int, std::string> Refused(std::vector<std::string> arguments) {
        if (std::find(arguments.begin(), arguments.end(), "--listen") == arguments.end())
            arguments.insert(arguments.begin(), {"--listen", "127.0.0.1:0"});
        TestSupport::ServerProcess refused(RACER_SERVER_PATH, arguments);
        EXPECT_FALSE(refused.Running()) << refused.Output();
        const int status = refused.Wait();
        return {status, refused.Output()};
    }
    // A well-behaved client's request on a connection of its own.
    std::string Ask(const std::string& request) {
        RawClient client(server->port());
        EXPECT_TRUE(client.connected());
        client.Send(request);
        return client.Answer();
    }
    std::string LogIn(const std::string& device, const std::string& more = "") {
        return Ask(Post("LoginWithDeviceId",
                        json{{"titleId", "VRACER"}, {"deviceId", device}, {"createAccount", true}}.dump(),
                        more));
    }
    std::string Ticket(const std::string& device) { return BodyOf(LogIn(device)).value("sessionTicket", ""); }
    void StillServes() { EXPECT_EQ(StatusOf(Ask(Healthz)), 200) << server->Output(); }

    std::unique_ptr<TestSupport::ServerProcess> server;
};

std::string NestedScore(int depth) {
    return R"({"functionName":"UpdatePlayerStats","functionParameter":{"highScore":)" +
           std::string(depth, '[') + std::string(depth, ']') + "}}";
}

// Many log-ins at once on kept-alive connections: how many passed and how many were refused 429.
std::pair<int, int> LogInFlood(int port, int count, const std::function<std::string(int)>& more) {
    int passed = 0, refused = 0;
    std::unique_ptr<RawClient> connection;
    for (int i = 0; i < count; ++i) {
        // A connection carries at most 100 requests: a new one every 50.
        if (i % 50 == 0) connection = std::make_unique<RawClient>(port);
        RawClient& client = *connection;
        client.Send(Post("LoginWithDeviceId",
                         R"({"titleId":"VRACER","deviceId":"flood","createAccount":true})", more(i)));
        const int status = StatusOf(client.Answer());
        passed += status == 200;
        refused += status == 429;
    }
    return {passed, refused};
}

// A site whose one file is far larger than a socket's buffers; returns the file's content.
std::string LargeSite(HostileClientTest& t) {
    const std::filesystem::path site = t.folder.path() / "site";
    std::filesystem::create_directories(site);
    std::ofstream(site / "index.html") << "<!DOCTYPE html><title>Racer</title>";
    std::string large(8 << 20, ' ');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
    std::ofstream(site / "racer.data", std::ios::binary) << large;
    return large;
}

const HostileCase Cases[] = {
    {"ChunkedBodyOf100000NestedArrays",
     [](HostileClientTest& t) {
         t.Serving();
         // About 200 KB in chunks: refused at the size limit, before any of it is parsed.
         const std::string answer = t.Ask(Chunked("ExecuteCloudFunction", NestedScore(100000)));
         EXPECT_EQ(StatusOf(answer), 413) << answer;
         t.StillServes();
     }},
    {"NestingDeeperThanTheBoundWithinTheSizeLimit",
     [](HostileClientTest& t) {
         t.Serving();
         const std::string ticket = t.Ticket("deep");
         const std::string answer = t.Ask(
             Post("ExecuteCloudFunction", NestedScore(5000), "Authorization: Bearer " + ticket + "\r\n"));
         EXPECT_EQ(StatusOf(answer), 400) << answer;
         EXPECT_EQ(BodyOf(answer).value("message", ""), "the body nests deeper than 16 levels");
         // A score of the wrong kind is refused by its kind, not echoed back.
         const std::string shallow =
             t.Ask(Post("ExecuteCloudFunction", NestedScore(10), "Authorization: Bearer " + ticket + "\r\n"));
         EXPECT_EQ(StatusOf(shallow), 400) << shallow;
         EXPECT_EQ(shallow.find("[["), std::string::npos) << shallow;
         t.StillServes();
     }},
    {"HundredMegabyteChunkedBody",
     [](HostileClientTest& t) {
         t.Serving();
         RawClient client(t.server->port());
         client.Send(
             "POST /v1/ExecuteCloudFunction HTTP/1.1\r\nHost: racer\r\nTransfer-Encoding: chunked\r\n\r\n");
         const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
         std::size_t sent = 0;
         while (sent < 100u * 1024 * 1024 && client.Send(chunk)) sent += 0x10000;
         // The server answers at the limit and stops reading long before 100 MB.
         EXPECT_LT(sent, 100u * 1024 * 1024);
         const std::string answer = client.Answer();
         if (!answer.empty()) {
             EXPECT_EQ(StatusOf(answer), 413) << answer;
         }
         t.StillServes();
     }},
    {"EightClientsSendingAByteAtATime",
     [](HostileClientTest& t) {
         t.Serving({"--header-seconds", "2"});
         std::vector<std::unique_ptr<RawClient>> slow;
         for (int i = 0; i < 8; ++i) slow.push_back(std::make_unique<RawClient>(t.server->port()));
         const std::string header =
             "GET /healthz HTTP/1.1\r\nHost: racer\r\nX-Padding: " + std::string(200, 'p');
         // Each sends a byte every 100 ms, a header that would take 20 s; meanwhile others are served.
         const auto start = Clock::now();
         std::vector<bool> cut(slow.size(), false);
         for (std::size_t at = 0; at < header.size(); ++at) {
             for (std::size_t i = 0; i < slow.size(); ++i)
                 if (!cut[i] && (slow[i]->HasData() || !slow[i]->Send(header.substr(at, 1)))) cut[i] = true;
             if (at == 5) t.StillServes();
             if (std::all_of(cut.begin(), cut.end(), [](bool c) { return c; })) break;
             std::this_thread::sleep_for(std::chrono::milliseconds{100});
             // The deadline is for the whole header: the trickle does not move it.
             if (Clock::now() - start > std::chrono::seconds{8}) break;
         }
         for (auto& client : slow) {
             const std::string answer = client->Answer();
             EXPECT_EQ(StatusOf(answer), 408) << answer;
         }
         t.StillServes();
     }},
    {"ABodySentAByteAtATime",
     [](HostileClientTest& t) {
         t.Serving({"--body-seconds", "1"});
         RawClient client(t.server->port());
         const std::string body = R"({"titleId":"VRACER","deviceId":"slow-body","createAccount":true})";
         const std::string request = Post("LoginWithDeviceId", body);
         client.Send(request.substr(0, request.size() - body.size()));
         // A byte every 100 ms: the body would take 6 s, its deadline is 1 s for all of it.
         const auto start = Clock::now();
         for (std::size_t at = 0; at < body.size() && !client.HasData(); ++at) {
             if (!client.Send(body.substr(at, 1))) break;
             std::this_thread::sleep_for(std::chrono::milliseconds{100});
         }
         EXPECT_LT(Clock::now() - start, std::chrono::seconds{5});
         const std::string answer = client.Answer();
         EXPECT_EQ(StatusOf(answer), 408) << answer;
         t.StillServes();
     }},
    {"AKeptAliveConnectionThatFallsSilent",
     [](HostileClientTest& t) {
         t.Serving({"--idle-seconds", "1"});
         RawClient client(t.server->port());
         client.Send(Healthz);
         EXPECT_EQ(StatusOf(client.Answer()), 200);
         EXPECT_TRUE(client.Closed());  // by the server, once its idle time is up
         t.StillServes();
     }},
    {"ClientsThatDoNotReadALargeAnswer",
     [](HostileClientTest& t) {
         // A file far larger than a socket's buffers, asked for by clients that then read nothing:
         // each answer goes out as its client reads, and none holds the server's one worker.
         const std::string large = LargeSite(t);
         // A write deadline past any wait here: the clients stall on purpose until they read.
         t.Serving(
             {"--web", (t.folder.path() / "site").string(), "--threads", "1", "--write-seconds", "120"});
         std::vector<std::unique_ptr<RawClient>> stalled;
         for (int i = 0; i < 3; ++i) {
             stalled.push_back(std::make_unique<RawClient>(t.server->port()));
             stalled.back()->Send("GET /racer.data HTTP/1.1\r\nHost: racer\r\n\r\n");
         }
         // Each answer has begun (the worker made it) before the next request that needs the worker.
         for (auto& client : stalled)
             for (int wait = 0; wait < 6000 && !client->HasData(); ++wait)
                 std::this_thread::sleep_for(std::chrono::milliseconds{10});
         EXPECT_FALSE(t.Ticket("after-the-stalled-readers").empty()) << t.server->Output();
         for (auto& client : stalled) {
             const std::string answer = client->Answer();
             EXPECT_EQ(StatusOf(answer), 200);
             const auto end = answer.find("\r\n\r\n");
             EXPECT_TRUE(end != std::string::npos && answer.compare(end + 4, std::string::npos, large) == 0);
         }
         t.StillServes();
     }},
    {"AClientThatReadsALargeAnswerSlowlyButSteadily",
     [](HostileClientTest& t) {
         // The write deadline is for a stall: a download taking several deadlines, read steadily
         // as over a phone's slow network, arrives whole.
         const std::string large = LargeSite(t);
         t.Serving({"--web", (t.folder.path() / "site").string(), "--write-seconds", "2"});
         RawClient client(t.server->port());
         client.Send("GET /racer.data HTTP/1.1\r\nHost: racer\r\n\r\n");
         const auto start = Clock::now();
         const std::string answer = client.Answer(std::chrono::milliseconds{30});
         EXPECT_GT(Clock::now() - start, std::chrono::seconds{3});  // longer than the deadline
         EXPECT_EQ(StatusOf(answer), 200);
         const auto end = answer.find("\r\n\r\n");
         EXPECT_TRUE(end != std::string::npos && answer.compare(end + 4, std::string::npos, large) == 0);
         t.StillServes();
     }},
    {"AClientThatStopsReadingALargeAnswer",
     [](HostileClientTest& t) {
         LargeSite(t);
         t.Serving({"--web", (t.folder.path() / "site").string(), "--write-seconds", "1"});
         RawClient client(t.server->port());
         client.Send("GET /racer.data HTTP/1.1\r\nHost: racer\r\n\r\n");
         for (int wait = 0; wait < 6000 && !client.HasData(); ++wait)
             std::this_thread::sleep_for(std::chrono::milliseconds{10});
         std::this_thread::sleep_for(std::chrono::seconds{3});  // reads nothing past the deadline
         EXPECT_TRUE(client.Answer().empty());  // the server closed it with the answer unfinished
         t.StillServes();
     }},
    {"SixtyFourConnectionsThatSendNothing",
     [](HostileClientTest& t) {
         t.Serving({"--header-seconds", "1"});
         std::vector<std::unique_ptr<RawClient>> idle;
         for (int i = 0; i < 64; ++i) idle.push_back(std::make_unique<RawClient>(t.server->port()));
         t.StillServes();
         // A connection that never asks is closed when its header's time is up.
         for (auto& client : idle) EXPECT_TRUE(client->Closed());
         t.StillServes();
     }},
    {"ConnectionsPerAddressAreCapped",
     [](HostileClientTest& t) {
         t.Serving({"--max-connections-per-address", "4"});
         std::vector<std::unique_ptr<RawClient>> held;
         for (int i = 0; i < 4; ++i)
             held.push_back(std::make_unique<RawClient>(t.server->port(), "127.0.0.9"));
         for (auto& client : held) {  // each answered, and still open
             client->Send(Healthz);
             EXPECT_EQ(StatusOf(client->Answer()), 200);
         }
         RawClient fifth(t.server->port(), "127.0.0.9");
         fifth.Send(Healthz);
         EXPECT_EQ(fifth.Answer(), "");
         t.StillServes();  // another address is not held back
     }},
    {"AThousandLogInsFromOneAddressInASecond",
     [](HostileClientTest& t) {
         t.Serving({"--sync", "normal"});
         const auto start = Clock::now();
         const auto [passed, refused] = LogInFlood(t.server->port(), 1000, [](int) { return std::string(); });
         const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
         // The address's allowance: a burst of 400 and 200 a second after it.
         EXPECT_LE(passed, 400 + static_cast<int>(200 * seconds) + 1) << seconds << " s";
         EXPECT_EQ(passed + refused, 1000);
         EXPECT_GT(refused, 0);
     }},
    {"ForwardedForIsIgnoredFromAnUntrustedPeer",
     [](HostileClientTest& t) {
         t.Serving({"--sync", "normal", "--address-rate", "1"});
         // Each request claims another address; the peer is what counts.
         const auto [passed, refused] = LogInFlood(t.server->port(), 500, [](int i) {
             return "X-Forwarded-For: 10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) +
                    "\r\n";
         });
         EXPECT_LE(passed, 410);
         EXPECT_GT(refused, 0);
     }},
    {"ForwardedForNamesThePlayerBehindATrustedProxy",
     [](HostileClientTest& t) {
         t.Serving({"--sync", "normal", "--address-rate", "1", "--trusted-proxy", "127.0.0.1"});
         const auto player = [](const char* address) {
             return [address](int) { return std::string("X-Forwarded-For: ") + address + ", 127.0.0.1\r\n"; };
         };
         const auto [passed, refused] = LogInFlood(t.server->port(), 500, player("10.0.0.1"));
         EXPECT_LE(passed, 410);
         EXPECT_GT(refused, 0);
         // Another player behind the same proxy has an allowance of its own.
         EXPECT_EQ(LogInFlood(t.server->port(), 5, player("10.0.0.2")).first, 5);
     }},
    {"ASecondServerOnAPortInUse",
     [](HostileClientTest& t) {
         t.Serving();
         const auto [status, output] =
             t.Refused({"--db", "sqlite:" + (t.folder.path() / "other.db").string(), "--listen",
                        "127.0.0.1:" + std::to_string(t.server->port())});
         EXPECT_EQ(status, 1);
         EXPECT_NE(output.find("racer-server: cannot listen: 127.0.0.1:" + std::to_string(t.server->port()) +
                               " is in use"),
                   std::string::npos)
             << output;
         EXPECT_FALSE(std::filesystem::exists(t.folder.path() / "other.db"));
         for (int i = 0; i < 10; ++i) EXPECT_EQ(StatusOf(t.LogIn("device-" + std::to_string(i))), 200);
     }},
    {"ADamagedDatabase",
     [](HostileClientTest& t) {
         t.Serving();
         for (int i = 0; i < 50; ++i) t.LogIn("device-" + std::to_string(i));
         EXPECT_EQ(t.server->Stop(), 0);
         // A page of the players' table overwritten, as a failing disk might.
         {
             std::fstream file(t.database, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 8);
             const std::string junk(600, '\x5a');
             file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }
         const std::string before = FileBytes(t.database);
         const auto [status, output] = t.Refused({"--db", "sqlite:" + t.database.string()});
         EXPECT_EQ(status, 1);
         EXPECT_NE(output.find("is damaged"), std::string::npos) << output;
         EXPECT_EQ(FileBytes(t.database), before);
     }},
    {"AGamesSave",
     [](HostileClientTest& t) {
         const auto save = t.folder.path() / "player-data.db";
         MakeForeignDatabase(save, 0x52414345, "player_values");  // marked "RACE", as the game marks it
         const std::string before = FileBytes(save);
         const auto [status, output] = t.Refused({"--db", "sqlite:" + save.string()});
         EXPECT_EQ(status, 1);
         EXPECT_NE(output.find("the game's save file"), std::string::npos) << output;
         EXPECT_EQ(FileBytes(save), before);
         // Any other program's mark is refused the same way.
         const auto other = t.folder.path() / "marked.db";
         MakeForeignDatabase(other, 0x0f055112, "things");
         const std::string otherBefore = FileBytes(other);
         const auto [otherStatus, otherOutput] = t.Refused({"--db", "sqlite:" + other.string()});
         EXPECT_EQ(otherStatus, 1);
         EXPECT_NE(otherOutput.find("another program's SQLite file"), std::string::npos) << otherOutput;
         EXPECT_EQ(FileBytes(other), otherBefore);
     }},
    {"AnotherProgramsUnmarkedDatabase",
     [](HostileClientTest& t) {
         const auto other = t.folder.path() / "notes.db";
         MakeForeignDatabase(other, 0, "notes");
         const std::string before = FileBytes(other);
         const auto [status, output] = t.Refused({"--db", "sqlite:" + other.string()});
         EXPECT_EQ(status, 1);
         EXPECT_NE(output.find("tables that are not the server's"), std::string::npos) << output;
         EXPECT_EQ(FileBytes(other), before);
         // Nor is a file that is no database at all.
         const auto text = t.folder.path() / "readme.txt";
         std::ofstream(text) << "not a database, but a long enough text to be read as one "
                             << std::string(600, 't');
         const std::string textBefore = FileBytes(text);
         EXPECT_EQ(t.Refused({"--db", "sqlite:" + text.string()}).first, 1);
         EXPECT_EQ(FileBytes(text), textBefore);
     }},
    {"AnUnmarkedServerDatabaseFromBeforeTheMark",
     [](HostileClientTest& t) {
         t.Serving();
         const json first = BodyOf(t.LogIn("old-player"));
         EXPECT_EQ(t.server->Stop(), 0);
         sqlite3* db = nullptr;
         sqlite3_open(t.database.c_str(), &db);
         sqlite3_exec(db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         t.Serving();
         EXPECT_EQ(BodyOf(t.LogIn("old-player")).value("playerId", "?"), first.value("playerId", ""));
         EXPECT_EQ(t.server->Stop(), 0);
         sqlite3_open(t.database.c_str(), &db);
         sqlite3_stmt* read = nullptr;
         sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &read, nullptr);
         ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
         EXPECT_EQ(sqlite3_column_int(read, 0), 0x52535256);  // marked as the server's now
         sqlite3_finalize(read);
         sqlite3_close(db);
     }},
    {"AMissingParentFolder",
     [](HostileClientTest& t) {
         const auto missing = t.folder.path() / "no-such-folder" / "backend.db";
         const auto [status, output] = t.Refused({"--db", "sqlite:" + missing.string()});
         EXPECT_EQ(status, 1);
         EXPECT_NE(output.find("does not exist"), std::string::npos) << output;
         EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
     }},
    {"BadOptionsExitTwo",
     [](HostileClientTest& t) {
         const std::string db = "sqlite:" + t.database.string();
         const std::vector<std::vector<std::string>> lines = {
             {"--db", db, "--session-rate", "nan"},
             {"--db", db, "--session-rate", "inf"},
             {"--db", "postgres:host=/nowhere", "--boards", "redis://127.0.0.1:1", "--heal-every", "nan"},
             {"--db", db, "--threads", "0"},
             {"--db", db, "--threads", "8x"},
             {"--db", db, "--address-rate", "-1"},
             {"--db", db, "--max-connections", "99999999999"},
             {"--db", db, "--sync", "sometimes"},
             {"--db", db, "--no-such-option"},
             {"--db", db, "--quiet", "--quiet"},
             {"--db", "mysql:somewhere"},
             {"--db", db, "--listen", "[::1"},
             {"--db", "postgres:x", "--boards", "redis://user:secret-word@127.0.0.1"},
             {"--session-rate", "5"},
         };
         for (const auto& line : lines) {
             const auto [status, output] = t.Refused(line);
             EXPECT_EQ(status, 2) << output;
             EXPECT_EQ(output.rfind("racer-server: ", 0), 0u) << output;
             EXPECT_EQ(output.find("secret-word"), std::string::npos) << output;
         }
         EXPECT_FALSE(std::filesystem::exists(t.database));
     }},
    {"ListensOnIPv6Loopback",
     [](HostileClientTest& t) {
         auto server = t.Start({"--listen", "[::1]:0"});
         if (!server->Running() && server->Output().find("cannot listen") != std::string::npos)
             GTEST_SKIP() << "no IPv6 loopback here: " << server->Output();
         ASSERT_TRUE(server->Running()) << server->Output();
         EXPECT_NE(server->Output().find("listening on http://[::1]:"), std::string::npos);
         RawClient client(server->port(), "", true);
         ASSERT_TRUE(client.connected());
         client.Send(Healthz);
         EXPECT_EQ(StatusOf(client.Answer()), 200);
     }},
    {"ANameCutInsideACharacter",
     [](HostileClientTest& t) {
         t.Serving();
         const std::string ticket = "Authorization: Bearer " + t.Ticket("utf8") + "\r\n";
         // The refusals quote 40 and 64 bytes of the text; byte 40 and 64 fall inside "é".
         const std::string name = std::string(39, 'n') + "\xC3\xA9\xC3\xA9";
         const std::string function = std::string(63, 'f') + "\xC3\xA9";
         const std::string named =
             t.Ask(Post("UpdateDisplayName", json{{"displayName", name}}.dump(), ticket));
         EXPECT_EQ(StatusOf(named), 400) << named;
         EXPECT_EQ(BodyOf(named).value("error", ""), "InvalidDisplayName") << named;
         const std::string called =
             t.Ask(Post("ExecuteCloudFunction", json{{"functionName", function}}.dump(), ticket));
         EXPECT_EQ(StatusOf(called), 404) << called;
         EXPECT_EQ(BodyOf(called).value("error", ""), "CloudFunctionNotFound") << called;
     }},
    {"SigtermAnswersEveryRequestAlreadySent",
     [](HostileClientTest& t) {
         t.Serving({"--quiet"});
         const std::string ticket = "Authorization: Bearer " + t.Ticket("reader") + "\r\n";
         const std::string read = Post("GetLeaderboard", R"({"statisticName":"AllTimeLeaderboard"})", ticket);
         std::vector<std::unique_ptr<RawClient>> clients;
         for (int i = 0; i < 32; ++i) {
             clients.push_back(std::make_unique<RawClient>(t.server->port()));
             clients.back()->Send(read);
         }
         std::vector<std::unique_ptr<RawClient>> idle;  // kept alive, waiting: closed at the stop
         for (int i = 0; i < 8; ++i) {
             idle.push_back(std::make_unique<RawClient>(t.server->port()));
             idle.back()->Send(Healthz);
             EXPECT_EQ(StatusOf(idle.back()->Answer()), 200);
         }
         kill(t.server->pid(), SIGTERM);
         for (auto& client : clients) {
             const std::string answer = client->Answer();
             EXPECT_EQ(StatusOf(answer), 200) << answer;
         }
         for (auto& client : idle) EXPECT_TRUE(client->Closed());
         EXPECT_EQ(t.server->Wait(), 0) << t.server->Output();
         EXPECT_NE(t.server->Output().find("racer-server: stopped"), std::string::npos);
     }},
    {"PostgresDownAndRedisWithAPassword",
     [](HostileClientTest& t) {
         auto postgres = std::make_unique<TestSupport::PostgresCluster>();
         if (!postgres->available()) GTEST_SKIP() << postgres->reason();
         TestSupport::RedisServer redis({"--requirepass", "hunter2-redis"});
         if (!redis.available()) GTEST_SKIP() << redis.reason();
         const std::string url = "redis://:hunter2-redis@127.0.0.1:" + std::to_string(redis.port());
         const std::string db = "postgres:" + postgres->NewDatabase();
         // A wrong password: the server serves from PostgreSQL and says Redis is not there.
         {
             auto wrong =
                 t.Start({"--boards", "redis://:wrong-word@127.0.0.1:" + std::to_string(redis.port())}, db);
             ASSERT_TRUE(wrong->Running()) << wrong->Output();
             t.server = std::move(wrong);
             const std::string ready = t.Ask("GET /readyz HTTP/1.1\r\nHost: racer\r\n\r\n");
             EXPECT_EQ(StatusOf(ready), 200) << ready;
             EXPECT_EQ(BodyOf(ready).value("status", ""), "degraded") << ready;
             t.server->Stop();
             EXPECT_EQ(t.server->Output().find("wrong-word"), std::string::npos) << t.server->Output();
         }
         // Ready once the copy in Redis is current (the healer rebuilds it at once).
         const auto becomesReady = [&t] {
             std::string ready;
             for (int i = 0; i < 300 && BodyOf(ready).value("status", "") != "ready"; ++i) {
                 ready = t.Ask("GET /readyz HTTP/1.1\r\nHost: racer\r\n\r\n");
                 std::this_thread::sleep_for(std::chrono::milliseconds{100});
             }
             return BodyOf(ready).value("status", "") == "ready";
         };
         // The password in a file, for an ACL user named in the URL.
         const auto passwordFile = t.folder.path() / "redis-password";
         std::ofstream(passwordFile) << "hunter2-redis\n";
         t.Serving({"--boards", "redis://default@127.0.0.1:" + std::to_string(redis.port()),
                    "--boards-password-file", passwordFile.string(), "--heal-every", "0.2"},
                   db);
         EXPECT_TRUE(becomesReady()) << t.server->Output();
         t.server->Stop();
         auto& server = t.Serving({"--boards", url, "--heal-every", "0.2"}, db);
         ASSERT_TRUE(server.Running());
         EXPECT_TRUE(becomesReady()) << server.Output();
         const std::string ticket = "Authorization: Bearer " + t.Ticket("pg-player") + "\r\n";
         // PostgreSQL goes away: the process lives, it is not ready, and no driver's words leak.
         postgres.reset();
         t.StillServes();
         const std::string answer = t.Ask(Post("GetPlayerStatistics", "{}", ticket));
         EXPECT_EQ(StatusOf(answer), 503) << answer;
         EXPECT_EQ(BodyOf(answer).value("message", ""), "the store is unavailable") << answer;
         const std::string notReady = t.Ask("GET /readyz HTTP/1.1\r\nHost: racer\r\n\r\n");
         EXPECT_EQ(StatusOf(notReady), 503) << notReady;
         EXPECT_EQ(server.Output().find("hunter2-redis"), std::string::npos) << server.Output();
     }},
};

TEST_P(HostileClientTest, Holds) {
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileClientTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
