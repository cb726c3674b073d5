#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "cloud_helpers.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/sqlite_cloud.h"

namespace cc::testing {
namespace {

CloudValue record(const std::string& nome, int punteggio, int cubi) {
  return {{"nome", nome}, {"punteggio", punteggio}, {"cubi", cubi}};
}

TEST(Cloud, RecordKeepsTypesAndTextFormsAndSurvivesARestart) {
  TempDir dir;
  std::string uid;
  {
    TestGame game({.dataDir = dir.path()});
    uid = signInAs(game, "fb-1", "Anna").userId;
    auto& cloud = game->service<CloudService>();
    auto me = cloud.root().child(uid);
    ASSERT_TRUE(setValue(game, me, record("Anna", 0, 0)).ok());

    auto cubi = addValue(game, me.child("cubi"), 1);
    ASSERT_TRUE(cubi.ok()) << cubi.description;
    EXPECT_TRUE(cubi.value.is_number_integer());
    auto punti = addValue(game, me.child("punteggio"), static_cast<double>(40.0f));
    ASSERT_TRUE(punti.ok()) << punti.description;
    EXPECT_TRUE(punti.value.is_number_float());
  }
  {  // one game at a time on a data folder
    TestGame game({.dataDir = dir.path()});
    auto& cloud = game->service<CloudService>();
    cloud.waitUntilIdle();  // the worker opens the file and finds the saved sign-in
    ASSERT_TRUE(cloud.currentUser().has_value());
    EXPECT_EQ(cloud.currentUser()->userId, uid);
    EXPECT_EQ(cloud.currentUser()->displayName, "Anna");

    auto snap = readOnce(game, cloud.reference(uid));
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(snap.value.child("nome").text(), "Anna");
    EXPECT_EQ(snap.value.child("cubi").text(), "1");
    EXPECT_EQ(snap.value.child("punteggio").text(), "40");  // a float, read back as a whole number
    EXPECT_TRUE(snap.value.child("punteggio").value().is_number_float());
    EXPECT_FALSE(snap.value.child("assente").exists());

    cloud.signOut();
    EXPECT_FALSE(cloud.currentUser());
    settle(game);
  }
  TestGame again({.dataDir = dir.path()});
  EXPECT_FALSE(again->service<CloudService>().currentUser());
}

TEST(Cloud, SetReplacesSubtreesAndNullRemoves) {
  TestGame game;
  auto uid = signInAs(game, "fb-1", "Anna").userId;
  auto me = game->service<CloudService>().reference(uid);
  ASSERT_TRUE(setValue(game, me.child("extra"), 5).ok());
  ASSERT_TRUE(setValue(game, me.child("extra/a/b"), "deep").ok());  // the leaf "extra" becomes an object
  EXPECT_EQ(readOnce(game, me.child("extra")).value.value(), (CloudValue{{"a", {{"b", "deep"}}}}));
  ASSERT_TRUE(setValue(game, me, record("Anna", 3, 1)).ok());  // a whole record replaces what was there
  EXPECT_EQ(readOnce(game, me).value.value(), record("Anna", 3, 1));
  ASSERT_TRUE(setValue(game, me.child("cubi"), nullptr).ok());
  EXPECT_FALSE(readOnce(game, me).value.hasChild("cubi"));
  EXPECT_EQ(setValue(game, me.child("list"), CloudValue::array({1, 2})).status, CloudStatus::BadValue);
}

TEST(Cloud, QueryKeepsTheHighestInAscendingOrderServedByTheIndex) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  std::vector<std::pair<std::string, int>> players = {{"p10", 10}, {"p30", 30}, {"p20", 20}, {"p5", 5}};
  for (auto& [id, score] : players) {
    auto uid = signInAs(game, id, id).userId;
    ASSERT_TRUE(setValue(game, cloud.reference(uid), record(id, score, 1)).ok());
  }
  auto uid = signInAs(game, "float", "float").userId;  // a float total sorts among the whole ones
  ASSERT_TRUE(setValue(game, cloud.reference(uid), {{"nome", "float"}, {"punteggio", 25.0}, {"cubi", 1}}).ok());
  uid = signInAs(game, "noscore", "noscore").userId;  // no punteggio: left out
  ASSERT_TRUE(setValue(game, cloud.reference(uid), {{"nome", "noscore"}}).ok());

