// The game's networked cloud against a real server on both backends: ends of
// runs from two devices, the offline outbox applied once, a lost
// acknowledgement retried, sessions renewed, the last answer while offline.

#include <optional>
#include <thread>

#include "online/equipment_list_example.h"
#include "platform/cloud/http_cloud.h"
#include "platform/cloud/service_platform_account_sdk.h"
#include "quiz/online_record.h"
#include "scenes/ranking_scene.h"
#include "server_fixture.h"

namespace cc::testing {
namespace {

// Forwards to the server; while armed it forwards a write, then holds the
// answer until the test saw the client give up on it (polling, never longer than
// ten seconds): the write is applied, its acknowledgement lost.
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
        const int ticket = ++held_;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (released_ < ticket && std::chrono::steady_clock::now() < limit)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      res.status = r->status;
      res.set_content(r->body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until it listens, a stop() would be lost and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LosingProxy() {
    released_ = 1 << 30;
    server_.stop();
    thread_.join();
  }
  void loseNext(int n) { losing_ = n; }
  // The client gave up waiting: the answer held longest may go now.
  void releaseHeld() { ++released_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int upstream_, port_ = 0;
  std::atomic<int> losing_{0}, held_{0}, released_{0};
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
    // As the engine's cloud, where the quiz's end of run finds it.
    cloud_ = &static_cast<HttpCloudService&>(
        game_->provide<CloudService>(std::make_unique<HttpCloudService>(HttpCloudService::Options{
            .url = url,
            .localFile = game_.dataDir() / "cloud-online.sqlite3",
            .deviceSecret = game_->service<InstallationKey>().derive(KeyPurpose::DeviceAccount),
            .poster = game_->dispatcher().poster(),
            .log = &game_->log(),
            .deadline = std::chrono::milliseconds(500),
            .retryEvery = std::chrono::hours(1),  // the tests say when to retry
        })));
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
    return wait<CloudResult>(
        [&](auto done) { EXPECT_TRUE(quiz::addFinishedRun(game_->service<CloudService>(), score, done)); });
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
  for (int i = 0; i < 3 && anna.cloud().pendingWrites() > 0; i++) {
    proxy.releaseHeld();  // the client gave up on the write the proxy holds
    anna.cloud().retryNow();
  }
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

// With the online service, the platform-account sign-in asks the player's
// name and gets its ID token from the service, which the service then signs in.
TEST_P(GameClient, ThePlatformSignInGetsItsTokenFromTheService) {
  Device device(server_->url());
  ServicePlatformAccountSdk sdk(device.cloud(), device.game()->dispatcher().poster());
  std::optional<std::string> typed;
  sdk.setAccountPrompt([&](const AccountPromptRequest& request, AccountPromptDone done) {
    EXPECT_EQ(request.confirm, "Accedi");
    done(typed);
  });
  auto signIn = [&] {
    std::optional<PlatformSignInResult> out;
    sdk.signIn([&](const PlatformSignInResult& r) { out = r; });
    EXPECT_FALSE(out.has_value()) << "a completion inside the call";
    device.cloud().waitUntilIdle();
    device.game().frames(1);
    EXPECT_TRUE(out.has_value());
    return out.value_or(PlatformSignInResult{});
  };
  using O = PlatformSignInResult::Outcome;

  // Without a client id, as the real SDK: a developer error.
  PlatformSignInResult unconfigured = signIn();
  EXPECT_EQ(unconfigured.outcome, O::Faulted);
  EXPECT_EQ(unconfigured.statusCode, PlatformAccountSdk::kDeveloperError);

  sdk.setConfiguration({.webClientId = "centocubi", .requestIdToken = true});
  typed = "   ";  // nothing but blanks: cancelled
  EXPECT_EQ(signIn().outcome, O::Cancelled);
  typed = std::nullopt;
  EXPECT_EQ(signIn().outcome, O::Cancelled);

  typed = "  Anna   Rossi ";
  PlatformSignInResult r = signIn();
  ASSERT_EQ(r.outcome, O::Succeeded) << r.message;
  EXPECT_EQ(r.user.displayName, "Anna Rossi");
  ASSERT_FALSE(r.idToken.empty());
  auto user = device.wait<Outcome<CloudUser>>(
      [&](auto done) { device.cloud().signIn(Credential::fromPlatformAccount(r.idToken), done); });
  ASSERT_TRUE(user.ok()) << user.description;
  EXPECT_EQ(user.value.displayName, "Anna Rossi");
  // The same device is the same account, whatever name it gives next.
  typed = "Anna";
  auto again = device.wait<Outcome<CloudUser>>(
      [&](auto done) { device.cloud().signIn(Credential::fromPlatformAccount(signIn().idToken), done); });
  ASSERT_TRUE(again.ok()) << again.description;
  EXPECT_EQ(again.value.userId, user.value.userId);

  // The service away: a fault the sign-in scene shows, no token.
  server_.reset();
  PlatformSignInResult down = signIn();
  EXPECT_EQ(down.outcome, O::Faulted);
  EXPECT_EQ(down.statusCode, ServicePlatformAccountSdk::kNetworkError);
  EXPECT_TRUE(down.idToken.empty());
}

// The ranking screen on the server: its rows, and, once the server is away,
// the last rows it had, marked as not current.
TEST_P(GameClient, TheRankingScreenMarksTheLastAnswerWhileTheServerIsAway) {
  Device anna(server_->url());
  anna.signIn("Anna");
  ASSERT_TRUE(anna.endRun(40).ok());
  TestGame& game = anna.game();
  auto open = [&] {
    game.loadScene("Classifica", buildRankingScene);
    game.frames(1);  // the screen starts and asks
    anna.cloud().waitUntilIdle();
    game.seconds(1.1);  // the answer arrives and the screen's wait passes
    auto* ranking = game->find("Classifica")->get<EquipmentListExample>();
    Node* canvas = game->find(kRankingCanvas);
    Node* mark = canvas ? canvas->find("NonAggiornata") : nullptr;  // also while hidden
    EXPECT_TRUE(ranking) << "no ranking";
    EXPECT_TRUE(mark) << "no mark";
    std::pair<std::vector<RankingRow>, bool> shown{ranking ? ranking->leaderBoardfirebase : std::vector<RankingRow>{},
                                                   mark && mark->activeSelf()};
    return shown;
  };
  auto [rows, marked] = open();
  EXPECT_EQ(rows, (std::vector<RankingRow>{{"Anna", "40", "1"}}));
  EXPECT_FALSE(marked);

  server_.reset();
  auto [kept, markedOffline] = open();
  EXPECT_EQ(kept, rows);
  EXPECT_TRUE(markedOffline);
  EXPECT_EQ(game->find(std::string(kRankingCanvas) + "/NonAggiornata")->get<Text>()->text,  // shown: found
            "Non aggiornata: il servizio online non risponde");
}

// The game program itself, played headless with --cloud: its device signs in
// at the server before the run, and each run's end reaches its record; a
// second run on the same data folder is the same account.
TEST_P(GameClient, TheGamePlayedHeadlessEndsItsRunsOnTheServer) {
  TempDir data;
  // Plays one headless run; its score is the one on its last "Fine: ..., punteggio N" line.
  auto play = [&](int seed) {
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + CENTOCUBI_GAME_BIN +
                          " --headless --seed " + std::to_string(seed) + " --data-dir '" + data.path().string() +
                          "' --cloud " + server_->url() + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
      EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    EXPECT_NE(out.find("cloud: online service " + server_->url()), std::string::npos) << out;
    EXPECT_EQ(out.find("[warning] cloud"), std::string::npos) << out;
    int64_t last = -1;
    for (size_t at = out.find("Fine: "); at != std::string::npos; at = out.find("Fine: ", at + 1)) {
      size_t line = out.find('\n', at), points = out.find("punteggio ", at);
      if (points < line) last = std::atoll(out.c_str() + points + 10);
    }
    EXPECT_GE(last, 0) << "the run did not end: " << out;
    return last;
  };
  const int64_t first = play(4);

  // The ranking as another device reads it (a sign-in makes no record).
  ApiClient api(server_->port());
  const std::string viewer = api.newDevice("Vera")["session"];
  auto record = [&] { return api.post("/v1/top", Json{{"by", "punteggio"}, {"n", 100}}, viewer).body; };
  Json after1 = record();
  ASSERT_EQ(after1["order"].size(), 1u) << after1.dump();
  std::string uid = after1["order"][0];
  EXPECT_EQ(after1["value"][uid]["nome"], "Giocatore");
  EXPECT_EQ(after1["value"][uid]["cubi"], 1);
  EXPECT_EQ(after1["value"][uid]["punteggio"], first);

  const int64_t second = play(5);
  Json after2 = record();
  EXPECT_EQ(after2["value"][uid]["cubi"], 2) << after2.dump();
  EXPECT_EQ(after2["value"][uid]["punteggio"], first + second);
  EXPECT_EQ(after2["order"].size(), 1u) << "the second run signed in as a new account: " << after2.dump();
}

INSTANTIATE_TEST_SUITE_P(Backends, GameClient, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace cc::testing
