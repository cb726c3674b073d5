#pragma once
// A scripted transport for tests: http and https addresses answer with what the
// test said, after a number of frames or seconds, or when released. Requests
// are recorded. An address nobody scripted answers "404 Not Found".
// file:// addresses and plain paths still read the disk (Web does that).
// Threads: main thread only; answers arrive in routines of the engine.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/transport.h"

namespace cc {

struct FakeResponse {
  std::string body;
  long status = 200;   // 400 and above fail with the status text
  std::string error;   // set: fails with this text ("Host Not Found", "Failed")
  int frames = 1;      // answers this many frames after the request (at least 1)
  double seconds = 0;  // and, after those, this many real seconds
  bool held = false;   // and then waits for FakeWeb::release()

  static FakeResponse text(std::string body) {
    FakeResponse r;
    r.body = std::move(body);
    return r;
  }
  // The bytes of a file, read now (a fixture picture or sound).
  static FakeResponse file(const std::filesystem::path& path);
  static FakeResponse httpStatus(long status, std::string body = {}) {
    FakeResponse r = text(std::move(body));
    r.status = status;
    return r;
  }
  static FakeResponse failure(std::string error) {
    FakeResponse r;
    r.status = 0;
    r.error = std::move(error);
    return r;
  }
};

class FakeWeb final : public WebTransport {
 public:
  explicit FakeWeb(Engine& engine) : engine_(engine) {}
  // Makes a Web on this fake the engine's Web service and returns the fake.
  static FakeWeb& install(Engine& engine);

  // Answers for an address, used in order; the last one keeps answering.
  FakeWeb& respond(const std::string& address, FakeResponse response);
  // Lets held answers of the address go (all of them when address is empty).
  void release(const std::string& address = {});

  const std::vector<std::string>& requests() const { return requests_; }
  size_t requestCount(const std::string& address) const;

  void fetch(const FetchRequest& request, FetchDone done) override;

 private:
  Engine& engine_;
  std::map<std::string, std::deque<FakeResponse>> script_;
  std::vector<std::string> requests_;
  std::multimap<std::string, std::shared_ptr<bool>> held_;  // address -> released flag
};

}  // namespace cc