  std::optional<Outcome<Snapshot>> top;
  cloud.root().orderByChild("punteggio").keepLast(3).readOnce([&](const Outcome<Snapshot>& r) { top = r; });
  settle(game);
  ASSERT_TRUE(top && top->ok());
  std::vector<std::string> names;
  for (auto& child : top->value.children()) names.push_back(child.child("nome").text());
  EXPECT_EQ(names, (std::vector<std::string>{"p20", "float", "p30"}));

  std::optional<Outcome<Snapshot>> all;
  cloud.root().orderByChild("punteggio").keepLast(100).readOnce([&](const Outcome<Snapshot>& r) { all = r; });
  settle(game);
  ASSERT_TRUE(all && all->ok());
  EXPECT_EQ(all->value.children().size(), 5u);

  // The plans of the queries behind it. By punteggio: a walk down its index
  // from its end, no sort and nothing else read. By another child: a
  // walk down the index from its end (no table scan, no sort of the records),
  // then each chosen record's leaves by its key.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((game.dataDir() / "cloud.sqlite3").c_str(), &db), SQLITE_OK);
  auto planOf = [&](const char* query) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + query).c_str(), -1, &s, nullptr), SQLITE_OK);
    std::vector<std::string> steps;
    while (sqlite3_step(s) == SQLITE_ROW) steps.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return steps;
  };
  auto has = [](const std::vector<std::string>& steps, const char* what) {
    return std::any_of(steps.begin(), steps.end(), [&](auto& step) { return step.find(what) != std::string::npos; });
  };
  auto text = [](const std::vector<std::string>& steps) {
    std::string plan;
    for (auto& step : steps) plan += step + "\n";
    return plan;
  };
  for (const char* query : {CloudTree::kTopQuery, CloudTree::kTopRowsQuery}) {
    const auto ranked = planOf(query);
    EXPECT_TRUE(has(ranked, "SEARCH tree USING COVERING INDEX tree_ranked")) << text(ranked);
    EXPECT_EQ(ranked.size(), 1u) << text(ranked);  // no temporary tree to sort in, no other table
    EXPECT_FALSE(has(ranked, "TEMP B-TREE")) << text(ranked);
  }
  const auto other = planOf(CloudTree::kTopByOtherQuery);
  sqlite3_close(db);
  EXPECT_TRUE(has(other, "SEARCH tree USING COVERING INDEX tree_by_number")) << text(other);
  EXPECT_TRUE(has(other, "SEARCH leaf USING PRIMARY KEY (record=?)")) << text(other);
  EXPECT_FALSE(has(other, "SCAN tree")) << text(other);
  EXPECT_FALSE(has(other, "SCAN leaf")) << text(other);
}

// An add changes the stored leaf in place: the sum's kind (whole, or a float
// when the amount is one) is what a read and the ranking see afterwards, and
// the record's other leaves stay.
TEST(Cloud, AnAddStoresTheSumWithItsKindWhereTheRankingSeesIt) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  auto rival = signInAs(game, "fb-rival", "Bruno").userId;
  ASSERT_TRUE(setValue(game, cloud.reference(rival), record("Bruno", 41, 1)).ok());
  auto me = cloud.reference(signInAs(game, "fb-me", "Anna").userId);
  ASSERT_TRUE(setValue(game, me, {{"nome", "Anna"}, {"punteggio", 40.0}, {"cubi", 1}, {"altro", {{"x", "y"}}}}).ok());

  struct Step {
    const char* what;
    CloudValue amount;
    CloudValue expected;
    bool whole;
  } steps[] = {
      {"a whole amount on a float that holds a whole number", 2, 42, true},
      {"a float amount on a whole number", 1.0, 43.0, false},
      {"a whole amount on the float sum", -10, 33, true},
      {"a float amount with a fraction", 0.5, 33.5, false},
  };
  for (auto& step : steps) {
    auto sum = addValue(game, me.child("punteggio"), step.amount);
    ASSERT_TRUE(sum.ok()) << step.what << ": " << sum.description;
    EXPECT_EQ(sum.value, step.expected) << step.what;
    auto back = readOnce(game, me).value.value();
    EXPECT_EQ(back["punteggio"], step.expected) << step.what;
    EXPECT_EQ(back["punteggio"].is_number_integer(), step.whole) << step.what;
    EXPECT_EQ(back["altro"], CloudValue({{"x", "y"}})) << step.what;
    EXPECT_EQ(back["nome"], "Anna") << step.what;

    std::optional<Outcome<Snapshot>> top;
    cloud.root().orderByChild("punteggio").keepLast(1).readOnce([&](const Outcome<Snapshot>& r) { top = r; });
    settle(game);
    ASSERT_TRUE(top && top->ok()) << step.what;
    ASSERT_EQ(top->value.children().size(), 1u) << step.what;
    EXPECT_EQ(top->value.children()[0].child("nome").text(), step.expected > 41 ? "Anna" : "Bruno") << step.what;
    if (step.expected > 41)  // the ranking brings the whole record, its nested leaves too
      EXPECT_EQ(top->value.children()[0].value(), back) << step.what;
  }
  EXPECT_EQ(addValue(game, me.child("punteggio"), 1).status, CloudStatus::BadValue);  // 33.5 is not whole
  EXPECT_EQ(readOnce(game, me.child("punteggio")).value.value(), 33.5);
}

