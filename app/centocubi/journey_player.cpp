#include "app/centocubi/journey_player.h"

#include <algorithm>
#include <cmath>

#include "effects/sc_tps_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"
#include "scenes/menu_scene.h"
#include "scenes/quiz_scene.h"
#include "scenes/signin_scene.h"
#include "scenes/world_scene.h"
#include "world/block_prompt.h"
#include "world/block_world.h"
#include "world/build_list.h"
#include "world/disk_full_notice.h"
#include "world/journey_repair.h"
#include "world/journey_state.h"
#include "world/keys.h"
#include "world/level_passage.h"

namespace cc {

namespace {
constexpr const char* kWalkKey = "up";

bool inScene(Engine& e, int index) { return e.scenes().activeIndex() == index; }
bool inLevel(Engine& e) {
  const int i = e.scenes().activeIndex();
  return i >= scenes::kFirstLevel && i < scenes::kFirstLevel + scenes::kLevels;
}
}  // namespace

void seedShortJourney(Engine& e, int remaining) {
  SaveStore& store = e.service<SaveStore>();
  // A journey already in this folder is kept aside, as the first start keeps one.
  std::vector<std::string> journey = journeyRootNames();
  journey.emplace_back(keys::primoLogin.root);
  keepPreviousJourney(store, e.log(), journey);
  for (const SaveRoot& r : newJourneyRoots(store)) store.commit(r);
  SaveRoot marker = openForWritingKeepingDamageAside(store, keys::primoLogin.root);
  marker.writeInt(keys::primoLogin.key, keys::firstStartDone);
  store.commit(marker);
  for (int n = remaining + 1; n <= keys::lastBlock; ++n) {
    SaveRoot b = openForWritingKeepingDamageAside(store, keys::blockRoot(n));
    b.writeInt(keys::presenza, keys::blockTaken);
    store.commit(b);
  }
  Preferences& prefs = e.service<Preferences>();
  prefs.setInt(keys::avvio.name, keys::avvioProgressSaved);
  prefs.flush();
}

void JourneyPlayer::onStart() { startRoutine(journey()); }

int JourneyPlayer::nextBlock() const {
  Node* all = engine().find(kBlocksRoot);
  if (!all) return 0;
  for (int n = 1; n <= keys::lastBlock; ++n)
    if (Node* b = all->child(keys::blockRoot(n)); b && b->activeSelf()) return n;
  return 0;
}

void JourneyPlayer::release() {
  if (!walking_) return;
  engine().service<Input>().queue().push(InputEvent::keyUp(kWalkKey));
  walking_ = false;
}

void JourneyPlayer::steer(const glm::vec3& target, bool walk) {
  Engine& e = engine();
  Node* agent = e.find(kCharacterName);
  auto* walker = agent ? agent->get<SC_TPSController>() : nullptr;
  if (!walker) return;
  const glm::vec3 to = target - agent->worldPosition();
  const float wanted = glm::degrees(std::atan2(to.x, -to.z));
  float turn = std::remainder(wanted - walker->rotation.y, 360.0f);
  Input& input = e.service<Input>();
  // The pointer's motion turns the body: "Mouse X" is pixels times the axis's sensitivity.
  const AxisSettings* mouseX = input.axisSettings("Mouse X");
  const float degreesPerPixel = walker->lookSpeed * (mouseX ? mouseX->sensitivity : 0.1f);
  const float step = std::clamp(turn, -12.0f, 12.0f);
  if (std::abs(step) > 0.01f && degreesPerPixel > 0)
    input.queue().push(InputEvent::pointerMove(input.pointerPosition(), {step / degreesPerPixel, 0}));
  const bool go = walk && std::abs(turn) < 35.0f;
  if (go != walking_) {
    input.queue().push(go ? InputEvent::keyDown(kWalkKey) : InputEvent::keyUp(kWalkKey));
    walking_ = go;
  }
}

Routine JourneyPlayer::walkTo(int block) {
  Engine& e = engine();
  const double start = e.time().now();
  for (;;) {
    Node* prompt = e.find(kPromptPath);
    auto* ask = prompt ? prompt->get<RichiestaBlocco>() : nullptr;
    if (ask && ask->numero == block) break;
    if (!inScene(e, scenes::kWorld)) co_return;
    if (e.time().now() - start > walkTimeout) {
      e.log().error("Viaggio: il Blocco " + std::to_string(block) + " non si raggiunge");
      release();
      e.quit();
      co_return;
    }
    Node* target = e.find(std::string(kBlocksRoot) + "/" + keys::blockRoot(block));
    if (target) steer(target->worldPosition(), true);
    co_await NextFrame{};
  }
  release();
  co_await Seconds{thinkSeconds};
  if (visible(kPromptButtonPath)) tapPath(e, kPromptButtonPath);
}

namespace {
// The whole numbers in a text, in order ("Gradino 2 di 4 · ✓ 1/3": 2, 4, 1, 3).
std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      int n = 0;
      for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
      out.push_back(n);
    } else {
      ++i;
    }
  }
  return out;
}

