#include "HttpServer.h"

#include <fmt/format.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Server {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Parser = http::request_parser<http::string_body>;
using Message = http::response<http::string_body>;
using Strand = net::strand<net::io_context::executor_type>;
// A socket whose handlers all run on its connection's strand.
using Socket = tcp::socket::rebind_executor<Strand>::other;

std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void ConfigureParser(Parser& parser, const HttpLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
    parser.body_limit(static_cast<std::uint64_t>(limits.bodyBytes));
}

// The body is moved out of `message`, which is not read again.
HttpRequest ToRequest(http::request<http::string_body>& message, std::string peer, std::string client) {
    HttpRequest request;
    request.method = std::string(View(message.method_string()));
    request.target = std::string(View(message.target()));
    for (const auto& field : message)
        request.headers.emplace_back(View(field.name_string()), View(field.value()));
    request.body = std::move(message.body());
    request.peer = std::move(peer);
    request.client = std::move(client);
    return request;
}

// The answer of a request that could not be read: its status and what it says.
struct ReadFailure {
    int status = 0;  // 0: say nothing, the connection just closes
    const char* message = "";
};

ReadFailure FailureOf(const beast::error_code& error) {
    if (error == http::error::body_limit) return {413, "the request is larger than the limit"};
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return {431, "the request's header is larger than the limit"};
    if (error == http::error::end_of_stream || error == net::error::eof ||
        error == net::error::operation_aborted || error == net::error::connection_reset ||
        error == net::error::bad_descriptor || error == http::error::partial_message)
        return {};
    if (error.category() == http::make_error_code(http::error::bad_target).category())
        return {400, "the request is not valid HTTP/1.1"};
    return {};  // the connection failed
}

Message ToMessage(HttpResponse&& response, unsigned version, bool keepAlive) {
    Message message{static_cast<http::status>(response.status), version ? version : 11};
    message.set(http::field::content_type, response.contentType);
    for (auto& [name, value] : response.headers) message.set(name, value);
    message.body() = std::move(response.body);
    message.keep_alive(keepAlive);
    message.prepare_payload();
    return message;
}

std::string RequestIdPrefix() {
    std::random_device random;
    return fmt::format("{:08x}", static_cast<std::uint32_t>(random()));
}

HttpResponse ErrorResponse(const HttpServer::ErrorAnswer& errorAnswer, int status, std::string_view text) {
    HttpResponse response;
    response.status = status;
    if (errorAnswer) {
        errorAnswer(status, text, response);
    } else {
        response.contentType = "text/plain";
        response.body = std::string(text);
    }
    response.status = status;
    return response;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// An address in its one canonical text (so "::ffff:127.0.0.1" and "127.0.0.1" count as one);
// empty when the text is no address.
std::string CanonicalAddress(std::string_view text) {
    boost::system::error_code error;
    net::ip::address address = net::ip::make_address(std::string(text), error);
    if (error) return {};
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

}  // namespace

std::string_view HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameText(key, name)) return value;
    return {};
}

std::string_view HttpRequest::Path() const {
    const std::string_view whole = target;
    return whole.substr(0, whole.find('?'));
}

