// Any bytes as what a client sends to racer-server: the whole request path (the HTTP parser with
// its limits, the routes, the nesting bound, the JSON decoding, the service on an SQLite store in
// memory) answers each request it can read with a well-formed HTTP answer, and never with 500,
// which would mean a request reached a failure the service did not foresee. "@TICKET@" in the
// input stands for a valid session ticket, so the fuzzer reaches the operations behind a log-in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "BackendHttpServer.h"
#include "log/Console.h"
#include "service/BackendService.h"
#include "service/SqliteBackend.h"

namespace {

struct Served {
    std::shared_ptr<Backend::BackendService> service;
    std::unique_ptr<Server::BackendHttpServer> server;
    std::string ticket;
};

Served& Shared() {
    static Served served = [] {
        Engine::Console::SetStderrEnabled(false);
        Backend::BackendService::Options options;
        options.titles = {"VRACER"};
        // One moment for every run, so that a finding replays the same.
        options.clock = [] {
            return std::chrono::system_clock::time_point{std::chrono::seconds{1773230400}};
        };
        Served made;
        made.service = Backend::OpenSqliteBackend(":memory:", std::move(options),
                                                  Backend::SqliteBackendStore::Sync::Normal);
        Server::BackendHttpServer::Options http;
        http.threads = 1;
        http.ioThreads = 1;
        http.sessionRate = http.addressRate = 1e9;  // the limits are not what is fuzzed here
        http.sessionBurst = http.addressBurst = 1e9;
        made.server = std::make_unique<Server::BackendHttpServer>(made.service, http);
        const auto login = made.service->LoginWithDeviceId("VRACER", {"fuzz-device", true});
        if (!login.ok()) std::abort();
        made.ticket = login.result->sessionTicket;
        return made;
    }();
    return served;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Served& served = Shared();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view placeholder = "@TICKET@";
    for (auto at = bytes.find(placeholder); at != std::string::npos; at = bytes.find(placeholder, at))
        bytes.replace(at, placeholder.size(), served.ticket);
    const std::string answer = served.server->AnswerBytes(bytes);
    if (!answer.empty() && answer.rfind("HTTP/1.", 0) != 0) std::abort();
    for (auto at = answer.find("HTTP/1."); at != std::string::npos; at = answer.find("HTTP/1.", at + 1))
        if (answer.compare(at + 8, 5, " 500 ") == 0) std::abort();
    return 0;
}