// Equal scores at the cut: the records with the larger keys stay, the same on every read.
TEST(Cloud, EqualScoresAtTheCutOfAQueryAreKeptByRecordKey) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  std::vector<std::pair<std::string, std::string>> tied;  // user id, name
  for (const char* id : {"t1", "t2", "t3", "t4"}) {
    auto uid = signInAs(game, id, id).userId;
    ASSERT_TRUE(setValue(game, cloud.reference(uid), record(id, 20, 1)).ok());
    tied.emplace_back(uid, id);
  }
  auto top = signInAs(game, "top", "top").userId;
  ASSERT_TRUE(setValue(game, cloud.reference(top), record("top", 30, 1)).ok());
  std::sort(tied.begin(), tied.end());

  std::optional<Outcome<Snapshot>> read;
  cloud.root().orderByChild("punteggio").keepLast(3).readOnce([&](const Outcome<Snapshot>& r) { read = r; });
  settle(game);
  ASSERT_TRUE(read && read->ok());
  std::vector<std::string> names;
  for (auto& child : read->value.children()) names.push_back(child.child("nome").text());
  EXPECT_EQ(names, (std::vector<std::string>{tied[2].second, tied[3].second, "top"}));
}

TEST(Cloud, WritesOutsideTheOwnRecordAreRefusedLoggedAndChangeNothing) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  auto other = signInAs(game, "fb-other", "Bruno").userId;
  ASSERT_TRUE(setValue(game, cloud.reference(other), record("Bruno", 50, 5)).ok());
  auto me = signInAs(game, "fb-me", "Anna").userId;
  ASSERT_NE(me, other);

  struct Case {
    const char* what;
    std::function<CloudStatus()> run;
  };
  std::vector<Case> cases = {
      {"set on another record", [&] { return setValue(game, cloud.reference(other).child("punteggio"), 0).status; }},
      {"set of another whole record", [&] { return setValue(game, cloud.reference(other), record("x", 0, 0)).status; }},
      {"add on another record", [&] { return addValue(game, cloud.reference(other).child("cubi"), 1).status; }},
      {"set on the root", [&] { return setValue(game, cloud.root(), CloudValue::object()).status; }},
      {"set on another top key", [&] { return setValue(game, cloud.reference("users/email"), "{}").status; }},
  };
  for (auto& c : cases) EXPECT_EQ(c.run(), CloudStatus::PermissionDenied) << c.what;
  EXPECT_TRUE(game.log().contains(LogLevel::Warning, "write to \"" + other + "/punteggio\" refused"));

  cloud.signOut();
  EXPECT_EQ(setValue(game, cloud.reference(me).child("cubi"), 1).status, CloudStatus::NotSignedIn);
  EXPECT_EQ(readOnce(game, cloud.reference(other)).value.value(), record("Bruno", 50, 5));
  EXPECT_FALSE(readOnce(game, cloud.reference(me)).value.exists());
}

