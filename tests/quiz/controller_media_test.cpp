// Question media against a server on 127.0.0.1 started by the test: pictures
// fetched into the panel and the close-up reveal, the enlarged picture,
// sounds fetched into their records, downloads that fail, and the guard that
// keeps question and answer sounds from overlapping.

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "controller_support.h"
#include "engine/audio/audio.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/web/web.h"
#include "scenes/effect_sounds.h"

namespace cc::testing {
namespace {

using namespace std::chrono_literals;

std::string fixtureBytes(const std::string& name) {
  std::ifstream in(std::string(CENTOCUBI_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MediaServer {
 public:
  MediaServer() {
    for (const char* name : {"red_green_blue_white.png", "beep.wav"})
      server_.Get(std::string("/") + name,
                  [name](const auto&, auto& res) { res.set_content(fixtureBytes(name), "application/octet-stream"); });
    server_.Get("/not-a-picture.png", [](const auto&, auto& res) { res.set_content("ciao", "image/png"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Until it listens, a stop() would be lost and the join would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~MediaServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Steps frames while real time passes for the download threads.
bool settle(QuizGame& g, const std::function<bool()>& pred) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!pred() && std::chrono::steady_clock::now() < deadline) {
    g.game.frames(1);
    std::this_thread::sleep_for(1ms);
  }
  return pred();
}

SoundClip silence(double seconds, std::string name) {
  auto clip = std::make_shared<SoundClipData>();
  clip->name = std::move(name);
  clip->sampleRate = 8000;
  clip->channels = 1;
  clip->samples.resize(size_t(8000 * seconds));
  return clip;
}

NullAudioBackend& audio(QuizGame& g) { return dynamic_cast<NullAudioBackend&>(g.engine().service<Audio>().backend()); }

// What the questions and answers played, without the screen's own effects (taps, right, wrong).
std::vector<NullAudioBackend::Played> mediaPlayed(QuizGame& g) {
  const EffectSounds& fx = effectSounds(g.engine());
  std::vector<NullAudioBackend::Played> out;
  for (auto& p : audio(g).played())
    if (p.clip != fx.tap && p.clip != fx.right && p.clip != fx.wrong && p.clip != fx.tick) out.push_back(p);
  return out;
}

Question& first(OrvGameController& c) { return *c.questions->front(); }

TEST(ControllerMedia, AQuestionPictureFromAnAddressIsShownInCloseUpEnlargedAndRevealed) {
  MediaServer server;
  QuizGame g({{"Che colori vedi?"}}, [&](OrvGameController& c) {
    first(c).imageURL = server.url("/red_green_blue_white.png");
    c.imageCloseupZoom = 40;
  });
  ASSERT_TRUE(g.untilAsking());
  Node& picture = *g.c().imageObject;
  EXPECT_FALSE(g.c().timerRunning);  // the countdown waits for the picture
  EXPECT_FALSE(picture.activeSelf());
  const float time = g.c().timeLeft;

  ASSERT_TRUE(settle(g, [&] { return picture.activeSelf(); }));
  ASSERT_NE(picture.get<Image>()->picture, nullptr);
  EXPECT_EQ(picture.get<Image>()->picture->width, 2);
  EXPECT_TRUE(g.c().timerRunning);
  EXPECT_FLOAT_EQ(g.c().timeLeft, time);
  auto* rect = picture.get<UIRect>();
  EXPECT_EQ(rect->offsetMin(), glm::vec2(-40, -40));
  EXPECT_EQ(rect->offsetMax(), glm::vec2(40, 40));

  g.tapPanel();  // the enlarge handler came with the picture
  Node& larger = *g.c().largerImageCanvas;
  EXPECT_TRUE(larger.activeSelf());
  EXPECT_EQ(larger.child("Image")->get<Image>()->picture, picture.get<Image>()->picture);

  // The enlarged picture covers the answers: the player closes it first.
  ASSERT_TRUE(tapPath(g.game.engine(), larger.path() + "/ButtonClose"));
  g.game.frames(1);
  EXPECT_FALSE(larger.activeSelf());
  g.tapAnswer(0);
  g.game.seconds(0.5);
  EXPECT_GT(rect->offsetMax().x, 0.0f);  // still shrinking
  EXPECT_LT(rect->offsetMax().x, 40.0f);
  g.game.seconds(0.6);
  EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 0));
  EXPECT_EQ(rect->offsetMax(), glm::vec2(0, 0));
}

TEST(ControllerMedia, APictureThatCannotBeLoadedLeavesItsSlotEmptyAndTheQuestionPlayable) {
  MediaServer server;
  for (const char* path : {"/missing.png", "/not-a-picture.png"}) {
    QuizGame g({{"Dove sei?"}, {"E adesso?"}}, [&](OrvGameController& c) {
      first(c).imageURL = server.url(path);
      c.maximumMistakes = 1;
    });
    ASSERT_TRUE(g.untilAsking());
    ASSERT_TRUE(settle(g, [&] { return g.c().timerRunning; })) << path;
    EXPECT_TRUE(g.game.log().contains(LogLevel::Warning, "could not be loaded")) << path;
    EXPECT_FALSE(g.c().imageObject->activeSelf()) << path;
    EXPECT_EQ(g.c().imageObject->get<Image>()->picture, nullptr) << path;
    g.tapAnswer(0);
    EXPECT_EQ(g.player().scoreCount, 10) << path;
    ASSERT_TRUE(g.untilAsking());
    EXPECT_EQ(g.panelText(), "E adesso?") << path;
  }
}

// A question file's reference counts as an address when it holds "http"; only
// real web addresses are fetched, never the player's own files.
TEST(ControllerMedia, MediaAddressesThatAreNotWebAddressesAreRefusedAndNeverRead) {
  const std::string picture = std::string(CENTOCUBI_FIXTURES) + "/red_green_blue_white.png";
  const std::string sound = std::string(CENTOCUBI_FIXTURES) + "/beep.wav";
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {picture, sound}, {"file://" + picture, "file://" + sound}, {"ftp://127.0.0.1/http.png", "data:http,x"}};
  for (const auto& pair : addresses) {
    const std::string& pictureAddress = pair.first;
    const std::string& soundAddress = pair.second;
    QuizGame g({{"Dove sei?", 10, 30, {{"Sì", true}, {"No", false}}}}, [&](OrvGameController& c) {
      first(c).imageURL = pictureAddress;
      first(c).soundURL = soundAddress;
      first(c).answers[1].soundURL = soundAddress;
    });
    ASSERT_TRUE(g.untilAsking());
    g.game.seconds(0.5);
    EXPECT_TRUE(g.game.log().contains(LogLevel::Warning, "is not an http or https address")) << pictureAddress;
    EXPECT_FALSE(g.c().imageObject->activeSelf()) << pictureAddress;
    EXPECT_EQ(g.c().imageObject->get<Image>()->picture, nullptr) << pictureAddress;
    EXPECT_EQ(first(g.c()).sound, nullptr) << soundAddress;
    EXPECT_EQ(first(g.c()).answers[1].sound, nullptr) << soundAddress;
    EXPECT_EQ(g.engine().service<Web>().inFlight(), 0u);
    EXPECT_TRUE(g.c().timerRunning);  // the question goes on without them
  }
}

TEST(ControllerMedia, SoundsFromAddressesGoIntoTheirRecordsAndShowTheirButtons) {
  MediaServer server;
  QuizGame g({{"Senti?", 10, 30, {{"Sì", true}, {"No", false}}, "Bravo"}}, [&](OrvGameController& c) {
    first(c).answers[1].soundURL = server.url("/beep.wav");
    first(c).followupSoundURL = server.url("/beep.wav");
  });
  ASSERT_TRUE(g.untilAsking());
  Node& answerButton = *g.node("Answers/Answer2/ButtonPlaySound");
  EXPECT_FALSE(answerButton.activeSelf());
  ASSERT_TRUE(settle(g, [&] { return answerButton.activeSelf(); }));
  ASSERT_NE(first(g.c()).answers[1].sound, nullptr);
  EXPECT_TRUE(g.c().timerRunning);
  g.tap("Answers/Answer2/ButtonPlaySound");
  ASSERT_EQ(mediaPlayed(g).size(), 1u);
  EXPECT_EQ(mediaPlayed(g).back().clip, first(g.c()).answers[1].sound);

  // The follow-up sound downloads after the answer and plays; the countdown stays stopped.
  g.game.seconds(1);  // past the answer sound
  g.tapAnswer(0);
  Node& panelButton = *g.node("QuestionPanel/ButtonPlaySound");
  EXPECT_FALSE(panelButton.activeSelf());
  ASSERT_TRUE(settle(g, [&] { return panelButton.activeSelf(); }));
  EXPECT_NE(first(g.c()).followupSound, nullptr);
  EXPECT_EQ(mediaPlayed(g).size(), 2u);
  EXPECT_FALSE(g.c().timerRunning);
}

TEST(ControllerMedia, QuestionAndAnswerSoundsNeverOverlap) {
  QuizGame g({{"Uno", 10, 30, {{"Sì", true}, {"No", false}}}, {"Due"}}, [&](OrvGameController& c) {
    first(c).sound = silence(3, "tre secondi");
    first(c).answers[1].sound = silence(1, "un secondo");
    (*c.questions)[1]->sound = silence(10, "dieci secondi");
    c.questionsPerGroup = 10;
  });
  ASSERT_TRUE(g.untilAsking());
  ASSERT_EQ(mediaPlayed(g).size(), 1u);  // the question's sound starts with it
  g.tap("QuestionPanel/ButtonPlaySound");
  g.tap("Answers/Answer2/ButtonPlaySound");
  EXPECT_EQ(mediaPlayed(g).size(), 1u);  // nothing starts while it plays
  g.game.seconds(3.1);
  g.tap("Answers/Answer2/ButtonPlaySound");
  ASSERT_EQ(mediaPlayed(g).size(), 2u);
  EXPECT_EQ(mediaPlayed(g).back().name, "un secondo");

  // A sound that starts while another still sounds takes its place.
  g.game.seconds(1.1);
  g.tap("QuestionPanel/ButtonPlaySound");
  g.tapAnswer(0);
  ASSERT_TRUE(g.untilAsking());
  ASSERT_EQ(mediaPlayed(g).size(), 4u);
  EXPECT_EQ(mediaPlayed(g).back().name, "dieci secondi");
  EXPECT_FALSE(audio(g).voice(mediaPlayed(g)[2].voice));  // the three-second sound was cut
  EXPECT_EQ(audio(g).activeVoices(), 1u);
}

}  // namespace
}  // namespace cc::testing
