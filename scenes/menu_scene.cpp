#include "scenes/menu_scene.h"

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "content/orv_load_level.h"
#include "engine/audio/audio_source.h"
#include "engine/store/preferences.h"
#include "engine/ui/ui.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_build.h"
#include "world/end_of_journey.h"
#include "world/journey_state.h"
#include "world/keys.h"
#include "world/menu.h"
#include "world/reset_salvataggi.h"

namespace cc {

using namespace build;

namespace {

Button& menuButton(Engine& e, Node& canvas, const char* name, glm::vec2 at, glm::vec2 size, const char* caption,
                   Color c) {
  return button(e, &canvas, name, {{0.5f, 0.5f}, at, size}, caption, c);
}

// A button that loads a scene by name after its click sound.
void loadsScene(Node& button, const std::string& scene) {
  auto& load = button.add<OrvLoadLevel>();
  load.levelName = scene;
  load.loadDelay = 0.2f;
  button.get<Button>()->bindings.push_back(call(button, "LoadLevel"));
}

// "Sei sicuro?" before a new journey: yes goes to the reset scene, no closes it.
void confirmNewJourney(Engine& e, Node& opener) {
  Node& layer = overlay(e, "ConfermaCanvas", 20);
  Node& window = uiNode(e, "Finestra", &layer, {{0.5f, 0.5f}, {0, 0}, {1100, 460}});
  panel(window, kNight);
  label(e, &window, "Domanda", {{0.5f, 1}, {0, -120}, {1000, 140}}, kNewJourneyQuestion, 52, kPaper);
  label(e, &window, "Nota", {{0.5f, 1}, {0, -210}, {1000, 60}}, "Tutti i cubi torneranno al loro posto.", 34, kSlot);
  Node& yes = button(e, &window, "ButtonYes", {{0.5f, 0}, {-200, 90}, {320, 110}}, "Sì", kGold).node();
  loadsScene(yes, scenes::kResetName);
  Node& no = button(e, &window, "ButtonNo", {{0.5f, 0}, {200, 90}, {320, 110}}, "No", kSlot).node();
  no.add<ScomparireDialogo>().FinestraDialogo = layer;
  no.get<Button>()->bindings.push_back(call(no, "TogliFinestraDialogo"));
  layer.setActive(false);
  // The opener only shows the window; closing it is the window's own business.
  Ref<Node> layerRef(&layer);
  opener.get<Button>()->addListener([layerRef] {
    if (layerRef) layerRef->setActive(true);
  });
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
  // The menu plays its own music, by the player's choice: music carried from a quiz ends here.
  for (Node* kept : e.findAllWithTag("Music")) e.destroy(*kept);

  Node& canvas = uiNode(e, kMenuCanvas, nullptr, kStretch);
  canvas.add<Canvas>();
  panel(canvas, kNight, false);
  label(e, &canvas, "Title", {{0.5f, 0.86f}, {0, 0}, {1400, 180}}, "Cento Cubi", 150, kGold);
  label(e, &canvas, "Subtitle", {{0.5f, 0.75f}, {0, 0}, {1400, 70}}, "Cento domande, cento cubi da conquistare", 46,
        kPaper);

  Node& play = menuButton(e, canvas, "ButtonPlay", {0, 150}, {560, 120}, "Gioca", kGold).node();
  loadsScene(play, scenes::kWorldName);
  Node& ranking = menuButton(e, canvas, "ButtonRanking", {0, 10}, {560, 110}, "Classifica", kSlot).node();
  Node& fresh = menuButton(e, canvas, "ButtonNewJourney", {0, -120}, {560, 110}, "Nuovo viaggio", kSlot).node();
  Node& quit = menuButton(e, canvas, "ButtonQuit", {0, -250}, {560, 110}, "Esci", kSlot).node();

  // The side column: music, credits, the store page.
  const bool musicOn = e.service<Preferences>().getInt(keys::toggleSuono.name) == keys::musicOn;
  Node& music =
      menuButton(e, canvas, "ButtonMusic", {640, 150}, {420, 100}, musicOn ? "Musica: sì" : "Musica: no", kSlot).node();
  Node& credits = menuButton(e, canvas, "ButtonCredits", {640, 30}, {420, 100}, "Crediti", kSlot).node();
  Node& store = menuButton(e, canvas, "ButtonStore", {640, -90}, {420, 100}, "Valuta il gioco", kSlot).node();
  settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", 640, -210, 420);

  // The free quiz and the list demo, apart from the journey.
  Node& quiz = menuButton(e, canvas, "ButtonQuiz", {-640, 150}, {420, 100}, "Quiz libero", kSlot).node();
  loadsScene(quiz, o.quizScene);
  Node& list = menuButton(e, canvas, "ButtonList", {-640, 30}, {420, 100}, "Elenco di prova", kSlot).node();
  loadsScene(list, o.listScene);

  // The running total.
  Node& total = uiNode(e, "Totale", &canvas, {{0.5f, 0.08f}, {0, 0}, {1000, 80}});
  label(e, &total, "Etichetta", {{0, 0.5f}, {0, 0}, {600, 80}, {0, 0.5f}}, "Punti totali:", 44, kPaper,
        TextAlign::MiddleRight);
  Node& points =
      label(e, &total, "Punti", {{0.6f, 0.5f}, {20, 0}, {380, 80}, {0, 0.5f}}, "0", 48, kGold, TextAlign::MiddleLeft)
          .node();
  points.add<Punteggi>().Punteggio = points.get<Text>();

  // The credits panel that "Crediti" shows and hides.
  Node& panelNode = uiNode(e, "Crediti", &canvas, {{0.5f, 0.5f}, {0, -60}, {1000, 420}});
  panel(panelNode, {0.12f, 0.16f, 0.32f, 0.96f}, false);
  label(e, &panelNode, "Testo", kStretch,
        "Cento Cubi\nUn viaggio di cento domande.\nMusica, quiz e mondo fatti con il nostro motore.", 40, kPaper);
  panelNode.setActive(false);

  Node& menuObject = e.createNode("MenuTessarol");
  auto& tessarol = menuObject.add<MenuTessarol>();
  tessarol.Tela1 = panelNode;
  tessarol.yourButton = credits.get<Button>();
  if (o.music) {
    auto& source = menuObject.add<AudioSource>();
    source.channel = AudioChannel::Music;  // the settings' music volume
    source.clip = o.music;
    source.loop = true;
    source.volume = 0.6f;
    tessarol.audio = &source;
    menuObject.add<SuonoBackground>();
  }
  ranking.get<Button>()->bindings.push_back(call(menuObject, "Pulsante1"));
  music.get<Button>()->bindings.push_back(call(menuObject, "PulsanteMusica"));
  credits.get<Button>()->bindings.push_back(call(menuObject, "Pulsante2"));
  store.get<Button>()->bindings.push_back(call(menuObject, "ApriGooglePlay"));
  quit.get<Button>()->bindings.push_back(call(menuObject, "ChiudiApp"));
  confirmNewJourney(e, fresh);
}

void buildResetScene(Engine& e) {
  auto& reset = e.createNode("Reset").add<ResetSalvataggi>();
  Node& blocks = e.createNode("Blocchi");
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n)
    reset.Blocco.push_back(e.createNode(keys::blockRoot(n), &blocks));
}

void buildEndOfJourneyScene(Engine& e) {
  e.log().info("Fine del viaggio: tutti i cubi sono stati presi");
  e.createNode("FineGioco").add<FineGioco>();
}

void buildSignInPlaceholder(Engine& e) { e.createNode("Accesso").add<GoToScene>().sceneIndex = scenes::kMenu; }

void buildRankingPlaceholder(Engine& e) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = uiNode(e, "ClassificaCanvas", nullptr, kStretch);
  canvas.add<Canvas>();
  panel(canvas, kNight, false);
  label(e, &canvas, "Title", {{0.5f, 0.7f}, {0, 0}, {1400, 160}}, "Classifica", 120, kGold);
  Node& back = button(e, &canvas, "ButtonMenu", {{0.5f, 0.3f}, {0, 0}, {420, 120}}, "Menu", kSlot).node();
  loadsScene(back, scenes::kMenuName);
}

}  // namespace cc
