#include "engine/web/web.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/testing/test_game.h"
#include "engine/web/fake_web.h"

namespace cc {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fixturePath(const std::string& name) { return std::string(CENTOCUBI_FIXTURES) + "/" + name; }

std::string fixtureBytes(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A server on 127.0.0.1 and a free port, serving the fixtures and some misbehaviour.
class TestServer {
 public:
  TestServer() {
    server_.Get("/hello.txt", [](const auto&, auto& res) { res.set_content("ciao mondo", "text/plain"); });
    for (const char* name : {"red_green_blue_white.png", "blue.jpg", "beep.wav", "beep.ogg"})
      server_.Get(std::string("/") + name,
                  [name](const auto&, auto& res) { res.set_content(fixtureBytes(name), "application/octet-stream"); });
    server_.Get("/boom", [](const auto&, auto& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server_.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/hello.txt"); });
    server_.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
    server_.Get("/loop", [](const auto&, auto& res) { res.set_redirect("/loop"); });
    server_.Get("/endless", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        std::string block(4096, 'x');
        for (int i = 0; i < 1024 && !stopping_; ++i)  // 4 MiB, no length announced
          if (!sink.write(block.data(), block.size())) return false;
        sink.done();
        return true;
      });
    });
    server_.Get("/stall", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("a", 1);
        for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
        return false;
      });
    });
    // Four bytes a second for twenty seconds: above any low-speed limit, yet never done.
    server_.Get("/trickle", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 80 && !stopping_; ++i) {
          if (!sink.write("x", 1)) return false;
          std::this_thread::sleep_for(250ms);
        }
        sink.done();
        return true;
      });
    });
    server_.Get("/agent",
                [](const auto& req, auto& res) { res.set_content(req.get_header_value("User-Agent"), "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until it listens, a stop() would be lost and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::atomic<bool> stopping_ = false;
  int port_ = 0;
  std::thread thread_;
};

// Steps frames until the download is done; real time passes for the worker threads.
bool finish(testing::TestGame& game, const Download& d, std::chrono::seconds limit = 10s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!d.done() && std::chrono::steady_clock::now() < deadline) {
    game.frames(1);
    std::this_thread::sleep_for(1ms);
  }
  return d.done();
}

class WebTest : public ::testing::Test {
 protected:
  Web& web() { return game_->service<Web>(); }
  TestServer server;  // outlives the game, whose connections it would otherwise wait for
  testing::TestGame game_;
};

TEST_F(WebTest, EachKindFromFileAddressesAndPlainPaths) {
  std::string png = fixturePath("red_green_blue_white.png");
  Download text = web().text("file://" + fixturePath("beep.wav"));
  Download fourSlashes = web().picture("file:///" + png);  // "file:///" followed by an absolute path
  Download plain = web().picture(png);
  Download wav = web().soundClip("file://" + fixturePath("beep.wav"));
  Download ogg = web().soundClip("file://localhost" + fixturePath("beep.ogg"));
  for (auto* d : {&text, &fourSlashes, &plain, &wav, &ogg}) {
    ASSERT_TRUE(finish(game_, *d)) << d->address();
    EXPECT_TRUE(d->ok()) << d->address() << ": " << d->error() << " " << d->detail();
  }
  EXPECT_EQ(text.text(), fixtureBytes("beep.wav"));
  EXPECT_EQ(text.status(), 0);
  EXPECT_EQ(fourSlashes.picture()->width, 2);
  EXPECT_EQ(plain.picture()->name, png);
  EXPECT_EQ(wav.soundClip()->samples.size(), 80u);
  EXPECT_EQ(ogg.soundClip()->channels, 1);
}

TEST_F(WebTest, EachKindOverHttp) {
  // A named host served from 127.0.0.1 without any name lookup.
  web().settings().resolve = {"quiz.test:" + std::to_string(server.port()) + ":127.0.0.1"};
  Download text = web().text("http://quiz.test:" + std::to_string(server.port()) + "/hello.txt");
  Download png = web().picture(server.url("/red_green_blue_white.png"));
  Download jpg = web().picture(server.url("/blue.jpg"));
  Download wav = web().soundClip(server.url("/beep.wav"));
  Download ogg = web().soundClip(server.url("/beep.ogg"));
  Download moved = web().text(server.url("/moved"));
  for (auto* d : {&text, &png, &jpg, &wav, &ogg, &moved}) {
    ASSERT_TRUE(finish(game_, *d)) << d->address();
    EXPECT_TRUE(d->ok()) << d->address() << ": " << d->error() << " " << d->detail();
    EXPECT_EQ(d->status(), 200) << d->address();
  }
  EXPECT_EQ(text.text(), "ciao mondo");
  EXPECT_EQ(png.picture()->height, 2);
  EXPECT_EQ(jpg.picture()->width, 8);
  EXPECT_EQ(wav.soundClip()->sampleRate, 8000);
  EXPECT_EQ(ogg.soundClip()->sampleRate, 8000);
  EXPECT_EQ(moved.text(), "ciao mondo");
}

TEST_F(WebTest, ErrorTexts) {
  struct Case {
    std::string address;
    DownloadKind kind;
    std::string error;
  } cases[] = {
      {server.url("/nothing-here"), DownloadKind::Text, "404 Not Found"},
      {server.url("/boom"), DownloadKind::Text, "500 Internal Server Error"},
      {server.url("/to-file"), DownloadKind::Text, "Failed"},  // a redirect may not leave http
      {server.url("/loop"), DownloadKind::Text, "Failed"},
      {server.url("/hello.txt"), DownloadKind::Image, "Failed"},  // not a picture
      {server.url("/red_green_blue_white.png"), DownloadKind::Sound, "Failed"},
      {"http://127.0.0.1:1/x", DownloadKind::Text, "Failed"},  // nothing listens: refused
      {"ftp://127.0.0.1/x", DownloadKind::Text, "Failed"},
      {"file://" + fixturePath("no-such-file.xml"), DownloadKind::Text, "Failed"},
      {"file://" + std::string(CENTOCUBI_FIXTURES), DownloadKind::Text, "Failed"},  // a folder
      {"", DownloadKind::Text, "Failed"},
  };
  for (auto& c : cases) {
    Download d = web().download(c.address, c.kind);
    ASSERT_TRUE(finish(game_, d)) << c.address;
    EXPECT_FALSE(d.ok()) << c.address;
    EXPECT_EQ(d.error(), c.error) << c.address << " (" << d.detail() << ")";
    EXPECT_FALSE(d.picture() || d.soundClip()) << c.address;
  }
  Download notFound = web().text(server.url("/boom"));
  ASSERT_TRUE(finish(game_, notFound));
  EXPECT_EQ(notFound.text(), "oops");  // the error page still reaches the caller
  EXPECT_EQ(notFound.status(), 500);
}

TEST_F(WebTest, ChunkedBodyPastTheCapIsCutOff) {
  web().settings().maxBytes = 64 * 1024;
  Download d = web().text(server.url("/endless"));
  ASSERT_TRUE(finish(game_, d));
  EXPECT_EQ(d.error(), "Failed");
  EXPECT_NE(d.detail().find("larger than 65536 bytes"), std::string::npos) << d.detail();
  EXPECT_TRUE(d.text().empty());

  web().settings().maxBytes = 8 * 1024 * 1024;  // the same body under a larger cap arrives whole
  Download whole = web().text(server.url("/endless"));
  ASSERT_TRUE(finish(game_, whole));
  EXPECT_EQ(whole.text().size(), 4u * 1024 * 1024);
}

TEST_F(WebTest, StallingServerTimesOutWhileFramesGoOn) {
  web().settings().lowSpeedTime = 1;
  Download d = web().text(server.url("/stall"));
  uint64_t before = game_->time().frameCount();
  ASSERT_TRUE(finish(game_, d, 4s));
  EXPECT_EQ(d.error(), "Failed");
  EXPECT_GT(game_->time().frameCount() - before, 50u);  // the frame was never held up meanwhile
}

TEST_F(WebTest, ATricklingServerFailsAtTheDownloadsDeadline) {
  // The trickle lasts twenty seconds: each download ends well before only by its deadline.
  web().settings().deadline = 1;
  Download d = web().text(server.url("/trickle"));
  ASSERT_TRUE(finish(game_, d, 15s));
  web().settings().deadline = 3600;
  Download own = web().download(server.url("/trickle"), DownloadKind::Text, 0.5);  // a deadline of its own
  ASSERT_TRUE(finish(game_, own, 15s));
  for (const Download* x : {&d, &own}) {
    EXPECT_EQ(x->error(), "Failed");
    EXPECT_NE(x->detail().find("Operation timed out"), std::string::npos) << x->detail();
  }
}

TEST(WebAgent, DownloadsNameTheGameTheEngineWasGiven) {
  TestServer server;
  for (std::string agent : {"Prova/1.0", ""}) {
    testing::TestGame game({.userAgent = agent});
    Download d = game->service<Web>().text(server.url("/agent"));
    ASSERT_TRUE(finish(game, d));
    EXPECT_EQ(d.text(), agent);
  }
}

Routine fetchInto(Web& web, std::string address, std::string* out) {
  Download d = co_await web.text(std::move(address));
  *out = d.ok() ? d.text() : "error: " + d.error();
}

TEST_F(WebTest, AwaitedFromARoutineOrCalledBackOnTheMainThread) {
  std::string awaited;
  game_->startRoutine(fetchInto(web(), server.url("/hello.txt"), &awaited));
  int calls = 0;
  std::thread::id calledOn;
  Download d = web().text(server.url("/hello.txt"), [&](const Download& done) {
    ++calls;
    calledOn = std::this_thread::get_id();
    EXPECT_EQ(done.text(), "ciao mondo");
  });
  ASSERT_TRUE(finish(game_, d));
  // The routine's own download is a separate transfer that may finish later.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (awaited.empty() && std::chrono::steady_clock::now() < deadline) {
    game_.frames(1);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(awaited, "ciao mondo");
  EXPECT_EQ(web().inFlight(), 0u);
}

TEST(WebShutdown, EngineGoesAwayWithDownloadsInFlight) {
  TestServer server;
  auto started = std::chrono::steady_clock::now();
  {
    testing::TestGame game;
    auto& web = game->service<Web>();
    for (int i = 0; i < 3; ++i)
      web.text(server.url("/stall"), [](const Download&) { FAIL() << "called after shutdown"; });
    web.picture(fixturePath("red_green_blue_white.png"));
    game.frames(3);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(FakeWeb, ScriptedAnswersDelaysAndFailures) {
  testing::TestGame game;
  FakeWeb& fake = FakeWeb::install(game.engine());
  auto& web = game->service<Web>();
  fake.respond("http://quiz/q.xml", FakeResponse::failure(kHostNotFound))
      .respond("http://quiz/q.xml", FakeResponse::text("<quiz/>"));
  FakeResponse slow = FakeResponse::file(fixturePath("red_green_blue_white.png"));
  slow.frames = 3;
  fake.respond("http://quiz/cat.png", slow);
  FakeResponse late = FakeResponse::file(fixturePath("beep.ogg"));
  late.seconds = 0.5;
  fake.respond("https://quiz/song.ogg", late);
  FakeResponse held = FakeResponse::text("eventually");
  held.held = true;
  fake.respond("http://quiz/held", held);

  Download first = web.text("http://quiz/q.xml");
  Download cat = web.picture("http://quiz/cat.png");
  Download song = web.soundClip("https://quiz/song.ogg");
  Download wait = web.text("http://quiz/held");
  Download unknown = web.text("http://quiz/unknown");
  game.frames(1);
  EXPECT_EQ(first.error(), "Host Not Found");
  EXPECT_EQ(unknown.error(), "404 Not Found");
  game.frames(1);
  EXPECT_FALSE(cat.done());
  game.frames(1);
  ASSERT_TRUE(cat.ok());
  EXPECT_EQ(cat.picture()->width, 2);
  EXPECT_FALSE(song.done());
  game.seconds(0.5);
  ASSERT_TRUE(song.ok());
  EXPECT_EQ(song.soundClip()->channels, 1);

  Download second = web.text("http://quiz/q.xml");  // the last answer keeps answering
  game.frames(1);
  EXPECT_EQ(second.text(), "<quiz/>");
  EXPECT_FALSE(wait.done());
  fake.release("http://quiz/held");
  game.frames(1);
  EXPECT_EQ(wait.text(), "eventually");
  EXPECT_EQ(fake.requestCount("http://quiz/q.xml"), 2u);
  EXPECT_EQ(fake.requests().size(), 6u);
}

}  // namespace
}  // namespace cc
