#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "online/BackendWireNames.h"

namespace Framework {

// The session of a client, shared by the main thread (which starts it when a log-in answer is
// delivered) and the client's worker. A request that the back end answers "not authenticated"
// although the session was started (the ticket expired, or the back end lost it) is repeated
// once after logging in again the way the client last did: every client sends through `Run`.
class BackendSession {
public:
    std::string Ticket() const {
        std::lock_guard lock(mutex_);
        return ticket_;
    }
    void Start(std::string ticket, LoginEnvelope how) {
        std::lock_guard lock(mutex_);
        ticket_ = std::move(ticket);
        how.request.createAccount = false;  // a repeat log-in never makes a second account
        lastLogin_ = std::move(how);
    }

    // Sends one request in the session and hands its final outcome to `done(outcome)`.
    // `send(ticket, answer)` sends the request with that ticket and calls `answer(outcome)` once
    // it has one, at once or later; `logIn(envelope, answer)` does the same for a log-in. When
    // the back end answers "not authenticated" to a request made in a started session, the
    // client logs in again the way it last did (unless another request has done so since) and
    // sends the request once more with the fresh ticket; if that log-in fails, the first answer
    // stands. The clients that work on a thread of their own answer at once; the browser's
    // fetch answers in a later turn of the page, so the session is held by a shared pointer.
    template <class Result, class Send, class LogIn, class Done>
    static void Run(std::shared_ptr<BackendSession> session, std::string ticket, Send send, LogIn logIn,
                    Done done) {
        Send again = send;
        send(ticket, [session = std::move(session), ticket, send = std::move(again), logIn = std::move(logIn),
                      done = std::move(done)](BackendOutcome<Result> outcome) mutable {
            if (outcome.ok() || outcome.error.code != BackendErrorCode::NotAuthenticated || ticket.empty()) {
                done(std::move(outcome));
                return;
            }
            auto [how, current] = session->State();
            if (current != ticket) {  // another request has logged in again already
                send(current, std::move(done));
                return;
            }
            if (!how) {
                done(std::move(outcome));
                return;
            }
            logIn(*how, [session, send = std::move(send), done = std::move(done),
                         first = std::move(outcome)](BackendOutcome<LoginResult> login) mutable {
                if (!login.ok()) {
                    done(std::move(first));
                    return;
                }
                session->Renew(login.result->sessionTicket);
                send(login.result->sessionTicket, std::move(done));
            });
        });
    }

private:
    std::pair<std::optional<LoginEnvelope>, std::string> State() const {
        std::lock_guard lock(mutex_);
        return {lastLogin_, ticket_};
    }
    void Renew(std::string ticket) {
        std::lock_guard lock(mutex_);
        ticket_ = std::move(ticket);
    }

    mutable std::mutex mutex_;
    std::string ticket_;
    std::optional<LoginEnvelope> lastLogin_;
};

}  // namespace Framework
