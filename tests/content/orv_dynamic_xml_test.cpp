// The question-file fetcher against a server on 127.0.0.1 started by each
// test (and the scripted fake for an unknown host): fetched lists, the device
// copy, the error panel's reasons, the offline fallback and bad input.

#include "content/orv_dynamic_xml.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/store/data_folder_lock.h"
#include "engine/testing/test_game.h"
#include "engine/ui/ui.h"
#include "engine/web/fake_web.h"
#include "engine/web/web.h"
#include "scenes/quiz_scene.h"

namespace cc {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kFetched = {"Il fiume di Roma?", "Quanti colli ha Roma?"};
const std::vector<std::string> kEmbedded = {"Domanda della scena"};

std::string fixturePath(const std::string& name) { return std::string(CENTOCUBI_FIXTURES) + "/" + name; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves the fixtures, a body that never ends and a server that stops sending.
class QuestionServer {
 public:
  QuestionServer() {
    for (const char* name : {"two_questions.xml", "truncated.xml"})
      server_.Get(std::string("/") + name,
                  [name](const auto&, auto& res) { res.set_content(readFile(fixturePath(name)), "text/xml"); });
    server_.Get("/endless", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
        std::string block(4096, ' ');
        for (int i = 0; i < 1024 && !stopping_; ++i)
          if (!sink.write(block.data(), block.size())) return false;
        sink.done();
        return true;
      });
    });
    server_.Get("/stall", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
        sink.write("<", 1);
        for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
        return false;
      });
    });
    // Four bytes a second, above the low-speed limit, for twenty seconds.
    server_.Get("/trickle", [this](const auto&, auto& res) {
      res.set_chunked_content_provider("text/xml", [this](size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 80 && !stopping_; ++i) {
          if (!sink.write(" ", 1)) return false;
          std::this_thread::sleep_for(250ms);
        }
        sink.done();
        return true;
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until it listens, a stop() would be lost and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~QuestionServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::atomic<bool> stopping_ = false;
  int port_ = 0;
  std::thread thread_;
};

// Nothing listens on port 1 of this machine: the connection is refused.
const std::string kRefused = "http://127.0.0.1:1/two_questions.xml";

// A quiz scene with one embedded question and a fetcher.
class FetchScene {
 public:
  explicit FetchScene(std::function<void(OrvDynamicXML&)> configure, testing::TestGameOptions options = {},
                      std::string sceneName = "Quiz")
      : game(options) {
    QuizSceneOptions o;
    o.questions = makeQuestionList();
    auto q = std::make_shared<Question>();
    q->question = kEmbedded[0];
    q->answers = {Answer{"Sì", {}, {}, {}, {}, true}, Answer{"No", {}, {}, {}, {}, false}};
    q->time = 20;
    o.questions->push_back(q);
    o.fetcher = [configure](OrvDynamicXML& f) {
      f.xmlLoadTimeout = 30;  // the list is judged before the quiz starts asking
      configure(f);
    };
    o.configure = [](OrvGameController& c) {
      c.randomizeQuestions = false;
      c.randomizeAnswers = false;
      c.numberOfPlayers = 1;
    };
    game.loadScene(std::move(sceneName), [this, o](Engine& e) { controller = &buildQuizScene(e, o); });
    fetcher = game->findComponent<OrvDynamicXML>();
  }

  Node& panel() { return *fetcher->xmlLoadErrorCanvas; }
  std::string panelText() { return panel().child("Text")->get<Text>()->text; }
  fs::path deviceCopy() const { return game.dataDir() / "Quiz.xml"; }
  std::vector<std::string> questionTexts() const {
    std::vector<std::string> texts;
    for (auto& q : *controller->questions) texts.push_back(q->question);
    return texts;
  }
  // Steps frames while real time passes for the download threads.
  bool settle(const std::function<bool()>& pred, std::chrono::seconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
      game.frames(1);
      std::this_thread::sleep_for(1ms);
    }
    return pred();
  }

  testing::TestGame game;
  OrvGameController* controller = nullptr;
  OrvDynamicXML* fetcher = nullptr;
};

TEST(OrvDynamicXML, AFetchedFileReplacesTheListAndBecomesTheDeviceCopy) {
  QuestionServer server;
  struct Case {
    AddressType type;
    std::string address;
  } cases[] = {{AddressType::Online, server.url("/two_questions.xml")},
               {AddressType::Local, fixturePath("two_questions.xml")}};
  for (auto& c : cases) {
    FetchScene s([&](OrvDynamicXML& f) {
      f.addressType = c.type;
      f.xmlAddress = c.address;
    });
    ASSERT_TRUE(s.settle([&] { return fs::exists(s.deviceCopy()); })) << c.address;
    EXPECT_EQ(s.questionTexts(), kFetched) << c.address;
    EXPECT_EQ(s.game->service<FetchedQuestions>().questionsFromAddress, s.controller->questions);
    EXPECT_FALSE(s.panel().activeSelf());

    // The copy lies inside the data folder, whole, with nothing left beside it.
    QuestionFileResult copy = readQuestionFile(readFile(s.deviceCopy()), nullptr, false, {});
    ASSERT_TRUE(copy) << copy.message();
    EXPECT_EQ(copy.questionCount, 2u);
    EXPECT_FALSE(fs::exists(s.game.dataDir().string() + "Quiz.xml"));
    for (auto& entry : fs::directory_iterator(s.game.dataDir()))
      if (entry.path().filename() != DataFolderLock::kFileName)
        EXPECT_EQ(entry.path().filename(), "Quiz.xml") << "left behind: " << entry.path();

    s.game.seconds(30);
    ASSERT_TRUE(s.game.until([&] { return s.controller->askingQuestion; }));
    EXPECT_EQ(s.controller->questionObject->child("Text")->get<Text>()->text, kFetched[0]);
  }
}

TEST(OrvDynamicXML, FailedFetchesShowTheirReasonAndChangeNothing) {
  QuestionServer server;
  const std::string notFound = "Question list can't be found";  // also the missing device copy
  struct Case {
    std::string name;
    std::string address;
    std::function<void(Engine&)> setUp;
    std::string panel;
    std::string logged;  // the download's error text
  } cases[] = {
      {"404", server.url("/missing.xml"), {}, "Question list can't be found (404)" + notFound, "404 Not Found"},
      {"refused", kRefused, {}, notFound + notFound, "Failed"},
      {"unknown host", "http://quiz.invalid/two_questions.xml",
       [](Engine& e) {
         FakeWeb::install(e).respond("http://quiz.invalid/two_questions.xml", FakeResponse::failure(kHostNotFound));
       },
       "Internet connection problem" + notFound, "Host Not Found"},
      {"server stops sending", server.url("/stall"), [](Engine& e) { e.service<Web>().settings().lowSpeedTime = 1; },
       notFound + notFound, "Failed"},
      {"endless body", server.url("/endless"), [](Engine& e) { e.service<Web>().settings().maxBytes = 64 * 1024; },
       notFound + notFound, "Failed"},
  };
  for (auto& c : cases) {
    FetchScene s([&](OrvDynamicXML& f) { f.xmlAddress = c.address; });
    if (c.setUp) c.setUp(s.game.engine());
    ASSERT_TRUE(s.settle([&] { return s.panelText() == c.panel; })) << c.name << ": " << s.panelText();
    EXPECT_TRUE(s.panel().activeSelf()) << c.name;
    EXPECT_EQ(s.questionTexts(), kEmbedded) << c.name;
    EXPECT_FALSE(fs::exists(s.deviceCopy())) << c.name;
    EXPECT_TRUE(s.game.loggedError(c.logged)) << c.name;
  }
}

TEST(OrvDynamicXML, ASecondRunWithTheServerGoneWorksFromTheDeviceCopy) {
  testing::TempDir data;
  std::string address;
  {
    QuestionServer server;
    address = server.url("/two_questions.xml");
    FetchScene first([&](OrvDynamicXML& f) { f.xmlAddress = address; }, {.dataDir = data.path()});
    ASSERT_TRUE(first.settle([&] { return fs::exists(first.deviceCopy()); }));
  }
  FetchScene second([&](OrvDynamicXML& f) { f.xmlAddress = address; }, {.dataDir = data.path()});
  ASSERT_TRUE(second.settle([&] { return second.panel().activeSelf(); }));
  EXPECT_EQ(second.panelText(), "Question list can't be found");
  ASSERT_TRUE(second.settle([&] { return !second.panel().activeSelf(); }));
  EXPECT_EQ(second.questionTexts(), kFetched);
}

TEST(OrvDynamicXML, ATricklingServerFallsBackToTheDeviceCopyAtTheDeadline) {
  QuestionServer server;
  testing::TempDir data;
  std::ofstream(data.path() / "Quiz.xml", std::ios::binary) << readFile(fixturePath("two_questions.xml"));
  FetchScene s(
      [&](OrvDynamicXML& f) {
        f.xmlAddress = server.url("/trickle");
        f.downloadDeadline = 1;
      },
      {.dataDir = data.path()});
  ASSERT_TRUE(s.settle([&] { return s.questionTexts() == kFetched; }));
  EXPECT_TRUE(s.game.loggedError("Operation timed out"));
}

TEST(OrvDynamicXML, AMalformedFileChangesNeitherTheListNorTheDeviceCopy) {
  QuestionServer server;
  testing::TempDir data;
  const std::string earlier = readFile(fixturePath("two_questions.xml"));
  std::ofstream(data.path() / "Quiz.xml", std::ios::binary) << earlier;
  FetchScene s([&](OrvDynamicXML& f) { f.xmlAddress = server.url("/truncated.xml"); }, {.dataDir = data.path()});
  ASSERT_TRUE(s.settle([&] { return s.game.loggedError("question file not read"); }));
  s.game.frames(5);
  EXPECT_EQ(s.questionTexts(), kEmbedded);
  EXPECT_EQ(readFile(s.deviceCopy()), earlier);
  EXPECT_FALSE(s.panel().activeSelf());
}

TEST(OrvDynamicXML, ASceneNameThatLeavesTheDataFolderIsNeverAFile) {
  QuestionServer server;
  testing::TempDir root;
  const fs::path data = root.path() / "data";
  struct Case {
    std::string address;
    std::vector<std::string> questions;
  } cases[] = {{server.url("/two_questions.xml"), kFetched}, {kRefused, kEmbedded}};
  for (auto& c : cases) {
    FetchScene s([&](OrvDynamicXML& f) { f.xmlAddress = c.address; }, {.dataDir = data}, "../Fuori");
    ASSERT_TRUE(s.settle([&] { return s.game.loggedError("cannot name a file in the data folder"); })) << c.address;
    s.game.frames(5);
    EXPECT_EQ(s.questionTexts(), c.questions) << c.address;
    EXPECT_FALSE(fs::exists(root.path() / "Fuori.xml"));
    for (auto& entry : fs::directory_iterator(data))
      EXPECT_EQ(entry.path().filename(), DataFolderLock::kFileName) << "left behind: " << entry.path();
  }
}

TEST(OrvDynamicXML, ACategoryOnTheFetcherHandsItsListToTheController) {
  QuestionServer server;
  FetchScene s([&](OrvDynamicXML& f) {
    f.xmlAddress = server.url("/two_questions.xml");
    f.node().add<Category>().categoryName = "Roma";
  });
  ASSERT_TRUE(s.settle([&] { return fs::exists(s.deviceCopy()); }));
  Category& category = *s.fetcher->category;
  EXPECT_EQ(s.controller->questions, category.questions);  // the very same array
  EXPECT_EQ(s.game->service<FetchedQuestions>().questionsFromAddress, category.questions);
  EXPECT_EQ(s.questionTexts(), kFetched);
}

TEST(OrvDynamicXML, AnEmptyAddressFetchesNothing) {
  FetchScene s([](OrvDynamicXML&) {});
  s.game.frames(10);
  EXPECT_EQ(s.game->service<Web>().inFlight(), 0u);
  EXPECT_FALSE(s.panel().activeSelf());
  EXPECT_FALSE(fs::exists(s.deviceCopy()));
  EXPECT_EQ(s.questionTexts(), kEmbedded);
}

}  // namespace
}  // namespace cc