std::string HttpServer::ClientAddress(const std::string& peer, std::string_view forwardedFor,
                                      const std::vector<std::string>& trustedProxies) {
    const auto trusted = [&](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    if (!trusted(peer) || forwardedFor.empty()) return peer;
    // Each proxy appends the address it had the request from: read from the right, past the
    // trusted ones; the first other address is the player. A malformed entry ends the walk there.
    std::string client = peer;
    while (!forwardedFor.empty()) {
        const auto comma = forwardedFor.rfind(',');
        const std::string_view entry =
            comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor = comma == std::string_view::npos ? std::string_view{} : forwardedFor.substr(0, comma);
        const std::string address = CanonicalAddress(Trim(entry));
        if (address.empty()) return client;
        client = address;
        if (!trusted(address)) return client;
    }
    return client;
}

struct HttpServer::State {
    State(Handler h, Options o)
        : handler(std::move(h)),
          options(std::move(o)),
          io(std::max(1, options.ioThreads)),
          acceptStrand(net::make_strand(io)),
          acceptor(acceptStrand),
          drainTimer(acceptStrand),
          retryTimer(acceptStrand),
          workers(static_cast<std::size_t>(std::max(1, options.workers))) {
        for (std::string& proxy : options.trustedProxies) {
            const std::string canonical = CanonicalAddress(proxy);
            if (!canonical.empty()) proxy = canonical;
        }
    }

    Handler handler;
    Options options;
    net::io_context io;
    Strand acceptStrand;
    tcp::acceptor acceptor;
    net::steady_timer drainTimer;
    net::steady_timer retryTimer;
    net::thread_pool workers;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> requests{0};
    bool acceptorClosed = false;  // under mutex

    // Request ids in the log and X-Request-Id: a random prefix of this process and the request's
    // number, so that they are unique among servers and restarts.
    std::string requestIdPrefix = RequestIdPrefix();
    mutable std::mutex mutex;  // the live connections and the count per address
    std::unordered_set<Connection*> live;
    std::unordered_map<std::string, std::size_t> perAddress;

    bool Trusted(const std::string& address) const {
        const auto& proxies = options.trustedProxies;
        return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
    }
    void Accept();
    void Admit(Socket socket);
    void BeginStop();
    void Forget(Connection* connection, const std::string& peer, bool counted);
    void FinishWhenDrained();
};

// One client connection. Everything it does runs on its own strand; the handler runs on a
// worker and hands its answer back to the strand.
class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(State& server, Socket socket, std::string peer, bool countedPerAddress)
        : server_(server),
          socket_(std::move(socket)),
          timer_(socket_.get_executor()),
          buffer_(server.options.limits.headerBytes + server.options.limits.bodyBytes + 4096),
          peer_(std::move(peer)),
          counted_(countedPerAddress) {}
    ~Connection() { server_.Forget(this, peer_, counted_); }

    void Start() {
        // The first request is due at once: a connection that says nothing gets the header's time.
        const auto wait =
            server_.stopping ? std::chrono::milliseconds{1000} : server_.options.limits.headerTime;
        Arm(wait, Phase::Header);
        ReadHeader();
    }

    // On a stop: an idle connection (no request begun, nothing waiting in the socket) closes now;
    // the others finish the request they are in and then close.
    void CloseIfIdle() {
        std::lock_guard handedOver(handOver_);
        boost::system::error_code error;
        if (phase_ == Phase::Idle && socket_.available(error) == 0) Close();
    }

    Strand Executor() { return socket_.get_executor(); }

private:
    enum class Phase { Idle, Header, Body, Working, Writing, Closing };

    // The deadline of the phase the connection enters: the whole phase, not each read in it.
    void Arm(std::chrono::milliseconds time, Phase phase) {
        phase_ = phase;
        timer_.expires_after(time);
        timer_.async_wait([self = shared_from_this(), phase](const boost::system::error_code& error) {
            if (error) return;
            std::lock_guard handedOver(self->handOver_);
            if (self->phase_ != phase) return;
            if (phase == Phase::Writing && self->TookMoreSinceArmed()) {
                self->Arm(self->server_.options.limits.writeTime, Phase::Writing);
                return;
            }
            self->timedOut_ = true;
            if (phase == Phase::Header || phase == Phase::Body) {
                boost::system::error_code ignored;
                self->socket_.cancel(ignored);  // the read ends with operation_aborted, then 408
            } else {
                self->Close();
            }
        });
    }

    void WaitForRequest() {
        if (server_.stopping) {
            boost::system::error_code error;
            if (buffer_.size() == 0 && socket_.available(error) == 0) return Close();
        }
        if (buffer_.size() > 0) {  // the next request was sent along with the last one
            Arm(server_.options.limits.headerTime, Phase::Header);
            return ReadHeader();
        }
        buffer_.shrink_to_fit();  // an idle connection keeps no buffer
        Arm(server_.options.limits.idleTime, Phase::Idle);
        socket_.async_wait(Socket::wait_read,
                           [self = shared_from_this()](const boost::system::error_code& error) {
                               if (error || self->phase_ != Phase::Idle) return self->Close();
                               self->Arm(self->server_.options.limits.headerTime, Phase::Header);
                               self->ReadHeader();
                           });
    }

    void ReadHeader() {
        started_ = Clock::now();
        parser_.emplace();
        ConfigureParser(*parser_, server_.options.limits);
        http::async_read_header(socket_, buffer_, *parser_,
                                [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                                    self->OnHeader(error);
                                });
    }

    void OnHeader(const beast::error_code& error) {
        if (error) return Fail(error);
        Arm(server_.options.limits.bodyTime, Phase::Body);
        const auto& header = parser_->get();
        if (SameText(View(header[http::field::expect]), "100-continue") && !parser_->is_done()) {
            // The client waits for a word before it sends the body.
            static const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(
                socket_, net::buffer(goOn),
                [self = shared_from_this()](const boost::system::error_code& failure, std::size_t) {
                    if (failure) return self->Close();
                    self->ReadBody();
                });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(socket_, buffer_, *parser_,
                         [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                             if (error) return self->Fail(error);
                             self->Dispatch();
                         });
    }

    void Fail(const beast::error_code& error) {
        if (timedOut_ && phase_ != Phase::Closing) {
            const bool begun =
                phase_ == Phase::Body || buffer_.size() > 0 || (parser_ && parser_->got_some());
            if (begun)
                return Answer(ErrorResponse(server_.options.errorAnswer, 408, "the request took too long"),
                              false);
            return Close();
        }
        const ReadFailure failure = FailureOf(error);
        if (failure.status == 0) return Close();
        Answer(ErrorResponse(server_.options.errorAnswer, failure.status, failure.message), false);
    }

    void Dispatch() {
        phase_ = Phase::Working;
        timer_.cancel();
        auto& message = parser_->get();
        version_ = message.version();
        head_ = message.method() == http::verb::head;
        keepAlive_ = message.keep_alive() && ++served_ < server_.options.limits.requestsPerConnection;
        const std::string client =
            ClientAddress(peer_, View(message["X-Forwarded-For"]), server_.options.trustedProxies);
        auto request = std::make_shared<HttpRequest>(ToRequest(message, peer_, client));
        request->id = ++server_.requests;
        parser_.reset();
        if (server_.options.immediate) {
            HttpResponse response;
            if (server_.options.immediate(*request, response)) {
                request_ = std::move(request);
                return Answer(std::move(response), keepAlive_);
            }
        }
        net::post(server_.workers, [self = shared_from_this(), request = std::move(request)]() mutable {
            HttpResponse response;
            try {
                self->server_.handler(*request, response);
            } catch (const std::exception&) {
                response =
                    ErrorResponse(self->server_.options.errorAnswer, 500, "the request cannot be served");
            }
            // While a request is worked on the connection waits for nothing else (no read, no
            // deadline), so the worker sends the answer itself and waits for the next request: the
            // answer leaves as soon as it is made, without waiting for a connection thread to wake.
            // From the next wait on, the connection's strand has it again.
            std::lock_guard handedOver(self->handOver_);
            self->request_ = std::move(request);
            self->Answer(std::move(response), self->keepAlive_);
        });
    }

    void Answer(HttpResponse&& response, bool keepAlive) {
        keepAlive = keepAlive && !server_.stopping;
        status_ = response.status;
        // A request that could not be read gets a number of its own.
        requestId_ =
            fmt::format("{}-{:x}", server_.requestIdPrefix, request_ ? request_->id : ++server_.requests);
        response.headers.emplace_back("X-Request-Id", requestId_);
        message_ = ToMessage(std::move(response), version_, keepAlive);
        if (head_) message_.body().clear();  // the length of what a GET would get, and no body
        head_ = false;
        // Most answers fit in the socket's buffer: they are written at once, without a trip
        // through the connection threads; what does not fit goes on in the background, within the
        // write deadline.
        serializer_.emplace(message_);
        beast::error_code error;
        std::size_t bytes = 0;
        socket_.non_blocking(true, error);
        if (!error) {
            bytes = http::write(socket_, *serializer_, error);
            beast::error_code ignored;
            socket_.non_blocking(false, ignored);
            if (error != net::error::would_block && error != net::error::try_again)
                return Written(error, bytes, keepAlive);
        }
        written_ = bytes;
        takenAtArm_ = Taken();
        Arm(server_.options.limits.writeTime, Phase::Writing);
        WriteMore(keepAlive);
    }

    // The rest of an answer that did not fit the socket's buffer. The write deadline is for a
    // stall, not for the whole answer: when it comes, a client that has taken another
    // `kWriteProgress` bytes since it was set gets another one, so a phone on a slow network
    // still downloads the game's files, while a client that stops reading (or reads a trickle)
    // is closed.
    static constexpr std::size_t kWriteProgress = 16 * 1024;
    void WriteMore(bool keepAlive) {
        http::async_write_some(
            socket_, *serializer_,
            [self = shared_from_this(), keepAlive](const beast::error_code& failure, std::size_t more) {
                self->written_ += more;
                if (failure || self->serializer_->is_done())
                    return self->Written(failure, self->written_, keepAlive);
                self->WriteMore(keepAlive);
            });
    }
    // Bytes of this answer the client has acknowledged: those written less those still queued
    // in the socket (the kernel's send buffer can hold megabytes, so what was written says
    // little of what the client took).
    std::size_t Taken() {
        int queued = 0;
        if (ioctl(socket_.native_handle(), SIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
        return written_ - std::min(written_, static_cast<std::size_t>(queued));
    }
    bool TookMoreSinceArmed() {
        const std::size_t taken = Taken();
        if (taken < takenAtArm_ + kWriteProgress) return false;
        takenAtArm_ = taken;
        return true;
    }

    // After the answer's last byte went out (or the connection failed under it).
    void Written(const beast::error_code& error, std::size_t bytes, bool keepAlive) {
        Record(bytes);
        if (error) return Close();
        serializer_.reset();
        message_ = {};
        request_.reset();
        if (keepAlive) return WaitForRequest();
        Linger();
    }

    void Record(std::size_t bytes) {
        if (!server_.options.onExchange) return;
        HttpExchange exchange;
        exchange.requestId = requestId_;
        exchange.peer = peer_;
        exchange.status = status_;
        exchange.elapsed = Clock::now() - started_;
        exchange.responseBytes = bytes;
        if (request_) {
            exchange.id = request_->id;
            exchange.client = request_->client;
            exchange.method = request_->method;
            exchange.target = request_->target;
            exchange.bodyBytes = request_->body.size();
        } else {
            exchange.client = peer_;
        }
        server_.options.onExchange(exchange);
    }

    // After a last answer: no more is sent, and what the client still sends is read and
    // dropped for a moment, so that closing does not reset the answer away before it is read.
    void Linger() {
        boost::system::error_code ignored;
        socket_.shutdown(Socket::shutdown_send, ignored);
        Arm(std::chrono::milliseconds{2000}, Phase::Closing);
        buffer_.consume(buffer_.size());
        Drop(64 * 1024);
    }
    // Reads and forgets up to `left` more bytes, then closes.
    void Drop(std::size_t left) {
        socket_.async_read_some(
            buffer_.prepare(512),
            [self = shared_from_this(), left](const boost::system::error_code& error, std::size_t bytes) {
                if (error || self->phase_ != Phase::Closing || bytes >= left) return self->Close();
                self->Drop(left - bytes);
            });
    }

    void Close() {
        phase_ = Phase::Closing;
        boost::system::error_code ignored;
        timer_.cancel();
        socket_.close(ignored);
    }

    State& server_;
    Socket socket_;
    net::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    Message message_;
    std::optional<http::response_serializer<http::string_body>> serializer_;  // of message_
    std::size_t written_ = 0;     // of the answer being sent, into the socket
    std::size_t takenAtArm_ = 0;  // of it, acknowledged by the client when the deadline was set
    std::shared_ptr<HttpRequest> request_;
    std::string peer_;
    bool counted_;
    // Read by a deadline that fired just as a worker took the request.
    std::atomic<Phase> phase_{Phase::Header};
    // Held by a worker while it answers and sets up the wait for the next request off the
    // strand, and by what may act on the connection unasked meanwhile (a deadline, a stop).
    std::mutex handOver_;
    bool timedOut_ = false;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    std::string requestId_;
    bool head_ = false;
    int status_ = 0;
    std::size_t served_ = 0;
    Clock::time_point started_ = Clock::now();
};

void HttpServer::State::Accept() {
    acceptor.async_accept(net::make_strand(io),
                          [this](const boost::system::error_code& error, Socket socket) {
                              if (stopping || !acceptor.is_open()) return;
                              if (error) {
                                  // Out of descriptors or memory for a moment: try again shortly instead of
                                  // spinning.
                                  retryTimer.expires_after(std::chrono::milliseconds{50});
                                  retryTimer.async_wait([this](const boost::system::error_code& failure) {
                                      if (!failure) Accept();
                                  });
                                  return;
                              }
                              Admit(std::move(socket));
                              Accept();
                          });
}

void HttpServer::State::Admit(Socket socket) {
    boost::system::error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) return;
    socket.set_option(tcp::no_delay(true), error);
    std::string peer = CanonicalAddress(remote.address().to_string());
    const bool countPerAddress = !Trusted(peer);
    {
        std::lock_guard lock(mutex);
        if (live.size() >= options.limits.connections ||
            (countPerAddress && perAddress[peer] >= options.limits.connectionsPerAddress)) {
            if (countPerAddress && perAddress[peer] == 0) perAddress.erase(peer);
            return;  // closed at once: the cap holds and the client may try again
        }
        if (countPerAddress) ++perAddress[peer];
    }
    auto connection =
        std::make_shared<Connection>(*this, std::move(socket), std::move(peer), countPerAddress);
    {
        std::lock_guard lock(mutex);
        live.insert(connection.get());
    }
    net::dispatch(connection->Executor(), [connection] { connection->Start(); });
}

void HttpServer::State::Forget(Connection* connection, const std::string& peer, bool counted) {
    bool drained = false;
    {
        std::lock_guard lock(mutex);
        live.erase(connection);
        if (counted) {
            const auto it = perAddress.find(peer);
            if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
        }
        drained = stopping && acceptorClosed && live.empty();
    }
    if (drained) FinishWhenDrained();
}

void HttpServer::State::FinishWhenDrained() {
    net::post(acceptStrand, [this] { drainTimer.cancel(); });
}

void HttpServer::State::BeginStop() {
    // Connections the kernel has taken but the server has not yet are taken now and answered,
    // so that no request already sent is reset with the listening socket.
    if (acceptor.is_open()) {
        boost::system::error_code error;
        acceptor.non_blocking(true, error);
        for (;;) {
            Socket socket(net::make_strand(io));
            acceptor.accept(socket, error);
            if (error) break;
            Admit(std::move(socket));
        }
        acceptor.close(error);
    }
    retryTimer.cancel();
    std::vector<std::shared_ptr<Connection>> open;
    bool drained = false;
    {
        std::lock_guard lock(mutex);
        acceptorClosed = true;
        for (Connection* connection : live)
            if (auto held = connection->weak_from_this().lock()) open.push_back(std::move(held));
        drained = live.empty();
    }
    for (auto& connection : open)
        net::post(connection->Executor(), [connection] { connection->CloseIfIdle(); });
    open.clear();
    if (drained) {
        drainTimer.cancel();
        return;
    }
    // The longest the stop waits for requests under way; then what is left is cut off.
    drainTimer.expires_after(options.drainTime);
    drainTimer.async_wait([this](const boost::system::error_code& error) {
        if (!error) io.stop();
    });
}

HttpServer::HttpServer(Handler handler, Options options)
    : state_(std::make_unique<State>(std::move(handler), std::move(options))) {}

HttpServer::~HttpServer() {
    state_->io.stop();
    state_->workers.join();
}

std::size_t HttpServer::OpenConnections() const {
    std::lock_guard lock(state_->mutex);
    return state_->live.size();
}

HttpServer::Bound HttpServer::Listen(const std::string& host, int port) {
    boost::system::error_code error;
    net::ip::address address = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, error);
    if (error) return {0, "\"" + host + "\" is not an IPv4 or IPv6 address"};
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (error) return {0, "cannot open a socket: " + error.message()};
    // SO_REUSEADDR only lets a restart bind while old connections linger; a port that another
    // process listens on is still refused (no SO_REUSEPORT, so no port is ever shared).
    acceptor.set_option(net::socket_base::reuse_address(true), error);
    acceptor.bind(endpoint, error);
    if (error) {
        const std::string where = (address.is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(port);
        acceptor.close();
        if (error == net::error::address_in_use)
            return {0, where + " is in use (is another server listening there?)"};
        return {0, "cannot listen on " + where + ": " + error.message()};
    }
    acceptor.listen(state_->options.limits.backlog, error);
    if (error) return {0, "cannot listen: " + error.message()};
    return {acceptor.local_endpoint().port(), {}};
}

void HttpServer::Run() {
    State& state = *state_;
    net::post(state.acceptStrand, [&state] {
        if (!state.stopping) state.Accept();
    });
    std::vector<std::thread> threads;
    for (int i = 1; i < std::max(1, state.options.ioThreads); ++i)
        threads.emplace_back([&state] { state.io.run(); });
    state.io.run();
    for (std::thread& thread : threads) thread.join();
    state.workers.join();
}

void HttpServer::Stop() {
    State& state = *state_;
    if (state.stopping.exchange(true)) return;
    net::post(state.acceptStrand, [&state] { state.BeginStop(); });
}

std::string HttpServer::AnswerBytes(std::string_view bytes, const HttpLimits& limits, const Handler& handler,
                                    const ErrorAnswer& errorAnswer) {
    std::ostringstream out;
    while (!bytes.empty()) {
        Parser parser;
        ConfigureParser(parser, limits);
        parser.eager(true);
        beast::error_code error;
        // All that is left is offered at once; the parser takes what belongs to this request.
        while (!parser.is_done()) {
            const std::size_t used = parser.put(net::buffer(bytes.data(), bytes.size()), error);
            bytes.remove_prefix(used);
            if (error == http::error::need_more) {
                if (used > 0 && !bytes.empty()) {
                    error = {};
                    continue;
                }
                return out.str();  // the input ends inside the request: the client went away
            }
            if (error) break;
            if (used == 0) {
                if (!bytes.empty()) return out.str();  // no progress: nothing more can be read
                parser.put_eof(error);                 // the input ends: the end of the stream
                if (!error && !parser.is_done()) return out.str();
                if (error) break;
            }
        }
        if (error) {
            const ReadFailure failure = FailureOf(error);
            if (failure.status != 0)
                out << ToMessage(ErrorResponse(errorAnswer, failure.status, failure.message), 11, false);
            return out.str();
        }
        auto& message = parser.get();
        const bool keepAlive = message.keep_alive();
        HttpResponse response;
        try {
            handler(ToRequest(message, "127.0.0.1", "127.0.0.1"), response);
        } catch (const std::exception&) {
            response = ErrorResponse(errorAnswer, 500, "the request cannot be served");
        }
        out << ToMessage(std::move(response), message.version(), keepAlive);
        if (!keepAlive) break;
    }
    return out.str();
}

}  // namespace Server
