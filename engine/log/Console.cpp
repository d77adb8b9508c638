/*
 * Delivers each log line to stderr, the sink, the captures and then the subscribers, all from
 * Console::Write under one recursive lock. Subscriptions and captures enter themselves in shared
 * lists when constructed and leave them when destroyed, under the same lock, so the lists do not
 * change under another thread's delivery.
 */
#include "log/Console.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine {

namespace {
// Atomic because SetStderrEnabled and StderrEnabled touch it without taking the lock.
std::atomic<bool> stderrEnabled{true};
// Guards the sink, the captures and the subscribers. Recursive: a listener may write a line or
// subscribe while a line is delivered.
std::recursive_mutex& Lock() {
    // Built on first use, so a line written during another file's static initialisation finds a
    // ready lock; the lists below do the same.
    static std::recursive_mutex lock;
    return lock;
}
Console::Sink& CurrentSink() {
    static Console::Sink sink;
    return sink;
}
std::vector<ConsoleCapture*>& Captures() {
    static std::vector<ConsoleCapture*> captures;
    return captures;
}
struct Subscriber {
    long long id;
    Console::Listener listener;
};
std::vector<Subscriber>& Subscribers() {
    static std::vector<Subscriber> subscribers;
    return subscribers;
}
// Starts at 1 because an id of 0 marks a subscription that listens to nothing.
long long nextSubscriberId = 1;
}  // namespace

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug]";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warn] ";
        case LogLevel::Error:
            return "[error]";
    }
    // Reached only by a value outside the enumeration.
    return "[info] ";
}

void Console::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Console::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Console::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Console::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Console::Write(LogLevel level, std::string_view text, LogTarget target) {
    const std::lock_guard guard(Lock());
    // Panel-only lines skip stderr, the sink and the captures, but subscribers still hear them.
    if (target != LogTarget::Panel) {
        if (stderrEnabled)
            std::fprintf(stderr, "%s %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
        if (const Sink& sink = CurrentSink()) sink(level, text);
        for (ConsoleCapture* capture : Captures())
            capture->lines_.push_back(LogLine{level, std::string(text)});
    }
    // Subscribers are kept in the order of their ids; the walk goes by id, so a listener may
    // subscribe or cancel (itself or another) while the line is delivered without one being
    // skipped or heard twice. Each runs from a copy, which outlives its own cancellation.
    const auto& subscribers = Subscribers();
    long long heard = 0;
    for (;;) {
        const auto next = std::find_if(subscribers.begin(), subscribers.end(),
                                       [heard](const Subscriber& s) { return s.id > heard; });
        if (next == subscribers.end()) break;
        // Noted before the call, as the listener may change the list. With ids 1, 2 and 5, if
        // listener 1 cancels 2, the next search for an id above 1 finds 5.
        heard = next->id;
        const Listener listener = next->listener;
        listener(level, text, target);
    }
}

void Console::SetStderrEnabled(bool enabled) {
    stderrEnabled = enabled;
}
bool Console::StderrEnabled() {
    return stderrEnabled;
}
void Console::SetSink(Sink sink) {
    const std::lock_guard guard(Lock());
    CurrentSink() = std::move(sink);
}

ConsoleSubscription::ConsoleSubscription(Console::Listener listener) {
    if (!listener) return;
    const std::lock_guard guard(Lock());
    // Id and list entry are made under one lock, so ids rise along the list, which the walk in
    // Write relies on.
    id_ = nextSubscriberId++;
    Subscribers().push_back(Subscriber{id_, std::move(listener)});
}

ConsoleSubscription::~ConsoleSubscription() {
    Cancel();
}

ConsoleSubscription& ConsoleSubscription::operator=(const ConsoleSubscription& other) {
    // Assigning a copy ends this object's own subscription and takes over nothing; self-assignment
    // leaves it listening.
    if (this != &other) Cancel();
    return *this;
}

ConsoleSubscription::ConsoleSubscription(ConsoleSubscription&& other) noexcept : id_(other.id_) {
    // The id has one owner: if the source kept it, its destructor would cancel the subscription
    // that has just moved here.
    other.id_ = 0;
}

ConsoleSubscription& ConsoleSubscription::operator=(ConsoleSubscription&& other) noexcept {
    if (this != &other) {
        Cancel();
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ConsoleSubscription::Cancel() {
    if (id_ == 0) return;
    const std::lock_guard guard(Lock());
    auto& subscribers = Subscribers();
    subscribers.erase(std::remove_if(subscribers.begin(), subscribers.end(),
                                     [this](const Subscriber& s) { return s.id == id_; }),
                      subscribers.end());
    id_ = 0;
}

ConsoleCapture::ConsoleCapture() {
    const std::lock_guard guard(Lock());
    Captures().push_back(this);
}

ConsoleCapture::~ConsoleCapture() {
    const std::lock_guard guard(Lock());
    auto& captures = Captures();
    // Removes by address, so captures may end in another order than they began.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> ConsoleCapture::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const LogLine& line : lines_) texts.push_back(line.text);
    return texts;
}

bool ConsoleCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int ConsoleCapture::Count(std::string_view text) const {
    // Counts lines whose whole text is equal; a line that merely contains the text does not count.
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

}  // namespace Engine