TEST(Cloud, AFailedAddOrBadPathChangesNothingAndIsNeverSuccess) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  auto me = cloud.reference(signInAs(game, "fb-1", "Anna").userId);
  ASSERT_TRUE(setValue(game, me,
                       {{"nome", "Anna"}, {"testo", "dodici"}, {"mezzo", 2.5}, {"cubi", 2147483647}, {"scritto", "12"}})
                  .ok());
  struct Case {
    const char* key;
    CloudValue amount;
    CloudStatus expected;
  } cases[] = {
      {"assente", 1, CloudStatus::NotFound}, {"testo", 1, CloudStatus::BadValue},
      {"mezzo", 1, CloudStatus::BadValue},   {"cubi", 1, CloudStatus::BadValue},  // beyond 32 bits
      {"nome", 1, CloudStatus::BadValue},    {"scritto", "uno", CloudStatus::BadValue},
  };
  for (auto& c : cases) EXPECT_EQ(addValue(game, me.child(c.key), c.amount).status, c.expected) << c.key;
  EXPECT_EQ(addValue(game, me.child("scritto"), 1).value, 13);  // a whole number as text still adds up
  auto after = readOnce(game, me).value.value();
  EXPECT_EQ(after["testo"], "dodici");
  EXPECT_EQ(after["mezzo"], 2.5);
  EXPECT_EQ(after["cubi"], 2147483647);
  EXPECT_FALSE(after.contains("assente"));

  // "" and "/" would name the record itself: a set on them would replace it whole.
  for (const char* bad : {"a.b", "a#b", "$x", "a[0]", "tab\tkey", "", "/", "//"}) {
    EXPECT_EQ(setValue(game, me.child(bad), 1).status, CloudStatus::BadPath) << bad;
    EXPECT_EQ(readOnce(game, me.child(bad)).status, CloudStatus::BadPath) << bad;
  }
  EXPECT_EQ(readOnce(game, me.child("cubi")).value.text(), "2147483647");
  EXPECT_EQ(readOnce(game, me).value.value()["nome"], "Anna");  // the record is still whole

  // Values that could not be read back or walked safely are refused.
  CloudValue deep = 1;
  for (int i = 0; i < 100; ++i) deep = CloudValue{{"a", deep}};
  struct Bad {
    const char* what;
    CloudValue value;
  } badValues[] = {
      {"text not UTF-8", "caf\xE9"},
      {"key not UTF-8", {{"caf\xE9", 1}}},
      {"nested too deep", deep},
  };
  for (auto& b : badValues)
    EXPECT_EQ(setValue(game, me.child("altro"), b.value).status, CloudStatus::BadValue) << b.what;
  EXPECT_FALSE(readOnce(game, me).value.hasChild("altro"));
}

// A value nested too deep to copy or print safely is never built: a path that
// deep is refused when written, and a row that deep in a damaged or foreign
// file fails its read as a storage error instead of crashing the game.
TEST(Cloud, NestingTooDeepIsRefusedOnWritesAndFailsReadsOfAFileHoldingIt) {
  TempDir dir;
  std::string uid;
  {
    TestGame game({.dataDir = dir.path()});
    uid = signInAs(game, "fb-1", "Anna").userId;
    auto me = game->service<CloudService>().root().child(uid);
    ASSERT_TRUE(setValue(game, me, record("Anna", 5, 1)).ok());
    std::string deepPath = "a";
    for (int i = 0; i < 99; ++i) deepPath += "/a";
    const CloudResult r = setValue(game, me.child(deepPath), 1);
    EXPECT_EQ(r.status, CloudStatus::BadPath) << r.description;
    CloudValue deep = 1;
    for (int i = 0; i < 40; ++i) deep = CloudValue{{"a", deep}};
    // Forty levels would do on their own; forty more above them is too deep.
    EXPECT_EQ(setValue(game, me.child(deepPath.substr(0, 2 * 40 - 1)), deep).status, CloudStatus::BadValue);
    EXPECT_FALSE(readOnce(game, me).value.hasChild("a"));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "cloud.sqlite3").c_str(), &db), SQLITE_OK);
  std::string rest = "a";
  for (int i = 0; i < 300'000; ++i) rest += "/a";
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "INSERT INTO tree(record, rest, kind, num) VALUES(?1, ?2, 1, 7)", -1, &insert, nullptr),
      SQLITE_OK);
  sqlite3_bind_text(insert, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 2, rest.c_str(), int(rest.size()), SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
  sqlite3_finalize(insert);
  sqlite3_close(db);

  TestGame game({.dataDir = dir.path()});
  auto& cloud = game->service<CloudService>();
  for (const Reference& at : {cloud.reference(uid), cloud.root(), cloud.reference(uid).child("a")}) {
    auto snap = readOnce(game, at);
    EXPECT_EQ(snap.status, CloudStatus::StorageFailed);
    EXPECT_NE(snap.description.find("nests deeper than 64 levels"), std::string::npos) << snap.description;
  }
  EXPECT_EQ(readOnce(game, cloud.reference(uid).child("nome")).value.text(), "Anna");  // the rest still reads
}