std::string textAt(Engine& e, const std::string& path) {
  Node* n = e.find(path);
  Text* t = n && n->activeInHierarchy() ? n->get<Text>() : nullptr;
  return t ? t->text : std::string();
}
}  // namespace

// Reads the level off the screen while it plays: a countdown that starts is a
// question asked, with its picture on the panel or its sound playing; the
// ladder's count of right answers rising is a right answer; the end card gives
// the score and the right answers it counted. One line for the level at its end.
Routine JourneyPlayer::watchLevel(int block, bool continueLevel) {
  Engine& e = engine();
  LevelTally t;
  t.block = block;
  const std::string quiz = kQuizCanvas;
  const std::string timer = quiz + "/TimerIcon/Text";
  const std::string picture = quiz + "/QuestionPanel/Image";
  const std::string play = quiz + "/QuestionPanel/ButtonPlaySound";
  std::vector<int> counted;  // the countdown's seconds last seen; none while it is off
  int step = 0, right = 0;
  for (;;) {
    if (!inLevel(e)) co_return;  // left without an end card
    // A countdown that comes on, or starts again from more seconds, is a new question.
    const std::vector<int> now = numbersIn(textAt(e, timer));
    if (!now.empty() && (counted.empty() || now.front() > counted.front())) {
      ++t.asked;
      Node* img = e.find(picture);
      auto* image = img && img->activeInHierarchy() ? img->get<Image>() : nullptr;
      if (image && image->picture) ++t.pictures;
      Node* source = e.findWithTag("Sound");
      auto* audio = source ? source->get<AudioSource>() : nullptr;
      if (visible(play) && audio && audio->clipActive()) ++t.sounds;
    }
    counted = now;
    const std::vector<int> ladder = numbersIn(textAt(e, quiz + "/Progress"));
    if (ladder.size() == 4) {
      if (ladder[0] == step && ladder[2] > right) t.right += ladder[2] - right;
      if (ladder[0] != step && ladder[2] > 0) t.right += ladder[2];
      step = ladder[0];
      right = ladder[2];
      t.steps = ladder[1];
      t.rightPerStep = ladder[3];
      t.lastStep = step;
    }
    const bool won = visible(kVictoryCanvas);
    const bool over = visible(kGameOverCanvas);
    if (won || over) {
      const std::string screen = won ? kVictoryCanvas : kGameOverCanvas;
      if (over && continueLevel && !t.continued) {  // "Continua": the level may go on
        t.continued = true;
        co_await Until([&] { return continueDone_ || !visible(screen); });
        if (!visible(screen)) continue;
      }
      co_await Seconds{0.1};  // the card writes its score as it comes up
      const std::vector<int> score = numbersIn(textAt(e, screen + "/ScoreTexts/TextScore"));
      t.points = score.empty() ? 0 : score.back();
      t.won = won;
      t.answersCard = textAt(e, screen + "/TextAnswers");
      e.log().info("Blocco " + std::to_string(block) + ": " + std::to_string(t.asked) + " domande, " +
                   std::to_string(t.right) + " giuste, " + std::to_string(t.pictures) + " immagini, " +
                   std::to_string(t.sounds) + " suoni, +" + std::to_string(t.points) + " punti");
      tallies.push_back(t);
      co_return;
    }
    co_await NextFrame{};
  }
}

// "Continua" on the game-over card, the video watched until its countdown
// ends, then closed: the level goes on with a life more.
Routine JourneyPlayer::continueWithVideo() {
  Engine& e = engine();
  co_await Seconds{thinkSeconds};
  e.log().info("Fine partita: Continua");
  tapPath(e, std::string(kGameOverCanvas) + "/ButtonContinue");
  const double asked = e.time().now();
  co_await Until([this, &e, asked] {
    return visible("AdOverlay/Chiudi") || !visible(kGameOverCanvas) || e.time().now() - asked > 30;
  });
  e.log().info("Continua: " + textAt(e, std::string(kGameOverCanvas) + "/ContinueMessage"));
  co_await Until([&e] {
    const std::vector<int> left = numbersIn(textAt(e, "AdOverlay/Conto"));
    return left.empty() || left.front() == 0;
  });
  co_await Seconds{thinkSeconds};
  if (visible("AdOverlay/Chiudi")) tapPath(e, "AdOverlay/Chiudi");
  const double closed = e.time().now();
  co_await Until([this, &e, closed] { return !visible(kGameOverCanvas) || e.time().now() - closed > 5; });
  continueDone_ = true;
}

