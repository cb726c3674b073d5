#include "platform/cloud/cloud.h"

#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/engine.h"
#include "engine/store/data_folder_lock.h"
#include "platform/cloud/sqlite_cloud.h"

namespace cc {

QueryReference QueryReference::keepLast(size_t n) const {
  QueryReference q = *this;
  q.query_.keepLast = n;
  return q;
}

void QueryReference::readOnce(CloudReadDone done) const {
  if (!problem_.ok())
    return service_->deliver([done = std::move(done), p = problem_] {
      if (done) done(Outcome<Snapshot>(p));
    });
  service_->read(query_, std::move(done));
}

Reference Reference::child(std::string_view keyOrPath) const {
  if (!problem_.ok()) return *this;
  auto parsed = CloudPath::parse(keyOrPath);
  if (!parsed.ok()) return Reference(*service_, path_, parsed);
  // "" or "/" would name this very place: a set on it would replace all that lies here.
  if (parsed.value.isRoot())
    return Reference(
        *service_, path_,
        CloudResult::failure(CloudStatus::BadPath, "the key \"" + std::string(keyOrPath) + "\" names no child"));
  CloudPath p = path_;
  for (auto& k : parsed.value.keys()) p = p.child(k);
  return Reference(*service_, std::move(p));
}

void Reference::set(CloudValue value, CloudDone done) const {
  if (!problem_.ok())
    return service_->deliver([done = std::move(done), p = problem_] {
      if (done) done(p);
    });
  service_->set(path_, std::move(value), std::move(done));
}

void Reference::add(CloudValue amount, CloudAddDone done) const {
  if (!problem_.ok())
    return service_->deliver([done = std::move(done), p = problem_] {
      if (done) done(Outcome<CloudValue>(p));
    });
  service_->add(path_, std::move(amount), std::move(done));
}

void Reference::readOnce(CloudReadDone done) const {
  if (!problem_.ok())
    return service_->deliver([done = std::move(done), p = problem_] {
      if (done) done(Outcome<Snapshot>(p));
    });
  service_->read(path_, std::move(done));
}

QueryReference Reference::orderByChild(std::string_view key) const {
  auto parsed = CloudPath::parse(key);
  CloudResult problem = problem_;
  if (problem.ok() && !path_.isRoot())
    problem = CloudResult::failure(CloudStatus::BadPath, "queries run on the root only");
  if (problem.ok() && (!parsed.ok() || parsed.value.isRoot()))
    problem = parsed.ok() ? CloudResult::failure(CloudStatus::BadPath, "a query needs a child to order by") : parsed;
  return QueryReference(*service_, CloudQuery{parsed.value, 0}, problem);
}

std::string_view dependencyStatusName(CloudDependencyStatus status) {
  switch (status) {
    case CloudDependencyStatus::Available:
      return "Available";
    case CloudDependencyStatus::UnavailableCrypto:
      return "UnavailableCrypto";
    case CloudDependencyStatus::UnavailableDatabase:
      return "UnavailableDatabase";
    case CloudDependencyStatus::UnavailableDataFolder:
      return "UnavailableDataFolder";
  }
  return "UnavailableOther";
}

std::unique_ptr<CloudService> CloudService::createDefault(Engine& engine) {
  return std::make_unique<SqliteCloudService>(SqliteCloudService::Options{
      .file = lockedDataDir(engine) / "cloud.sqlite3",
      .key = engine.service<InstallationKey>(),
      .poster = engine.dispatcher().poster(),
      .log = &engine.log(),
  });
}

namespace {

CloudDependencyStatus checkNow(const std::filesystem::path& dataDir) {
  if (sodium_init() < 0) return CloudDependencyStatus::UnavailableCrypto;
  if (!sqlite3_threadsafe()) return CloudDependencyStatus::UnavailableDatabase;
  auto probe = dataDir / (".cloud-probe-" + std::to_string(::getpid()));
  bool writable = static_cast<bool>(std::ofstream(probe) << "ok");
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return writable ? CloudDependencyStatus::Available : CloudDependencyStatus::UnavailableDataFolder;
}

// Owns the thread of a running check, so none outlives the engine.
struct DependencyCheck {
  std::vector<std::jthread> threads;
};

}  // namespace

void CloudService::checkDependencies(Engine& engine, std::function<void(CloudDependencyStatus)> done) {
  engine.service<DependencyCheck>().threads.emplace_back(
      [dir = engine.dataDir(), poster = engine.dispatcher().poster(), done = std::move(done)] {
        auto status = checkNow(dir);
        if (done) poster.post([done, status] { done(status); });
      });
}

}  // namespace cc