// A record that already holds bytes that are not UTF-8 still gives a text form.
TEST(Cloud, TheTextOfAValueWithBytesThatAreNotUtf8IsShownNotThrown) {
  const Snapshot record("u1", CloudValue{{"nome", "caf\xE9"}});
  EXPECT_NO_THROW(EXPECT_NE(record.text().find("caf"), std::string::npos));
  EXPECT_EQ(record.child("nome").text(), "caf\xE9");  // a leaf's text is its bytes
}

// Another process holding the file locked must not stop the game's start: the
// service is made at once and opens the file on its worker when the lock goes.
TEST(Cloud, ALockedDatabaseIsOpenedOnTheWorkerWithoutHoldingUpTheStart) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite3";
  {
    TestGame game({.dataDir = dir.path()});
    signInAs(game, "fb-1", "Anna");
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);

  Dispatcher dispatcher;
  InstallationKey key = InstallationKey::loadOrCreate(dir.path() / "installation.key");
  // With the open on this thread, the constructor would wait out the busy timeout here and fail.
  SqliteCloudService cloud({.file = file, .key = key, .poster = dispatcher.poster(), .busyTimeoutMs = 5000});
  EXPECT_FALSE(cloud.currentUser());  // not open yet: nobody is signed in

  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);  // the exclusive lock goes with the connection
  cloud.waitUntilIdle();
  EXPECT_TRUE(cloud.openResult().ok()) << cloud.openResult().description;
  ASSERT_TRUE(cloud.currentUser());
  EXPECT_EQ(cloud.currentUser()->displayName, "Anna");
}

// A file that stays locked: the service reports itself unavailable, and logs why.
TEST(Cloud, ADatabaseThatStaysLockedLeavesTheCloudUnavailable) {
  TempDir dir;
  const auto file = dir.path() / "cloud.sqlite3";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE t(x); BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  TestGame game;
  InstallationKey key = InstallationKey::loadOrCreate(dir.path() / "installation.key");
  SqliteCloudService cloud(
      {.file = file, .key = key, .poster = game->dispatcher().poster(), .log = &game->log(), .busyTimeoutMs = 50});
  cloud.waitUntilIdle();
  game.frames(1);
  EXPECT_EQ(cloud.openResult().status, CloudStatus::StorageFailed);
  EXPECT_TRUE(game.loggedError("the cloud is unavailable"));
  sqlite3_close(other);
}

TEST(Cloud, AnUnreadableDatabaseFailsEveryOperation) {
  TempDir dir;
  std::ofstream(dir.path() / "cloud.sqlite3") << "this is not a database, just some text that is long enough";
  TestGame game({.dataDir = dir.path()});
  auto& cloud = game->service<CloudService>();
  EXPECT_FALSE(cloud.currentUser());
  EXPECT_EQ(readOnce(game, cloud.reference("x")).status, CloudStatus::StorageFailed);
  EXPECT_EQ(signIn(game, Credential::fromSocialNetwork(socialToken(game, "a", "A"))).status,
            CloudStatus::StorageFailed);
  EXPECT_TRUE(game.loggedError("cloud database"));
}

TEST(Cloud, CompletionsRunOnTheMainThreadInAFrame) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  std::thread::id ranOn;
  bool ran = false;
  cloud.reference("x").readOnce([&](const Outcome<Snapshot>&) {
    ran = true;
    ranOn = std::this_thread::get_id();
  });
  cloud.waitUntilIdle();
  EXPECT_FALSE(ran);  // not before the main thread takes it
  game.frames(1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  std::optional<CloudDependencyStatus> status;
  CloudService::checkDependencies(game.engine(), [&](CloudDependencyStatus s) { status = s; });
  EXPECT_TRUE(game.until([&] { return status.has_value(); }, 1000000));
  EXPECT_EQ(status, CloudDependencyStatus::Available);
}

}  // namespace
}  // namespace cc::testing
