// The game's HTTP client when the server cannot be reached or does not answer: the frames go on,
// and the request ends in an error within its time-outs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "core/Scene.h"
#include "online/HttpBackendClient.h"

using namespace Backend;
using namespace Framework;

namespace {

// A loopback socket that listens (connections complete) but never answers.
struct SilentListener {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(socket, 8);
        socklen_t size = sizeof address;
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() { Close(); }
    // Closing the listening socket resets the connections waiting on it.
    void Close() {
        if (socket >= 0) close(socket);
        socket = -1;
    }
};

// A port nothing listens on (bound, then given back).
int ClosedPort() {
    SilentListener listener;
    return listener.port;
}

}  // namespace

TEST(HttpClient, AnUnreachableOrSilentServerEndsTheRequestInAnError) {
    SilentListener silent;
    struct Case {
        const char* what;
        std::string url;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(ClosedPort()), "cannot reach the back end"},
        {"it never answers", "http://127.0.0.1:" + std::to_string(silent.port), "cannot reach the back end"},
        {"no address of that form", "ftp://example", "is not http://HOST:PORT"},
    };
    for (const Case& c : cases) {
        Engine::Scene scene;
        scene.SetAwaitPromisedAnswers(false);  // as on the desktop
        HttpBackendClient client(c.url, scene.mainThread(),
                                 {std::chrono::milliseconds{300}, std::chrono::milliseconds{300}});
        client.settings().titleId = "VRACER";
        std::optional<BackendError> error;
        client.LoginWithDeviceId({"device", true}, {}, [&](const BackendError& e) { error = e; });
        client.WaitIdle();
        scene.Tick(0.02f);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, BackendErrorCode::ServiceUnavailable) << c.what;
        EXPECT_NE(error->errorMessage.find(c.reason), std::string::npos)
            << c.what << ": " << error->errorMessage;
        EXPECT_FALSE(client.IsLoggedIn());
    }
}

// A frame never waits for the network: with a server that does not answer and a read time-out
// far longer than the test, the frame returns with the request still out, and the answer (here
// the error of a reset connection) arrives in a later frame.
TEST(HttpClient, ASilentServerNeverHoldsAFrame) {
    SilentListener silent;
    Engine::Scene scene;
    scene.SetAwaitPromisedAnswers(false);  // as on the desktop
    HttpBackendClient client("http://127.0.0.1:" + std::to_string(silent.port), scene.mainThread(),
                             {std::chrono::seconds{60}, std::chrono::seconds{600}});
    client.settings().titleId = "VRACER";
    std::optional<BackendError> error;
    client.LoginWithDeviceId({"device", true}, {}, [&](const BackendError& e) { error = e; });
    scene.Tick(0.02f);
    scene.Tick(0.02f);
    EXPECT_FALSE(error);  // a frame that waited would have held until the answer
    silent.Close();
    client.WaitIdle();
    scene.Tick(0.02f);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BackendErrorCode::ServiceUnavailable);
    EXPECT_FALSE(client.IsLoggedIn());
}

TEST(HttpClient, AcceptsOnlyAPlainServerAddress) {
    struct Case {
        const char* url;
        bool usable;
    };
    for (const Case c : {Case{"http://127.0.0.1:8080", true}, Case{"http://localhost", true},
                         Case{"https://racer.example.org/", true}, Case{"http://[::1]:9000", true},
                         Case{"http://host:0", false}, Case{"http://host:65536", false},
                         Case{"http://host:80/v1", false}, Case{"ftp://host", false}, Case{"http://", false},
                         Case{"http://user@host", false}, Case{"127.0.0.1:8080", false}, Case{"", false}})
        EXPECT_EQ(HttpBackendClient::IsUsableUrl(c.url), c.usable) << c.url;
}
