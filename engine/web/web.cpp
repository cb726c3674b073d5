/*
 * Keeps the books on downloads on the main thread while others fetch the bytes. start() files a
 * state under a number in the pending map, then hands the address to the transport or the file
 * reader, or posts a failure if it is refused. All these routes end in one callback, which decodes
 * the bytes where they arrived and gets the outcome to complete() on the main thread. complete()
 * takes the entry out of the map, fills the state and runs the callbacks.
 */
#include "engine/web/web.h"

#include <cctype>
#include <thread>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/media/decode.h"
#include "engine/web/file_reader.h"
#include "engine/web/transport.h"

namespace cc {

namespace detail {

// What Web keeps on the main thread. Workers never touch it: they hold only
// a download's number and a weak pointer, and hand their result over by post.
struct WebCore {
  // The thread that constructs Web counts as the main thread, since the core is made in that
  // constructor.
  std::thread::id mainThread = std::this_thread::get_id();
  Poster poster;
  Log* log = nullptr;
  uint64_t nextId = 1;
  // Owns the states too, so a download runs on and its callbacks fire even if the caller drops the
  // handle.
  std::unordered_map<uint64_t, std::shared_ptr<DownloadState>> pending;
};

}  // namespace detail

namespace {

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

// A decoded result, made on whatever thread the bytes arrived on.
struct Outcome {
  FetchResult fetch;
  Picture picture;
  SoundClip soundClip;
};

// A failed decode turns a good fetch into "Failed" but keeps its status, so a broken picture may
// report 200 with an error. The body is dropped for pictures and sounds, even when it is an error
// page.
Outcome decodeOutcome(DownloadKind kind, const std::string& address, FetchResult r) {
  Outcome o;
  if (r.error.empty() && kind != DownloadKind::Text) {
    // Only a view of the body, which therefore must not be cleared before decoding is over.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size());
    std::string why;
    if (kind == DownloadKind::Image) {
      auto d = decodePicture(bytes, address);
      o.picture = std::move(d.value);
      why = std::move(d.error);
    } else {
      auto d = decodeSoundClip(bytes, address);
      o.soundClip = std::move(d.value);
      why = std::move(d.error);
    }
    if (!why.empty()) {
      r.error = kFailed;
      r.detail = std::move(why);
    }
  }
  if (kind != DownloadKind::Text) r.body.clear();
  o.fetch = std::move(r);
  return o;
}

// The address without its query, which may carry tokens that do not belong in a log.
std::string forLog(const std::string& address) { return address.substr(0, address.find_first_of("?#")); }

void complete(detail::WebCore& core, uint64_t id, Outcome o) {
  auto it = core.pending.find(id);
  if (it == core.pending.end()) return;
  auto state = std::move(it->second);
  // Erased before the callbacks run, so inFlight() no longer counts this download and a callback
  // may start another one without upsetting the map.
  core.pending.erase(it);
  state->done = true;
  state->status = o.fetch.status;
  state->error = std::move(o.fetch.error);
  state->detail = std::move(o.fetch.detail);
  state->text = std::move(o.fetch.body);
  state->picture = std::move(o.picture);
  state->soundClip = std::move(o.soundClip);
  if (!state->error.empty() && core.log)
    core.log->warning("download " + forLog(state->address) + ": " + state->error +
                      (state->detail.empty() ? "" : " (" + state->detail + ")"));
  // Taken out of the state so that a callback that captured its own handle does not keep the state
  // alive for ever. They run last, when the handle already shows the result.
  auto callbacks = std::move(state->callbacks);
  Download handle(std::move(state));
  for (auto& cb : callbacks) cb(handle);
}

bool hasScheme(const std::string& a, std::string_view scheme) {
  if (a.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != scheme[i]) return false;
  return true;
}

// "ftp://", "data:", "javascript:" ...: any scheme but ours (a drive letter is not one).
bool otherScheme(const std::string& a) {
  auto colon = a.find(':');
  // A colon at index 1 is a drive letter, as in "C:", while "ftp:" has it at 3. A colon at 0
  // leaves no scheme at all.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(a[i])) && a[i] != '+' && a[i] != '-' && a[i] != '.') return false;
  return std::isalpha(static_cast<unsigned char>(a[0])) && !hasScheme(a, "file:");
}

}  // namespace

bool isWebUrl(std::string_view address) {
  const std::string a(address.substr(0, 8));
  return hasScheme(a, "http://") || hasScheme(a, "https://");
}

const std::string& Download::error() const {
  // The function returns a reference, so the null handle needs a string that outlives the call.
  static const std::string failed = kFailed;
  return s_ ? s_->error : failed;
}
const std::string& Download::detail() const { return s_ ? s_->detail : emptyText(); }
const std::string& Download::address() const { return s_ ? s_->address : emptyText(); }
const std::string& Download::text() const { return s_ ? s_->text : emptyText(); }

Web::Web(Engine& engine) : Web(engine, makeCurlTransport()) {}

Web::Web(Engine& engine, std::unique_ptr<WebTransport> transport)
    : engine_(engine),
      core_(std::make_shared<detail::WebCore>()),
      transport_(std::move(transport)),
      files_(std::make_unique<detail::FileReader>()) {
  core_->poster = engine.dispatcher().poster();
  // A plain pointer, so the engine's log must outlive this core.
  core_->log = &engine.log();
  settings_.userAgent = engine.userAgent();
}

Web::~Web() {
  // Workers stop first, so nothing reaches the core while it goes.
  transport_.reset();
  files_.reset();
  // A callback may hold its own handle; unfinished ones would keep each other alive.
  for (auto& [id, state] : core_->pending) state->callbacks.clear();
}

size_t Web::inFlight() const { return core_->pending.size(); }

Download Web::text(std::string address, DownloadCallback onDone) {
  return download(std::move(address), DownloadKind::Text, std::move(onDone));
}
Download Web::picture(std::string address, DownloadCallback onDone) {
  return download(std::move(address), DownloadKind::Image, std::move(onDone));
}
Download Web::soundClip(std::string address, DownloadCallback onDone) {
  return download(std::move(address), DownloadKind::Sound, std::move(onDone));
}

Download Web::download(std::string address, DownloadKind kind, DownloadCallback onDone) {
  return start(std::move(address), kind, settings_, "GET", std::move(onDone));
}

Download Web::download(std::string address, DownloadKind kind, double deadline, DownloadCallback onDone) {
  // A copy, so the deadline applies to this download alone and the shared settings stay as they
  // are.
  WebSettings settings = settings_;
  settings.deadline = deadline;
  return start(std::move(address), kind, settings, "GET", std::move(onDone));
}

Download Web::deleteRequest(std::string address, DownloadCallback onDone) {
  return start(std::move(address), DownloadKind::Text, settings_, "DELETE", std::move(onDone));
}

Download Web::start(std::string address, DownloadKind kind, const WebSettings& settings, std::string method,
                    DownloadCallback onDone) {
  auto state = std::make_shared<detail::DownloadState>();
  state->address = address;
  state->kind = kind;
  Download handle(state);
  if (onDone) state->callbacks.push_back(std::move(onDone));
  // Filed before the hand-over, because complete() ignores a number it cannot find.
  uint64_t id = core_->nextId++;
  core_->pending.emplace(id, state);

  // Called once by a worker (or by the fake on the main thread) with the bytes.
  FetchDone done = [id, kind, address, weak = std::weak_ptr(core_), poster = core_->poster,
                    mainThread = core_->mainThread](FetchResult r) {
    Outcome o = decodeOutcome(kind, address, std::move(r));
    // Already on the main thread, as with the fake or a refused address, so no second trip through
    // the dispatcher is needed.
    if (std::this_thread::get_id() == mainThread) {
      if (auto core = weak.lock()) complete(*core, id, std::move(o));
      return;
    }
    // The weak pointer is locked only when the post runs, so a result that arrives after Web is
    // gone does nothing. The shared_ptr lets the lambda be copied without copying the decoded
    // data.
    poster.post([id, weak, o = std::make_shared<Outcome>(std::move(o))]() mutable {
      if (auto core = weak.lock()) complete(*core, id, std::move(*o));
    });
  };

  // Has to come before the otherScheme() test, which counts http and https as foreign too.
  if (hasScheme(address, "http://") || hasScheme(address, "https://")) {
    transport_->fetch({address, settings, std::move(method)}, std::move(done));
  } else if (address.empty() || otherScheme(address) || method != "GET") {
    FetchResult r;
    r.error = kFailed;
    r.detail = address.empty()   ? "no address"
               : method != "GET" ? "only http and https addresses take a " + method + " request"
                                 : "only http, https and file addresses are read";
    // Handed over like any other completion: never inside the call that started it.
    engine_.dispatcher().post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
  } else {
    auto path = detail::localPath(address);
    if (path.empty()) {
      FetchResult r;
      r.error = kFailed;
      r.detail = "not a local file address";
      engine_.dispatcher().post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    } else {
      // Of the settings only the size cap applies to a file; the deadline and the other time
      // limits do not.
      files_->read(std::move(path), settings.maxBytes, std::move(done));
    }
  }
  return handle;
}

}  // namespace cc
