/*
 * Sends each log line to one shared destination: the installed sink, or stderr when there is none.
 * Every level goes through Write, which drops the text early when logging is off. LogCapture
 * installs itself as the sink and collects lines under its own mutex.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace eng {
namespace {
std::atomic<bool> g_enabled{true};
std::mutex g_sinkMutex;
Log::Sink g_sink;

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::SetEnabled(bool on) { g_enabled = on; }
bool Log::Enabled() { return g_enabled; }

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (!g_enabled) return;
    // The sink takes a std::string, and a string_view need not end in the null that %s relies on.
    std::string line(text);
    // Held while the sink runs, so a sink must not log or call SetSink itself.
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        g_sink(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    }
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

LogCapture::LogCapture() {
    Log::SetSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// The sink holds this, so it must go before the object does.
LogCapture::~LogCapture() { Log::SetSink({}); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace eng
