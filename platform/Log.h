// The game's debug log: information, warning and error lines, sent to one replaceable sink.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Static entry points used by all game code. With no sink installed lines go to stderr.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // Returns the previous sink. The sink must outlive its installation.
    static LogSink* SetSink(LogSink* sink);
};

// Writes "[info] text" lines to the standard error stream.
class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line, or the latest `keep` of them; tests and the headless driver read them. Safe
// to write from any thread.
class MemoryLogSink final : public LogSink {
public:
    explicit MemoryLogSink(std::size_t keep = 0) : keep_(keep) {}
    void Write(LogLevel level, std::string_view text) override;
    std::vector<LogLine> Lines() const;
    // Lines written since the previous call.
    std::vector<LogLine> TakeNew();
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::size_t taken_ = 0;
    std::size_t keep_;  // 0: every line
};

// Installs a sink for the lifetime of a scope (tests).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink* sink) : previous_(Log::SetSink(sink)) {}
    ~ScopedLogSink() { Log::SetSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink* previous_;
};

}  // namespace qm
