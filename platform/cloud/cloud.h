#pragma once
// The cloud database and its sign-in service, as the game uses them.
//
// For: the online player records (root / user id / "nome", "punteggio",
// "cubi"), the ranking query, and signing a player in with a token from the
// social-network or platform-account SDK, remembered across restarts.
// Not for: the local save and preference stores, or anything secret: every
// signed-in client may read the whole tree.
//
// CloudService is the seam: game code holds a CloudService& (from
// engine.service<CloudService>(), an embedded SQLite database in the data
// folder unless a test or a networked client is provided) and uses References.
// A client writes only below its own record (root / its user id); any other
// write is refused, logged, and reported as PermissionDenied.
//
// Threading: every call may be made from any thread and returns at once; the
// work runs on the service's worker thread, and each completion runs later on
// the engine's main thread (through the dispatcher), never inside the call.
// Completions are dropped once the engine is gone. Tokens and credentials are
// never written to the log.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/accounts.h"
#include "platform/cloud/cloud_result.h"
#include "platform/cloud/cloud_value.h"
#include "platform/cloud/snapshot.h"

namespace cc {

class Engine;
class CloudService;

// What a sign-in presents: a token from one of the identity SDKs. Treat it as
// a secret: it is moved into signIn() and never printed.
struct Credential {
  enum class Provider { SocialNetwork, PlatformAccount };
  Provider provider = Provider::SocialNetwork;
  std::string token;        // the social network's access token, or the platform account's ID token
  std::string accessToken;  // the platform account's access token (may be empty)

  static Credential fromSocialNetwork(std::string accessToken) {
    return {Provider::SocialNetwork, std::move(accessToken), {}};
  }
  static Credential fromPlatformAccount(std::string idToken, std::string accessToken = {}) {
    return {Provider::PlatformAccount, std::move(idToken), std::move(accessToken)};
  }
};

// "Order the records at the root by their child `orderBy`, numerically, and
// keep the last (highest) `keepLast`": children of the answer come in
// ascending order. Records without a number there are left out.
struct CloudQuery {
  CloudPath orderBy;
  size_t keepLast = 0;
};

using CloudDone = std::function<void(const CloudResult&)>;
using CloudReadDone = std::function<void(const Outcome<Snapshot>&)>;
using CloudAddDone = std::function<void(const Outcome<CloudValue>&)>;  // the new value
using SignInDone = std::function<void(const Outcome<CloudUser>&)>;

class QueryReference {
 public:
  QueryReference(CloudService& service, CloudQuery query, CloudResult problem = {})
      : service_(&service), query_(std::move(query)), problem_(std::move(problem)) {}
  QueryReference keepLast(size_t n) const;
  void readOnce(CloudReadDone done) const;
  const CloudQuery& query() const { return query_; }

 private:
  CloudService* service_;
  CloudQuery query_;
  CloudResult problem_;  // a bad key given on the way here
};

// A place in the tree: the root, or a path of keys below it. Cheap to copy.
// A reference built with a bad key stays usable; its operations end with BadPath.
class Reference {
 public:
  Reference(CloudService& service, CloudPath path, CloudResult problem = {})
      : service_(&service), path_(std::move(path)), problem_(std::move(problem)) {}

  Reference child(std::string_view keyOrPath) const;
  const CloudPath& path() const { return path_; }
  std::string key() const { return path_.isRoot() ? std::string() : path_.keys().back(); }

  // Replaces the value here (null removes it). `done` may be empty.
  void set(CloudValue value, CloudDone done = {}) const;
  // Adds `amount` to the whole number here in one atomic step (see CloudService::add).
  void add(CloudValue amount, CloudAddDone done = {}) const;
  void readOnce(CloudReadDone done) const;
  // Only on the root: the query ordered by the child `key`.
  QueryReference orderByChild(std::string_view key) const;

 private:
  CloudService* service_;
  CloudPath path_;
  CloudResult problem_;
};

// The status of the start-up check: whether the service can run here.
enum class CloudDependencyStatus { Available, UnavailableCrypto, UnavailableDatabase, UnavailableDataFolder };
std::string_view dependencyStatusName(CloudDependencyStatus status);

class CloudService {
 public:
  // The embedded default: SQLite in the engine's data folder.
  static std::unique_ptr<CloudService> createDefault(Engine& engine);
  // The start-up check: whether the libraries and the data folder are usable.
  // Runs on a worker thread; `done` runs on the main thread.
  static void checkDependencies(Engine& engine, std::function<void(CloudDependencyStatus)> done);

  virtual ~CloudService() = default;

  // ---- sign-in --------------------------------------------------------------
  // The signed-in user, or none. Kept across restarts until signOut().
  virtual std::optional<CloudUser> currentUser() const = 0;
  // Verifies the credential and makes its account the current user. Ends
  // InvalidCredential for a token that is forged, altered, expired or empty.
  virtual void signIn(Credential credential, SignInDone done) = 0;
  // Forgets the current user at once, also for the next start.
  virtual void signOut() = 0;

  // ---- database ---------------------------------------------------------------
  Reference root() { return Reference(*this, CloudPath()); }
  Reference reference(std::string_view path) { return root().child(path); }

  virtual void set(const CloudPath& path, CloudValue value, CloudDone done) = 0;
  // One transaction that reads the leaf at `path`, parses its text form as a
  // 32-bit whole number v and writes v + amount: a 32-bit whole number when
  // `amount` is whole, a 32-bit float otherwise. Nothing is written (NotFound,
  // BadValue) when the leaf is missing, not whole, or the sum leaves 32 bits.
  virtual void add(const CloudPath& path, CloudValue amount, CloudAddDone done) = 0;
  virtual void read(const CloudPath& path, CloudReadDone done) = 0;
  virtual void read(const CloudQuery& query, CloudReadDone done) = 0;

  // Blocks until every operation issued before the call has run and posted its
  // completion (for shutdown and tests; never from a completion).
  virtual void waitUntilIdle() = 0;
  // Runs `fn` on the main thread once everything asked before it is done, the
  // opening of the cloud's file first (it opens on the cloud's worker).
  void afterPending(std::function<void()> fn) { deliver(std::move(fn)); }

 protected:
  friend class Reference;
  friend class QueryReference;
  // Runs `fn` on the main thread after the operations issued before it (how a
  // bad reference reports its failure: later, like every completion).
  virtual void deliver(std::function<void()> fn) = 0;
};

}  // namespace cc
