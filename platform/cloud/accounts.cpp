#include "platform/cloud/accounts.h"

#include <sodium.h>

namespace cc {

namespace {

// 20 letters and digits from the system's random source (about 119 bits).
std::string newUserId() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id(20, ' ');
  for (char& c : id) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return id;
}

}  // namespace

AccountStore::AccountStore(sql::Database& db) : db_(db) {
  db_.exec(
      "CREATE TABLE IF NOT EXISTS accounts("
      "  uid TEXT PRIMARY KEY, provider TEXT NOT NULL, subject TEXT NOT NULL,"
      "  name TEXT NOT NULL, email TEXT NOT NULL, UNIQUE (provider, subject));"
      "CREATE TABLE IF NOT EXISTS session(slot INTEGER PRIMARY KEY CHECK (slot = 1), token TEXT NOT NULL);");
}

CloudUser AccountStore::accountFor(const std::string& provider, const TokenClaims& identity) {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  CloudUser user{{}, identity.name, identity.email, provider};
  {
    auto s = db_.prepare("SELECT uid FROM accounts WHERE provider = ?1 AND subject = ?2");
    if (s.bind(1, provider).bind(2, identity.subject).step()) user.userId = s.text(0);
  }
  if (user.userId.empty()) {
    user.userId = newUserId();
    db_.prepare("INSERT INTO accounts(uid, provider, subject, name, email) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, user.userId)
        .bind(2, provider)
        .bind(3, identity.subject)
        .bind(4, identity.name)
        .bind(5, identity.email)
        .run();
  } else {
    db_.prepare("UPDATE accounts SET name = ?2, email = ?3 WHERE uid = ?1")
        .bind(1, user.userId)
        .bind(2, identity.name)
        .bind(3, identity.email)
        .run();
  }
  t.commit();
  return user;
}

std::optional<CloudUser> AccountStore::findAccount(const std::string& userId) {
  auto s = db_.prepare("SELECT uid, name, email, provider FROM accounts WHERE uid = ?1");
  if (!s.bind(1, userId).step()) return std::nullopt;
  return CloudUser{s.text(0), s.text(1), s.text(2), s.text(3)};
}

std::optional<std::string> AccountStore::sessionToken() {
  auto s = db_.prepare("SELECT token FROM session WHERE slot = 1");
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

void AccountStore::saveSession(const std::string& token) {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("INSERT INTO session(slot, token) VALUES (1, ?1) ON CONFLICT(slot) DO UPDATE SET token = excluded.token")
      .bind(1, token)
      .run();
  t.commit();
}

void AccountStore::clearSession() {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("DELETE FROM session").run();
  t.commit();
}

}  // namespace cc
