// The debug log's dispatch and its two standard sinks.
#include "platform/Log.h"

#include <atomic>
#include <cstdio>

namespace qm {

namespace {
// Null stands for no installed sink, and Write then falls back to g_stderr.
std::atomic<LogSink*> g_sink{nullptr};
StderrLogSink g_stderr;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // A value outside the three enumerators ends up here and is labelled as information.
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    // One load into a local, so the null test and the call use the same pointer even if SetSink
    // swaps it in between.
    LogSink* sink = g_sink.load();
    (sink ? sink : &g_stderr)->Write(level, text);
}

LogSink* Log::SetSink(LogSink* sink) { return g_sink.exchange(sink); }

void StderrLogSink::Write(LogLevel level, std::string_view text) {
    // The view need not end in a null character, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                 text.data());
}

void MemoryLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
    // With keep_ 3, three lines held and taken_ 2, a fourth line drops the oldest and taken_
    // becomes 1, so TakeNew still starts at the same unread line.
    if (keep_ != 0 && lines_.size() > keep_) {
        lines_.pop_front();
        taken_ -= taken_ > 0 ? 1 : 0;
    }
}

std::vector<LogLine> MemoryLogSink::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<LogLine> MemoryLogSink::TakeNew() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool MemoryLogSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
        // Matches a whole line, not a part of one.
        if (l.text == text) {
            return true;
        }
    }
    return false;
}

void MemoryLogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    // A leftover count would make TakeNew start beyond the end of the emptied deque.
    taken_ = 0;
}

}  // namespace qm
