// The game's networked cloud against a real server on both backends: ends of
// runs from two devices, the offline outbox applied once, a lost
// acknowledgement retried, sessions renewed, the last answer while offline.

#include <optional>

#include "platform/cloud/http_cloud.h"
#include "quiz/online_record.h"
#include "server_fixture.h"

namespace cc::testing {
namespace {

// Forwards to the server; while armed it forwards a write, then holds the
// answer past the client's deadline: the write is applied, its acknowledgement lost.
class LosingProxy {
 public:
  explicit LosingProxy(int upstream) : upstream_(upstream) {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      httplib::Client up("127.0.0.1", upstream_);
      httplib::Headers h;
      for (const char* name : {"Authorization", "Idempotency-Key"})
        if (req.has_header(name)) h.emplace(name, req.get_header_value(name));
      auto r = up.Post(req.path.c_str(), h, req.body, "application/json");
      if (!r) return void(res.status = 502);
      if (req.path == "/v1/add" && losing_ > 0) {
        --losing_;
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
      }
      res.status = r->status;
      res.set_content(r->body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LosingProxy() {
    server_.stop();
    thread_.join();
  }
  void loseNext(int n) { losing_ = n; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int upstream_, port_ = 0;
  std::atomic<int> losing_{0};
  httplib::Server server_;
  std::thread thread_;
};

class Device {
 public:
  explicit Device(const std::string& url, const std::filesystem::path& dir = {})
      : game_(TestGameOptions{.dataDir = dir}) {
    connect(url);
  }
  void connect(const std::string& url) {
    cloud_ = &game_->provide(std::make_unique<HttpCloudService>(HttpCloudService::Options{
        .url = url,
        .localFile = game_.dataDir() / "cloud-online.sqlite3",
        .deviceSecret = game_->service<InstallationKey>().derive(KeyPurpose::DeviceAccount),
        .poster = game_->dispatcher().poster(),
        .log = &game_->log(),
        .deadline = std::chrono::milliseconds(500),
        .retryEvery = std::chrono::hours(1),  // the tests say when to retry
    }));
  }

  template <class R, class Call>
  R wait(Call call) {
    std::optional<R> out;
    call([&](const R& r) { out = r; });
    cloud_->waitUntilIdle();
    game_.frames(1);
    EXPECT_TRUE(out.has_value());
    return out.value_or(R(CloudResult::failure(CloudStatus::Cancelled, "no completion")));
  }

  // Signs in with the device's own account at the service and makes its record.
  CloudUser signIn(const std::string& name) {
    auto token = wait<Outcome<std::string>>([&](auto done) { cloud_->deviceIdToken(name, done); });
    EXPECT_TRUE(token.ok()) << token.description;
    auto user = wait<Outcome<CloudUser>>(
        [&](auto done) { cloud_->signIn(Credential::fromPlatformAccount(token.value), done); });
    EXPECT_TRUE(user.ok()) << user.description;
    auto made = wait<Outcome<CloudValue>>([&](auto done) {
      cloud_->set(CloudPath().child(user.value.userId), CloudValue{{"nome", name}, {"punteggio", 0}, {"cubi", 0}},
                  [done](const CloudResult& r) { done(Outcome<CloudValue>(r)); });
    });
    EXPECT_TRUE(made.ok()) << made.description;
    return user.value;
  }

  CloudResult endRun(float score) {
    return wait<CloudResult>([&](auto done) { EXPECT_TRUE(quiz::addFinishedRun(*cloud_, score, done)); });
  }
  Outcome<Snapshot> ranking() {
    return wait<Outcome<Snapshot>>(
        [&](auto done) { cloud_->root().orderByChild("punteggio").keepLast(100).readOnce(done); });
  }
  Outcome<Snapshot> record(const std::string& uid) {
    return wait<Outcome<Snapshot>>([&](auto done) { cloud_->root().child(uid).readOnce(done); });
  }

  HttpCloudService& cloud() { return *cloud_; }
  TestGame& game() { return game_; }

 private:
  TestGame game_;
  HttpCloudService* cloud_ = nullptr;
};

class GameClient : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<TestStore>(GetParam());
    if (!store_->ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
    start();
  }
  void start(int port = 0) {
    server_ = std::make_unique<RunningServer>(**store_, server::Settings{.clock = clock_.clock()}, port);
  }
  TestWallClock clock_;
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
};

TEST_P(GameClient, EndsOfRunFromTwoDevicesShareOneRanking) {
  Device anna(server_->url()), bruno(server_->url());
  CloudUser a = anna.signIn("Anna"), b = bruno.signIn("Bruno");
  ASSERT_NE(a.userId, b.userId);
  EXPECT_TRUE(anna.endRun(120).ok());
  EXPECT_TRUE(bruno.endRun(80).ok());
  EXPECT_TRUE(anna.endRun(30).ok());

  auto top = bruno.ranking();
  ASSERT_TRUE(top.ok()) << top.description;
  EXPECT_TRUE(top.value.current());
  auto rows = top.value.children();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].key(), b.userId);  // ascending: the best comes last
  EXPECT_EQ(rows[1].key(), a.userId);
  EXPECT_EQ(rows[1].child("cubi").text(), "2");
  EXPECT_EQ(rows[1].child("punteggio").text(), "150");
  EXPECT_EQ(rows[1].child("nome").text(), "Anna");
  EXPECT_EQ(rows[0].child("cubi").text(), "1");
  EXPECT_EQ(rows[0].child("punteggio").text(), "80");

