#include "platform/cloud/http_transport.h"

#include <curl/curl.h>

namespace cc {

struct HttpTransport::Handle {
  Handle() : curl(curl_easy_init()) {}
  ~Handle() { curl_easy_cleanup(curl); }
  CURL* curl;
};

namespace {
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& h) { list = curl_slist_append(list, h.c_str()); }
};
}  // namespace

HttpTransport::HttpTransport(std::string baseUrl, std::chrono::milliseconds deadline)
    : base_(std::move(baseUrl)), deadline_(deadline), handle_(std::make_unique<Handle>()) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

HttpTransport::~HttpTransport() = default;

HttpAnswer HttpTransport::post(const std::string& path, const CloudValue& body,
                               const std::vector<std::string>& headers) {
  HttpAnswer answer;
  CURL* c = handle_->curl;
  if (!c) return answer.text = "the HTTP library cannot start", answer;
  std::string url = base_ + path, payload = body.dump(), received;
  HeaderList list;
  list.add("Content-Type: application/json");
  list.add("Expect:");  // no 100-continue round trip for small bodies
  for (auto& h : headers) list.add(h);
  curl_easy_reset(c);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.list);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline_.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(deadline_.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    answer.text = curl_easy_strerror(rc);
    return answer;
  }
  answer.reached = true;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = parseCloudJson(received);
  if (answer.body.is_discarded()) answer.body = nullptr;
  return answer;
}

}  // namespace cc
