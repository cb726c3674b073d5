#pragma once
// Web downloads: a text, a picture or a sound clip by address, without ever
// blocking the frame. "http://" and "https://" addresses go through the
// transport (libcurl on a worker thread, or a scripted fake in tests);
// "file://" addresses and plain paths are read from disk on a worker thread.
// A download is a copyable handle: a routine can `co_await` it, and a
// callback can be given when it starts. It is not a cache and it never
// retries; a failed download simply ends with an error text:
//   "404 Not Found" (any HTTP error status, with its code first),
//   "Host Not Found" (the name does not resolve), "Failed" (anything else).
// Threads: call from the main thread only; completions and callbacks run on
// the main thread, at the start of a frame (through the dispatcher).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/media.h"

namespace cc {

class Engine;
class WebTransport;

inline constexpr const char* kHostNotFound = "Host Not Found";
inline constexpr const char* kFailed = "Failed";

// Limits that keep a slow or hostile server from hanging or exhausting the game.
// They apply to downloads started after a change.
struct WebSettings {
  double connectTimeout = 15;          // seconds to reach the server
  double lowSpeedTime = 20;            // give up after this many seconds ...
  long lowSpeedLimit = 1;              // ... below this many bytes per second
  double deadline = 30;                // seconds a whole download may take, however it trickles
  size_t maxBytes = size_t(32) << 20;  // a body past this fails, whatever the server announced
  int maxRedirects = 5;                // redirects stay on http and https
  std::vector<std::string> resolve;    // "host:port:address" entries that skip the name lookup
  std::string userAgent;               // empty: none sent (the engine's Web takes the game's)
};

enum class DownloadKind { Text, Image, Sound };  // a text, a picture, a sound clip

class Download;
using DownloadCallback = std::function<void(const Download&)>;

namespace detail {
struct DownloadState {
  std::string address;
  DownloadKind kind = DownloadKind::Text;
  bool done = false;
  long status = 0;     // HTTP status; 0 for files and failures before an answer
  std::string error;   // empty on success
  std::string detail;  // why it failed, for developers
  std::string text;    // the body of a text download (also of an HTTP error answer)
  Picture picture;
  SoundClip soundClip;
  std::vector<DownloadCallback> callbacks;  // they get a handle made at the end, not kept here
};
}  // namespace detail

class Download {
 public:
  Download() = default;  // a null handle: done, failed
  explicit Download(std::shared_ptr<detail::DownloadState> s) : s_(std::move(s)) {}

  bool done() const { return !s_ || s_->done; }
  bool ok() const { return s_ && s_->done && s_->error.empty(); }
  // Empty while running and after success.
  const std::string& error() const;
  const std::string& detail() const;
  long status() const { return s_ ? s_->status : 0; }
  const std::string& address() const;
  // What came, once done: the body as text (text downloads), the decoded
  // picture or clip (null when the download or the decoding failed).
  const std::string& text() const;
  Picture picture() const { return s_ ? s_->picture : nullptr; }
  SoundClip soundClip() const { return s_ ? s_->soundClip : nullptr; }

 private:
  std::shared_ptr<detail::DownloadState> s_;
};

// An http:// or https:// address, in any letter case: the only kind fetched for
// addresses that come from outside the game (a path would read the player's files).
bool isWebUrl(std::string_view address);

namespace detail {
struct WebCore;
class FileReader;
}  // namespace detail

class Web {
 public:
  explicit Web(Engine& engine);  // the real transport
  Web(Engine& engine, std::unique_ptr<WebTransport> transport);
  ~Web();                    // downloads in flight are dropped: their handles never finish
  Web(const Web&) = delete;  // owns worker threads
  Web& operator=(const Web&) = delete;

  Download text(std::string address, DownloadCallback onDone = {});
  Download picture(std::string address, DownloadCallback onDone = {});
  Download soundClip(std::string address, DownloadCallback onDone = {});
  Download download(std::string address, DownloadKind kind, DownloadCallback onDone = {});
  // The same with its own overall deadline in seconds, in place of the settings' one.
  Download download(std::string address, DownloadKind kind, double deadline, DownloadCallback onDone = {});
  // An HTTP DELETE request to an http or https address; the answer's body
  // comes as text. Other addresses fail at once ("Failed").
  Download deleteRequest(std::string address, DownloadCallback onDone = {});

  WebSettings& settings() { return settings_; }
  WebTransport& transport() { return *transport_; }
  size_t inFlight() const;

 private:
  Engine& engine_;
  Download start(std::string address, DownloadKind kind, const WebSettings& settings, std::string method,
                 DownloadCallback onDone);

  WebSettings settings_;
  std::shared_ptr<detail::WebCore> core_;
  std::unique_ptr<WebTransport> transport_;
  std::unique_ptr<detail::FileReader> files_;
};

}  // namespace cc
