#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace cc {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void ConsoleSink::write(const LogLine& line) {
  FILE* out = line.level == LogLevel::Info ? stdout : stderr;
  std::fprintf(out, "[%.*s] %s\n", int(levelName(line.level).size()), levelName(line.level).data(), line.text.c_str());
  std::fflush(out);
}

bool CaptureSink::contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool CaptureSink::contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

size_t CaptureSink::count(std::string_view text) const {
  return size_t(std::count_if(lines.begin(), lines.end(),
                              [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  for (auto& sink : sinks_) sink->write(line);
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

}  // namespace cc
