#include "engine/web/fake_web.h"

#include "engine/engine.h"
#include "engine/read_file.h"

namespace cc {

namespace {

Routine answerLater(FakeResponse response, FetchDone done, std::shared_ptr<bool> released) {
  for (int i = 0; i < std::max(1, response.frames); ++i) co_await NextFrame{};
  if (response.seconds > 0) co_await RealSeconds{response.seconds};
  // Polled rather than `co_await Until{...}`: g++ 12 frees that temporary's
  // function twice when the routine resumes.
  while (released && !*released) co_await NextFrame{};
  FetchResult r;
  r.status = response.status;
  r.body = std::move(response.body);
  if (!response.error.empty()) {
    r.error = std::move(response.error);
    r.detail = "scripted failure";
  } else if (response.status >= 400) {
    r.error = httpStatusText(response.status);
  }
  done(std::move(r));
}

}  // namespace

FakeResponse FakeResponse::file(const std::filesystem::path& path) {
  FileContents read = readWholeFile(path);
  if (!read) return failure(kFailed);
  return text(std::move(read.bytes));
}

FakeWeb& FakeWeb::install(Engine& engine) {
  auto fake = std::make_unique<FakeWeb>(engine);
  FakeWeb& ref = *fake;
  engine.provide(std::make_unique<Web>(engine, std::move(fake)));
  return ref;
}

FakeWeb& FakeWeb::respond(const std::string& address, FakeResponse response) {
  script_[address].push_back(std::move(response));
  return *this;
}

void FakeWeb::release(const std::string& address) {
  for (auto& [a, flag] : held_)
    if (address.empty() || a == address) *flag = true;
  std::erase_if(held_, [&](const auto& entry) { return *entry.second; });
}

size_t FakeWeb::requestCount(const std::string& address) const {
  return size_t(std::count(requests_.begin(), requests_.end(), address));
}

void FakeWeb::fetch(const FetchRequest& request, FetchDone done) {
  requests_.push_back(request.address);
  FakeResponse response = FakeResponse::httpStatus(404);
  if (auto it = script_.find(request.address); it != script_.end() && !it->second.empty()) {
    response = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
  }
  std::shared_ptr<bool> released;
  if (response.held) {
    released = std::make_shared<bool>(false);
    held_.emplace(request.address, released);
  }
  engine_.startRoutine(answerLater(std::move(response), std::move(done), std::move(released)));
}

}  // namespace cc
