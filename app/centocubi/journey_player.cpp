#include "app/centocubi/journey_player.h"

#include <algorithm>
#include <cmath>

#include "effects/sc_tps_controller.h"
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

Routine JourneyPlayer::journey() {
  Engine& e = engine();
  bool playing = false;  // the journey began: the menu after it means its end
  int entered = 0;       // the block whose level was entered last
  const std::string guest = std::string(kSignInCanvas) + "/GiocaSenzaAccedere";
  for (;;) {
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
      co_await Until([&e] { return !inScene(e, scenes::kEndOfJourney); });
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
      co_await startRoutine(answerQuiz());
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
