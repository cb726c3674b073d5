#include "platform/cloud/client_store.h"

#include <sodium.h>

namespace cc {

namespace {

std::string freshKey() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

CloudValue userJson(const CloudUser& u) {
  return {{"uid", u.userId}, {"name", u.displayName}, {"email", u.email}, {"provider", u.provider}};
}

}  // namespace

ClientStore::ClientStore(const std::filesystem::path& file) : db_(file, 5000) {
  db_.exec(
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS session(slot INTEGER PRIMARY KEY CHECK (slot = 1), user TEXT NOT NULL,"
      "  session TEXT NOT NULL, refresh TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
      "  path TEXT NOT NULL, value TEXT NOT NULL, key TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS answers(question TEXT PRIMARY KEY, answer TEXT NOT NULL);");
}

std::optional<ClientSession> ClientStore::session() {
  auto s = db_.prepare("SELECT user, session, refresh FROM session WHERE slot = 1");
  if (!s.step()) return std::nullopt;
  auto u = parseCloudJson(s.text(0));
  if (!u.is_object()) return std::nullopt;
  ClientSession out;
  out.user = {u.value("uid", ""), u.value("name", ""), u.value("email", ""), u.value("provider", "")};
  out.session = s.text(1);
  out.refresh = s.text(2);
  return out;
}

void ClientStore::saveSession(const ClientSession& s) {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("INSERT OR REPLACE INTO session(slot, user, session, refresh) VALUES (1, ?1, ?2, ?3)")
      .bind(1, userJson(s.user).dump())
      .bind(2, s.session)
      .bind(3, s.refresh)
      .run();
  t.commit();
}

void ClientStore::clearSession() {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("DELETE FROM session").run();
  t.commit();
}

int64_t ClientStore::enqueue(const std::string& kind, const std::string& path, const CloudValue& value) {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("INSERT INTO outbox(kind, path, value, key) VALUES (?1, ?2, ?3, ?4)")
      .bind(1, kind)
      .bind(2, path)
      .bind(3, value.dump())
      .bind(4, freshKey())
      .run();
  int64_t seq = 0;
  {
    auto s = db_.prepare("SELECT last_insert_rowid()");
    if (s.step()) seq = s.integer(0);
  }
  t.commit();
  return seq;
}

std::optional<PendingWrite> ClientStore::oldest() {
  auto s = db_.prepare("SELECT seq, kind, path, value, key FROM outbox ORDER BY seq LIMIT 1");
  if (!s.step()) return std::nullopt;
  return PendingWrite{s.integer(0), s.text(1), s.text(2), parseCloudJson(s.text(3)), s.text(4)};
}

void ClientStore::remove(int64_t seq) {
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("DELETE FROM outbox WHERE seq = ?1").bind(1, seq).run();
  t.commit();
}

size_t ClientStore::pendingCount() {
  auto s = db_.prepare("SELECT count(*) FROM outbox");
  return s.step() ? static_cast<size_t>(s.integer(0)) : 0;
}

void ClientStore::keepAnswer(const std::string& question, const Snapshot& answer) {
  CloudValue a = {{"key", answer.key()}, {"value", answer.value()}, {"order", answer.order()}};
  sql::Transaction t(db_, sql::Transaction::Kind::Write);
  db_.prepare("INSERT OR REPLACE INTO answers(question, answer) VALUES (?1, ?2)")
      .bind(1, question)
      .bind(2, a.dump())
      .run();
  t.commit();
}

std::optional<Snapshot> ClientStore::lastAnswer(const std::string& question) {
  auto s = db_.prepare("SELECT answer FROM answers WHERE question = ?1");
  if (!s.bind(1, question).step()) return std::nullopt;
  auto a = parseCloudJson(s.text(0));
  if (!a.is_object()) return std::nullopt;
  return Snapshot(a.value("key", ""), a.value("value", CloudValue()), a.value("order", std::vector<std::string>{}));
}

}  // namespace cc
