#pragma once
// The game's log: lines of three levels, sent to every attached sink.
// Main thread only (worker threads hand their messages over through the dispatcher).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cc {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

// Writes "[level] text" to standard error (warnings, errors) or standard output.
class ConsoleSink : public LogSink {
 public:
  void write(const LogLine& line) override;
};

// Keeps every line, for tests and for the headless runner.
class CaptureSink : public LogSink {
 public:
  void write(const LogLine& line) override { lines.push_back(line); }
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  size_t count(std::string_view text) const;
  std::vector<LogLine> lines;
};

class Log {
 public:
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);

  void addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
  void removeSink(const std::shared_ptr<LogSink>& sink);

 private:
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace cc
