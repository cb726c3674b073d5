#include "scenes/menu_scene.h"

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "content/orv_exit_app.h"
#include "content/orv_global_music.h"
#include "content/orv_load_level.h"
#include "engine/audio/audio_source.h"
#include "engine/store/save_store.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_build.h"
#include "world/journey_state.h"
#include "world/keys.h"

namespace cc {

using namespace build;

namespace {

// The running total of the journey, 0 before the first quiz ends.
int savedTotal(Engine& e) {
  try {
    return e.service<SaveStore>().openForReading(keys::punteggioSalvato.root).readInt(keys::punteggioSalvato.key);
  } catch (const StoreError&) {
    return 0;
  }
}

Button& menuButton(Engine& e, Node& canvas, const char* name, float y, const char* caption, Color c) {
  return button(e, &canvas, name, {{0.5f, 0.5f}, {0, y}, {560, 120}}, caption, c);
}

}  // namespace

void buildBootScene(Engine& e, int nextIndex) {
  e.createNode("PrimoLogin").add<PrimoLogin>();  // a new journey on the first start of this device
  e.createNode("Avvio").add<GoToScene>().sceneIndex = nextIndex;
}

void buildMenuScene(Engine& e, const MenuSceneOptions& o) {
  e.createNode("EventSystem").add<EventSystem>();
  // The ad facade starts here and stays for the scenes after.
  auto& ads = e.createNode("Ads").add<Advertiser>();
  // The rewarded video of the earned continue. The desktop is no phone
  // platform, so the facade picks no id there: the game names its own.
  ads.androidVideoId = ads.iosVideoId = kContinueVideoUnit;
  if (ads._videoId.empty()) ads._videoId = kContinueVideoUnit;
  if (o.music) musicObject(e, o.music);

  Node& canvas = uiNode(e, kMenuCanvas, nullptr, kStretch);
  canvas.add<Canvas>();
  panel(canvas, kNight, false);
  label(e, &canvas, "Title", {{0.5f, 0.80f}, {0, 0}, {1400, 200}}, "Cento Cubi", 150, kGold);
  label(e, &canvas, "Subtitle", {{0.5f, 0.68f}, {0, 0}, {1400, 80}}, "Cento domande, cento cubi da conquistare", 48,
        kPaper);
  label(e, &canvas, "Total", {{0.5f, 0.08f}, {0, 0}, {1000, 70}},
        "Punti totali: " + std::to_string(savedTotal(e)), 44, kPaper);

  Node& play = menuButton(e, canvas, "ButtonPlay", 70, "Gioca", kGold).node();
  auto& toQuiz = play.add<OrvLoadLevel>();
  toQuiz.levelName = o.quizScene;
  toQuiz.loadDelay = 0.2f;
  play.get<Button>()->bindings.push_back(call(play, "LoadLevel"));

  Node& list = menuButton(e, canvas, "ButtonList", -60, "Elenco di prova", kSlot).node();
  auto& toList = list.add<OrvLoadLevel>();
  toList.levelName = o.listScene;
  toList.loadDelay = 0.2f;
  list.get<Button>()->bindings.push_back(call(list, "LoadLevel"));

  settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", 0, -190, 560);

  Node& quit = menuButton(e, canvas, "ButtonQuit", -320, "Esci", kSlot).node();
  quit.add<OrvExitApp>();
  quit.get<Button>()->bindings.push_back(call(quit, "ExitApp"));
}

}  // namespace cc
