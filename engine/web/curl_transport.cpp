// The libcurl transport: one worker thread drives every transfer through one
// multi handle, so many downloads share a thread and none blocks the frame.

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/web/transport.h"

namespace cc {

namespace {

struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// curl_global_init counts its callers; this keeps the count paired.
struct CurlLibrary {
  CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlLibrary() { curl_global_cleanup(); }
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;
};

struct Transfer {
  FetchRequest request;
  FetchDone done;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, ListDeleter> resolve;
  std::string body;
  std::string reason;  // of the last status line
  bool overCap = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// Counting here, not trusting a length header: a chunked body announces none.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t.body.size() + n > t.request.settings.maxBytes) {
    t.overCap = true;
    return 0;  // anything but n aborts the transfer
  }
  t.body.append(data, n);
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {  // "HTTP/1.1 404 Not Found": a new answer (after a redirect too)
    t.reason.clear();
    auto code = line.find(' ');
    auto text = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (text != std::string_view::npos) {
      auto reason = line.substr(text + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
      t.reason = reason;
    }
  }
  return size * count;
}

FetchResult resultOf(Transfer& t, CURLcode code) {
  FetchResult r;
  curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &r.status);
  if (code == CURLE_OK) {
    if (r.status >= 200 && r.status < 300) {
      r.body = std::move(t.body);
      return r;
    }
    r.error = httpStatusText(r.status, t.reason);
    r.body = std::move(t.body);  // an error page is still text
    return r;
  }
  const bool tooBig = t.overCap || code == CURLE_FILESIZE_EXCEEDED;
  r.error = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ? kHostNotFound : kFailed;
  r.detail = tooBig ? "larger than " + std::to_string(t.request.settings.maxBytes) + " bytes"
                    : (t.errorText[0] ? t.errorText : curl_easy_strerror(code));
  return r;
}

class CurlTransport final : public WebTransport {
 public:
  CurlTransport() : multi_(curl_multi_init()), worker_([this] { run(); }) {}

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_.get());
    worker_.join();
    for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_.get(), easy);
  }

  void fetch(const FetchRequest& request, FetchDone done) override {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->done = std::move(done);
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(t));
    }
    curl_multi_wakeup(multi_.get());
  }

 private:
  void run() {
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        fresh.swap(incoming_);
      }
      for (auto& t : fresh) begin(std::move(t));
      int running = 0;
      curl_multi_perform(multi_.get(), &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi_.get(), &left))
        if (m->msg == CURLMSG_DONE) finish(m->easy_handle, m->data.result);
      curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
    }
  }

  void begin(std::unique_ptr<Transfer> t) {
    t->easy.reset(curl_easy_init());
    CURL* e = t->easy.get();
    if (!e) {
      t->done({{}, 0, kFailed, "cannot start a transfer"});
      return;
    }
    const WebSettings& s = t->request.settings;
    for (const auto& entry : s.resolve) t->resolve.reset(curl_slist_append(t->resolve.release(), entry.c_str()));
    curl_easy_setopt(e, CURLOPT_URL, t->request.address.c_str());
    if (t->request.method != "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(s.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1.0, s.connectTimeout * 1000)));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedLimit);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max(1.0, std::ceil(s.lowSpeedTime))));
    // A server that trickles just above the low-speed limit would otherwise keep the download open for ever.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::max(1.0, s.deadline * 1000)));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.maxBytes));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts decoded bytes
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    if (!s.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, s.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    if (t->resolve) curl_easy_setopt(e, CURLOPT_RESOLVE, t->resolve.get());
    if (curl_multi_add_handle(multi_.get(), e) != CURLM_OK) {
      t->done({{}, 0, kFailed, "cannot start a transfer"});
      return;
    }
    active_.emplace(e, std::move(t));
  }

  void finish(CURL* easy, CURLcode code) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    auto t = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_.get(), easy);
    FetchResult r = resultOf(*t, code);
    t->done(std::move(r));
  }

  CurlLibrary library_;
  std::unique_ptr<CURLM, MultiDeleter> multi_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
  std::thread worker_;                                           // last: starts once the rest exists
};

}  // namespace

std::unique_ptr<WebTransport> makeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace cc