  // The client refuses another account's record before it asks the server.
  auto other =
      anna.wait<CloudResult>([&](auto done) { anna.cloud().root().child(b.userId).child("cubi").set(99, done); });
  EXPECT_EQ(other.status, CloudStatus::PermissionDenied);
  EXPECT_EQ(anna.cloud().pendingWrites(), 0u);
}

TEST_P(GameClient, ARunEndedWhileTheServerIsDownIsAppliedOnceWhenItIsBack) {
  TempDir deviceDir;
  std::string uid;
  int port = server_->port();
  {
    Device anna(server_->url(), deviceDir.path());
    uid = anna.signIn("Anna").userId;
    ASSERT_TRUE(anna.endRun(50).ok());
    ASSERT_TRUE(anna.ranking().ok());  // an answer to keep

    server_.reset();  // the server goes away
    CloudResult offline = anna.endRun(70);
    EXPECT_EQ(offline.status, CloudStatus::Offline) << offline.description;
    EXPECT_EQ(anna.cloud().pendingWrites(), 2u);
    auto last = anna.ranking();
    ASSERT_TRUE(last.ok()) << last.description;
    EXPECT_FALSE(last.value.current());
    EXPECT_EQ(last.value.children().at(0).child("punteggio").text(), "50");
    anna.cloud().retryNow();  // still down: kept
    EXPECT_EQ(anna.cloud().pendingWrites(), 2u);
  }
  // The game starts again later, with the server back on the same address.
  start(port);
  Device anna(server_->url(), deviceDir.path());
  ASSERT_TRUE(anna.cloud().currentUser().has_value());
  anna.cloud().retryNow();
  EXPECT_EQ(anna.cloud().pendingWrites(), 0u);
  anna.cloud().retryNow();
  auto record = anna.record(uid);
  ASSERT_TRUE(record.ok()) << record.description;
  EXPECT_TRUE(record.value.current());
  EXPECT_EQ(record.value.child("cubi").text(), "2");
  EXPECT_EQ(record.value.child("punteggio").text(), "120");
}

TEST_P(GameClient, AWriteWhoseAcknowledgementWasLostIsRetriedAndCountsOnce) {
  LosingProxy proxy(server_->port());
  Device anna(proxy.url());
  std::string uid = anna.signIn("Anna").userId;
  proxy.loseNext(2);
  CloudResult lost = anna.endRun(40);
  EXPECT_EQ(lost.status, CloudStatus::Offline) << lost.description;
  EXPECT_GE(anna.cloud().pendingWrites(), 1u);
  for (int i = 0; i < 3 && anna.cloud().pendingWrites() > 0; i++) anna.cloud().retryNow();
  EXPECT_EQ(anna.cloud().pendingWrites(), 0u);
  auto record = anna.record(uid);
  EXPECT_EQ(record.value.child("cubi").text(), "1");
  EXPECT_EQ(record.value.child("punteggio").text(), "40");
}

TEST_P(GameClient, AnExpiredSessionIsRenewedOnTheWay) {
  Device anna(server_->url());
  std::string uid = anna.signIn("Anna").userId;
  clock_.advance(server::Settings{}.sessionSeconds + 10);
  EXPECT_TRUE(anna.endRun(10).ok());
  EXPECT_EQ(anna.record(uid).value.child("cubi").text(), "1");
  for (auto& line : anna.game().log().lines) EXPECT_EQ(line.text.find("eyJ"), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Backends, GameClient, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace cc::testing
