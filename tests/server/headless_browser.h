#pragma once
// A real browser for the page tests: the system's Chromium in headless mode,
// driven over its DevTools protocol on a pipe (no port, no extra package). It
// opens a page in a viewport of a given size as a phone or a desktop would,
// evaluates expressions in it and takes screenshots. Every host but 127.0.0.1
// fails to resolve, and background traffic is off, so it never leaves the machine.
// One browser per object; not thread-safe.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/testing/test_game.h"

namespace cc::testing {

class HeadlessBrowser {
 public:
  // The browser's program, or empty when it is not installed.
  static std::string program();

  HeadlessBrowser();  // throws std::runtime_error when it cannot start
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;  // owns a process
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Loads `url` in a `width` x `height` viewport (a phone's when `mobile`) and waits for its load event.
  void open(const std::string& url, int width, int height, bool mobile);
  // The value of a JavaScript expression on the open page.
  nlohmann::json evaluate(const std::string& expression);
  // Evaluates `script` (which leads to another page) and waits for that page's load event.
  void evaluateAndWaitForLoad(const std::string& script);
  // What the viewport shows, as a PNG file.
  void screenshot(const std::filesystem::path& file);

 private:
  nlohmann::json call(const std::string& method, nlohmann::json params, bool onPage = true);
  nlohmann::json receive();  // the next message
  void waitForEvent(const std::string& method);

  TempDir profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1, fromBrowser_ = -1;
  std::string pending_;  // bytes read past the last message
  int nextId_ = 1;
  std::string session_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace cc::testing
