#include "log/Console.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Engine {

namespace {
bool stderrEnabled = true;
Console::Sink& CurrentSink() {
    static Console::Sink sink;
    return sink;
}
std::vector<ConsoleCapture*>& Captures() {
    static std::vector<ConsoleCapture*> captures;
    return captures;
}
}  // namespace

void Console::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Console::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Console::Write(LogLevel level, std::string_view text) {
    if (stderrEnabled) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info] ",
                     static_cast<int>(text.size()), text.data());
    }
    if (const Sink& sink = CurrentSink()) sink(level, text);
    for (ConsoleCapture* capture : Captures()) capture->lines_.push_back(LogLine{level, std::string(text)});
}

void Console::SetStderrEnabled(bool enabled) {
    stderrEnabled = enabled;
}
bool Console::StderrEnabled() {
    return stderrEnabled;
}
void Console::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

ConsoleCapture::ConsoleCapture() {
    Captures().push_back(this);
}

ConsoleCapture::~ConsoleCapture() {
    auto& captures = Captures();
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
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

}  // namespace Engine
