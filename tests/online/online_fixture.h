#pragma once
// Shared by the online tests: a game with the boot, sign-in and menu scenes at
// build indices 0, 1 and 2 (each holding only the components under test),
// records written straight into the embedded cloud's file (other players'
// records, which no client may write), and waits that let the cloud's worker
// and the web's threads finish.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../platform/cloud_helpers.h"
#include "engine/store/preferences.h"
#include "online/facebook_login.h"
#include "online/firebase_log.h"
#include "online/google_log_in.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite.h"
#include "world/keys.h"

namespace cc::testing {

// Lets every chain of completions (SDK, then sign-in, then record) run out.
inline void settleAll(TestGame& game, int rounds = 6) {
  for (int i = 0; i < rounds; ++i) settle(game);
}

// Steps frames in real time until pred() holds (threads outside the cloud's worker); false after 10 s.
inline bool waitFor(TestGame& game, const std::function<bool()>& pred) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    game.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Boot (FirebaseLog), sign-in (FacebookLogin on "Login", GoogleLogIn on "Account") and menu
// (GoogleLogIn on "Esci", for the sign-out) at build indices 0, 1 and 2.
inline void addSignInScenes(TestGame& game, const std::string& graphHost = GoogleLogIn::kDefaultGraphHost) {
  auto& scenes = game->scenes();
  scenes.add("Avvio", [](Engine& e) { e.createNode("FirebaseLog").add<FirebaseLog>(); });
  scenes.add("Accesso", [](Engine& e) {
    e.createNode("Login").add<FacebookLogin>();
    e.createNode("Account").add<GoogleLogIn>();
  });
  scenes.add("Menu", [graphHost](Engine& e) { e.createNode("Esci").add<GoogleLogIn>().graphHost = graphHost; });
}

template <class T>
T& componentOn(TestGame& game, const char* node) {
  Node* n = game->find(node);
  EXPECT_NE(n, nullptr) << node;
  return *n->get<T>();
}

// Writes player records (nome, punteggio, cubi) into the cloud file of `dataDir` in one
// transaction, as the other players' clients would have. Keys "p0", "p1", ...
class RecordSeeder {
 public:
  explicit RecordSeeder(const std::filesystem::path& dataDir)
      : db_(std::make_unique<sql::Database>(dataDir / "cloud.sqlite3", 10000)),
        tree_(std::make_unique<CloudTree>(*db_)),
        tx_(std::make_unique<sql::Transaction>(*db_, sql::Transaction::Kind::Write)) {}
  void add(const std::string& key, const std::string& name, int64_t score, int64_t cubes) {
    db_->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'nome', 3, NULL, ?2)")
        .bind(1, key)
        .bind(2, name)
        .run();
    db_->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'punteggio', 1, ?2, NULL)")
        .bind(1, key)
        .bind(2, score)
        .run();
    db_->prepare("INSERT INTO tree(record, rest, kind, num, txt) VALUES (?1, 'cubi', 1, ?2, NULL)")
        .bind(1, key)
        .bind(2, cubes)
        .run();
  }
  // A record whose score is held as a floating-point number (some other client wrote it so).
  void addFloatScore(const std::string& key, const std::string& name, double score, int64_t cubes) {
    add(key, name, 0, cubes);
    db_->prepare("UPDATE tree SET kind = 2, num = ?2 WHERE record = ?1 AND rest = 'punteggio'")
        .bind(1, key)
        .bind(2, score)
        .run();
  }
  // Commits and closes the connection, as another client's process would.
  void commit() {
    tx_->commit();
    tx_.reset();
    tree_.reset();
    db_.reset();
  }

 private:
  std::unique_ptr<sql::Database> db_;
  std::unique_ptr<CloudTree> tree_;  // makes the schema
  std::unique_ptr<sql::Transaction> tx_;
};

inline Snapshot recordOf(TestGame& game, const std::string& userId) {
  auto r = readOnce(game, game->service<CloudService>().root().child(userId));
  EXPECT_TRUE(r.ok()) << r.description;
  return r.value;
}

// Holds the answers of ranking (query) reads until released: a slow network.
class SlowQueries : public CloudService {
 public:
  SlowQueries(Engine& engine, std::unique_ptr<CloudService> inner) : engine_(engine), inner_(std::move(inner)) {}
  std::optional<CloudUser> currentUser() const override { return inner_->currentUser(); }
  void signIn(Credential c, SignInDone done) override { inner_->signIn(std::move(c), std::move(done)); }
  void signOut() override { inner_->signOut(); }
  void set(const CloudPath& p, CloudValue v, CloudDone done) override { inner_->set(p, std::move(v), std::move(done)); }
  void add(const CloudPath& p, CloudValue v, CloudAddDone done) override {
    inner_->add(p, std::move(v), std::move(done));
  }
  void read(const CloudPath& p, CloudReadDone done) override { inner_->read(p, std::move(done)); }
  void read(const CloudQuery& q, CloudReadDone done) override {
    inner_->read(q, [this, done](const Outcome<Snapshot>& r) { held_.push_back([done, r] { done(r); }); });
  }
  void waitUntilIdle() override { inner_->waitUntilIdle(); }
  void release() {
    auto held = std::move(held_);
    for (auto& fn : held) fn();
  }
  size_t held() const { return held_.size(); }

 protected:
  void deliver(std::function<void()> fn) override { engine_.dispatcher().post(std::move(fn)); }

 private:
  Engine& engine_;
  std::unique_ptr<CloudService> inner_;
  std::vector<std::function<void()>> held_;
};

// Answers every ranking query with a failure of the database.
class FailingQueries : public SlowQueries {
 public:
  using SlowQueries::SlowQueries;
  void read(const CloudQuery&, CloudReadDone done) override {
    deliver([done] { done(CloudResult::failure(CloudStatus::StorageFailed, "the database is locked")); });
  }
  using SlowQueries::read;
};

}  // namespace cc::testing