Routine JourneyPlayer::journey() {
  Engine& e = engine();
  bool playing = false;  // the journey began: the menu after it means its end
  int entered = 0;       // the block whose level was entered last
  const std::string guest = std::string(kSignInCanvas) + "/GiocaSenzaAccedere";
  for (;;) {
    if (progressCannotBeSaved(e)) {
      // Every block taken now would be lost: the journey stops instead of playing the same blocks again.
      e.log().error(std::string("Viaggio: ") + kDiskFullText + "; il viaggio si ferma");
      release();
      e.quit();
      co_return;
    }
    if (inScene(e, scenes::kSignIn) && visible(guest)) {  // no account remembered: plays as a guest
      co_await Seconds{thinkSeconds};
      e.log().info("Accesso: Gioca senza accedere");
      tapPath(e, guest);
      co_await Until([&e] { return !inScene(e, scenes::kSignIn); });
      continue;
    }
    if (inScene(e, scenes::kMenu) && visible(kMenuPlay)) {
      if (playing) {
        e.log().info("Viaggio finito: " + std::to_string(taken_) + " blocchi presi");
        ended_ = true;
        co_await Seconds{0.5};
        e.quit();
        co_return;
      }
      co_await Seconds{thinkSeconds};
      e.log().info("Menu: Gioca");
      tapPath(e, kMenuPlay);
      playing = true;
      co_await Until([&e] { return !inScene(e, scenes::kMenu); });
      continue;
    }
    if (inScene(e, scenes::kEndOfJourney) && visible(kEndOfJourneyButton)) {
      co_await Seconds{thinkSeconds};
      e.log().info("Fine del viaggio: Nuovo viaggio");
      tapPath(e, kEndOfJourneyButton);
      co_await Until([&e] { return !inScene(e, scenes::kEndOfJourney) || progressCannotBeSaved(e); });
      continue;
    }
    if (inScene(e, scenes::kWorld) && e.find(kBlocksRoot)) {
      if (entered > 0) {
        Node* b = e.find(kBlocksRoot)->child(keys::blockRoot(entered));
        if (b && !b->activeSelf()) {
          ++taken_;
          e.log().info("Blocco " + std::to_string(entered) + " preso");
        }
        entered = 0;
      }
      const int next = nextBlock();
      if (next == 0) {  // nothing left here: the counter ends the journey
        co_await NextFrame{};
        continue;
      }
      co_await startRoutine(walkTo(next));
      co_await Until([&e] { return !inScene(e, scenes::kWorld); });
      entered = next;
      continue;
    }
    if (inLevel(e) && controller()) {
      const int block = e.scenes().activeIndex() - scenes::kFirstLevel + 1;
      const LevelPlan p = plan ? plan(block, ++attempts_[size_t(std::clamp(block, 0, 100))]) : LevelPlan{};
      timeOuts = p.timeOuts;
      answersBeforeTimeOuts = p.answersFirst;
      answerWrong = p.answerWrong;
      continueDone_ = false;
      startRoutine(watchLevel(block, p.takeContinue));
      co_await startRoutine(answerQuiz());
      // The end card comes after its delay.
      co_await Until([this, &e] { return !inLevel(e) || visible(kGameOverCanvas) || visible(kVictoryCanvas); });
      if (p.takeContinue && visible(std::string(kGameOverCanvas) + "/ButtonContinue")) {
        co_await startRoutine(continueWithVideo());
        co_await startRoutine(answerQuiz());
        co_await Until([this, &e] { return !inLevel(e) || visible(kGameOverCanvas) || visible(kVictoryCanvas); });
      }
      co_await Seconds{thinkSeconds};
      for (const char* screen : {kGameOverCanvas, kVictoryCanvas})
        if (visible(std::string(screen) + "/ButtonMenu")) tapPath(e, std::string(screen) + "/ButtonMenu");
      co_await Until([&e] { return !inLevel(e); });
      continue;
    }
    co_await NextFrame{};
  }
}

}  // namespace cc
