#include "scenes/menu_scene.h"

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "content/orv_exit_app.h"
#include "content/orv_global_music.h"
#include "content/orv_load_level.h"
#include "engine/audio/audio_source.h"
#include "engine/store/save_store.h"
#include "scenes/fade_in.h"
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
  return button(e, &canvas, name, {{0.5f, 0.5f}, {0, y}, {600, 110}}, caption, c);
}

// The logo's mark: three cubes, seen from the front, in the game's colours.
void cubes(Engine& e, Node& canvas) {
  Node& mark = uiNode(e, "Logo", &canvas, {{0.5f, 1}, {0, -110}, {300, 120}});
  const Color colors[] = {style::kCoral, style::kAmber, style::kPlayerColors[1]};
  for (int i = 0; i < 3; ++i) {
    Node& cube = uiNode(e, ("Cube" + std::to_string(i + 1)).c_str(), &mark,
                        {{0.5f, 0.5f}, {float(i - 1) * 100, i == 1 ? 14.0f : 0.0f}, {84, 84}});
    Image& face = card(cube, colors[i], style::kRadiusSmall, false);
    face.gradient = true;
    face.gradientBottom = {colors[i].r * 0.8f, colors[i].g * 0.8f, colors[i].b * 0.8f, 1};
  }
}

}  // namespace

void buildBootScene(Engine& e, int nextIndex) {
  // The one frame it is on screen shows the backdrop and the name, as the menu will.
  Node& canvas = screenCanvas(e, "AvvioCanvas");
  canvas.get<FadeIn>()->duration = 0;
  label(e, &canvas, "Title", {{0.5f, 0.5f}, {0, 0}, {1400, 190}}, "Cento Cubi", style::kTextDisplay, kGold).bold = true;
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

  Node& canvas = screenCanvas(e, kMenuCanvas);
  cubes(e, canvas);
  Text& title = label(e, &canvas, "Title", {{0.5f, 1}, {0, -255}, {1400, 180}}, "Cento Cubi", style::kTextDisplay, kGold);
  title.bold = true;
  label(e, &canvas, "Subtitle", {{0.5f, 1}, {0, -388}, {1400, 70}}, "Cento domande, cento cubi da conquistare",
        style::kTextBody, style::kOnDarkSoft);
  Node& total = uiNode(e, "TotalChip", &canvas, {{0.5f, 0}, {0, 60}, {620, 90}});
  card(total, style::kSurface, 48, false);
  label(e, &total, "Total", kStretch, "Punti totali: " + std::to_string(savedTotal(e)), style::kTextBody, kPaper).bold = true;

  Node& play = menuButton(e, canvas, "ButtonPlay", 50, "Gioca", kGold).node();
  auto& toQuiz = play.add<OrvLoadLevel>();
  toQuiz.levelName = o.quizScene;
  toQuiz.loadDelay = 0.2f;
  play.get<Button>()->bindings.push_back(call(play, "LoadLevel"));

  Node& list = menuButton(e, canvas, "ButtonList", -80, "Elenco di prova", style::kSurface).node();
  auto& toList = list.add<OrvLoadLevel>();
  toList.levelName = o.listScene;
  toList.loadDelay = 0.2f;
  list.get<Button>()->bindings.push_back(call(list, "LoadLevel"));

  settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", 0, -210, 600);

  Node& quit = menuButton(e, canvas, "ButtonQuit", -340, "Esci", style::kSurface).node();
  quit.add<OrvExitApp>();
  quit.get<Button>()->bindings.push_back(call(quit, "ExitApp"));
}

}  // namespace cc
