#include "scenes/menu_scene.h"

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "content/orv_load_level.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/store/preferences.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"
#include "scenes/cubi_scene.h"
#include "scenes/fade_in.h"
#include "scenes/portrait.h"
#include "scenes/settings_screen.h"
#include "scenes/signin_scene.h"
#include "scenes/ui_build.h"
#include "world/end_of_journey.h"
#include "world/journey_state.h"
#include "world/keys.h"
#include "world/menu.h"
#include "world/reset_salvataggi.h"

namespace cc {

using namespace build;

namespace {

// The menu's three columns: the journey in the middle, the free quiz and the
// list demo on the left, the settings, music, credits and store on the right.
constexpr float kColumn = 660;
constexpr float kMiddleWidth = 600;
constexpr float kSideWidth = 460;
constexpr float kRows[] = {40, -85, -210, -335};

Button& menuButton(Engine& e, Node& canvas, const char* name, glm::vec2 at, float width, const char* caption, Color c) {
  Button& b = button(e, &canvas, name, {{0.5f, 0.5f}, at, {width, 110}}, caption, c);
  if (width < kMiddleWidth)  // the side columns' longer captions, a step smaller
    if (Node* t = b.node().child("Text")) t->get<Text>()->fontSize = style::kTextBody;
  return b;
}

// A button that loads a scene by name after its click sound.
void loadsScene(Node& button, const std::string& scene) {
  auto& load = button.add<OrvLoadLevel>();
  load.levelName = scene;
  load.loadDelay = 0.2f;
  button.get<Button>()->bindings.push_back(call(button, "LoadLevel"));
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

// "Sei sicuro?" before a new journey: yes goes to the reset scene, no closes it.
void confirmNewJourney(Engine& e, Node& opener) {
  Node& layer = overlay(e, "ConfermaCanvas", 20);
  layer.get<Image>()->color = style::kSkyBottom;  // the menu does not show through
  Node& window = dialog(e, layer, "Finestra", {1100, 560});
  label(e, &window, "Domanda", {{0.5f, 1}, {0, -135}, {1000, 180}}, kNewJourneyQuestion, style::kTextQuestion, kInk)
      .bold = true;
  label(e, &window, "Nota", {{0.5f, 1}, {0, -285}, {1000, 60}}, "Tutti i cubi torneranno al loro posto.",
        style::kTextCaption, style::kInkSoft);
  // Staying is the safe choice: it is the amber one, and Escape takes it.
  Node& no = button(e, &window, "ButtonNo", {{0.5f, 0}, {-230, 90}, {420, 110}}, "No", kGold).node();
  no.add<ScomparireDialogo>().FinestraDialogo = layer;
  no.get<Button>()->bindings.push_back(call(no, "TogliFinestraDialogo"));
  no.add<KeyShortcut>().keys = {"escape", "pad b"};
  Node& yes = button(e, &window, "ButtonYes", {{0.5f, 0}, {230, 90}, {420, 110}}, "Sì", style::kSurface).node();
  loadsScene(yes, scenes::kResetName);
  portraitCanvas(layer);
  portrait(window, {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
  portrait(window, "Domanda", {{0.5f, 1}, {0, -160}, {900, 240}});
  portrait(window, "Nota", {{0.5f, 1}, {0, -340}, {940, 60}});
  layer.setActive(false);
  // The opener only shows the window; closing it is the window's own business.
  Ref<Node> layerRef(&layer);
  opener.get<Button>()->addListener([layerRef] {
    if (layerRef) layerRef->setActive(true);
  });
}

// The menu in a portrait window: the logo and the name on top, the journey's
// buttons in one column of wide buttons, the others two by two under them,
// "Esci" last; the credits take the place of the name while they show.
void portraitMenu(Node& canvas) {
  portraitCanvas(canvas);
  const float m = style::kMargin, wide = 1080 - 2 * m, half = (wide - style::kGap) / 2;
  portrait(canvas, "StatoAccesso", {{0, 1}, {m, -20}, {600, 170}, {0, 1}});
  portrait(canvas, "ButtonEsciAccount", {{1, 1}, {-m, -m}, {380, 90}, {1, 1}});
  portrait(canvas, "Logo", {{0.5f, 1}, {0, -270}, {300, 120}});
  portrait(canvas, "Title", {{0.5f, 1}, {0, -420}, {wide, 180}});
  portrait(canvas, "Subtitle", {{0.5f, 1}, {0, -590}, {wide, 130}});
  portrait(canvas, "Crediti", {{0.5f, 1}, {0, -430}, {wide, 470}});
  // From the bottom up: the total, "Esci", four rows of two, the journey.
  portrait(canvas, "ButtonPlay", {{0.5f, 0}, {0, 1080}, {wide, 150}});
  portrait(canvas, "ButtonRanking", {{0.5f, 0}, {0, 930}, {wide, 110}});
  portrait(canvas, "ButtonNewJourney", {{0.5f, 0}, {0, 800}, {wide, 110}});
  const char* pairs[][2] = {{"ButtonQuiz", "ButtonMusic"},
                            {"ButtonList", "ButtonCredits"},
                            {"ButtonCubi", "ButtonStore"},
                            {"ButtonClassificaVeloce", "ButtonSettings"}};
  for (int row = 0; row < 4; ++row)
    for (int side = 0; side < 2; ++side)
      portrait(canvas, pairs[row][side],
               {{0.5f, 0}, {(side ? 1.0f : -1.0f) * (half + style::kGap) / 2, 670 - 120.0f * float(row)}, {half, 100}});
  portrait(canvas, "ButtonTueDomande", {{0.5f, 0}, {-(half + style::kGap) / 2, 190}, {half, 100}});
  portrait(canvas, "ButtonQuit", {{0.5f, 0}, {(half + style::kGap) / 2, 190}, {half, 100}});
}

}  // namespace

void buildBootScreen(Engine& e) {
  // The moment it is on screen shows the backdrop and the name, as the menu will.
  Node& canvas = screenCanvas(e, "AvvioCanvas");
  canvas.get<FadeIn>()->duration = 0;
  label(e, &canvas, "Title", {{0.5f, 0.5f}, {0, 0}, {1400, 190}}, "Cento Cubi", style::kTextDisplay, kGold).bold = true;
  portraitCanvas(canvas);
  portrait(canvas, "Title", {{0.5f, 0.5f}, {0, 0}, {1000, 190}});
}

void buildBootScene(Engine& e, int nextIndex) {
  buildBootScreen(e);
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

  Node& canvas = screenCanvas(e, kMenuCanvas);
  cubes(e, canvas);
  label(e, &canvas, "Title", {{0.5f, 1}, {0, -255}, {1400, 180}}, "Cento Cubi", style::kTextDisplay, kGold).bold = true;
  label(e, &canvas, "Subtitle", {{0.5f, 1}, {0, -388}, {1400, 70}}, "Cento domande, cento cubi da conquistare",
        style::kTextBody, style::kOnDarkSoft);

  Node& play = menuButton(e, canvas, "ButtonPlay", {0, kRows[0]}, kMiddleWidth, "Gioca", kGold).node();
  loadsScene(play, scenes::kWorldName);
  Node& ranking =
      menuButton(e, canvas, "ButtonRanking", {0, kRows[1]}, kMiddleWidth, "Classifica", style::kSurface).node();
  Node& fresh =
      menuButton(e, canvas, "ButtonNewJourney", {0, kRows[2]}, kMiddleWidth, "Nuovo viaggio", style::kSurface).node();
  Node& quit = menuButton(e, canvas, "ButtonQuit", {0, kRows[3]}, kMiddleWidth, "Esci", style::kSurface).node();

  // The free quiz and the list demo, apart from the journey.
  Node& quiz =
      menuButton(e, canvas, "ButtonQuiz", {-kColumn, kRows[0]}, kSideWidth, "Quiz libero", style::kSurface).node();
  loadsScene(quiz, o.quizScene);
  Node& list =
      menuButton(e, canvas, "ButtonList", {-kColumn, kRows[1]}, kSideWidth, "Elenco di prova", style::kSurface).node();
  loadsScene(list, o.listScene);
  Node& playground =
      menuButton(e, canvas, "ButtonCubi", {-kColumn, kRows[2]}, kSideWidth, "Cubi", style::kSurface).node();
  loadsScene(playground, kCubiSceneName);
  // The player's own question files, under the extras.
  Node& own = menuButton(e, canvas, "ButtonTueDomande", {-kColumn, kRows[3] - (kRows[0] - kRows[1])}, kSideWidth,
                         "Le tue domande", style::kSurface)
                  .node();
  loadsScene(own, scenes::kOwnQuestionsName);

  // The side column: music, credits, the store page, the settings.
  const bool musicOn = e.service<Preferences>().getInt(keys::toggleSuono.name) == keys::musicOn;
  Node& music = menuButton(e, canvas, "ButtonMusic", {kColumn, kRows[0]}, kSideWidth,
                           musicOn ? "Musica: sì" : "Musica: no", style::kSurface)
                    .node();
  Node& credits =
      menuButton(e, canvas, "ButtonCredits", {kColumn, kRows[1]}, kSideWidth, "Crediti", style::kSurface).node();
  Node& store =
      menuButton(e, canvas, "ButtonStore", {kColumn, kRows[2]}, kSideWidth, "Valuta il gioco", style::kSurface).node();
  settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", kColumn, kRows[3], kSideWidth);
  if (Node* t = e.find(std::string(kMenuCanvas) + "/ButtonSettings/Text")) t->get<Text>()->fontSize = style::kTextBody;

  // The quick ranking under the free quiz; who is playing and the account button in the top corners.
  addAccountButtons(e, canvas, {{0.5f, 0.5f}, {-kColumn, kRows[3]}, {kSideWidth, 110}},
                    {{1, 1}, {-40, -40}, {kSideWidth, 90}, {1, 1}}, {{0, 1}, {40, -25}, {760, 135}, {0, 1}});
  for (const char* side : {"ButtonClassificaVeloce", "ButtonEsciAccount"})  // side-column captions, a step smaller
    if (Node* t = e.find(std::string(kMenuCanvas) + "/" + side + "/Text")) t->get<Text>()->fontSize = style::kTextBody;

  // The running total, on a chip at the bottom.
  Node& total = uiNode(e, "Totale", &canvas, {{0.5f, 0}, {0, 60}, {700, 90}});
  card(total, style::kSurface, 45, false);
  label(e, &total, "Etichetta", {{0, 0.5f}, {30, 0}, {420, 80}, {0, 0.5f}}, "Punti totali:", style::kTextBody, kPaper,
        TextAlign::MiddleRight);
  Node& points = label(e, &total, "Punti", {{0, 0.5f}, {470, 0}, {200, 80}, {0, 0.5f}}, "0", style::kTextBody, kGold,
                       TextAlign::MiddleLeft)
                     .node();
  points.get<Text>()->bold = true;
  points.add<Punteggi>().Punteggio = points.get<Text>();

  // The credits card that "Crediti" shows and hides, over the middle column, clear of the side ones.
  Node& panelNode = uiNode(e, "Crediti", &canvas, {{0.5f, 0.5f}, {0, -150}, {2 * kColumn - kSideWidth - 40, 440}});
  card(panelNode, style::kCard, style::kRadiusLarge, false);
  label(e, &panelNode, "Titolo", {{0.5f, 1}, {0, -70}, {760, 90}}, "Cento Cubi", style::kTextTitle * 0.75f, kInk).bold =
      true;
  label(e, &panelNode, "Testo", {{0.5f, 0}, {0, 150}, {760, 230}},
        "Un viaggio di cento domande.\nMusica, quiz e mondo\nfatti con il nostro motore.", style::kTextCaption, kInk);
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
  portraitMenu(canvas);
}

void buildResetScene(Engine& e) {
  // The one frame it is on screen shows the backdrop, as the menu that follows will.
  screenCanvas(e, "ResetCanvas").get<FadeIn>()->duration = 0;
  auto& reset = e.createNode("Reset").add<ResetSalvataggi>();
  Node& blocks = e.createNode("Blocchi");
  for (int n = keys::firstBlock; n <= keys::lastBlock; ++n)
    reset.Blocco.push_back(e.createNode(keys::blockRoot(n), &blocks));
}

void buildEndOfJourneyScene(Engine& e) {
  e.log().info("Fine del viaggio: tutti i cubi sono stati presi");
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = screenCanvas(e, kEndOfJourneyCanvas);
  // The celebration: confetti falling behind the card, left out for reduced motion.
  Node& pieces = confetti(e, canvas);
  pieces.setActive(!style::reducedMotion(e));
  for (size_t i = 0; i < pieces.childCount(); ++i)
    if (auto* fall = pieces.child(i).get<Animation>()) fall->playOnStart = true;
  cubes(e, canvas);

  Node& panelCard = dialog(e, canvas, "Pannello", {1200, 640});
  label(e, &panelCard, "Titolo", {{0.5f, 1}, {0, -100}, {1100, 120}}, "Viaggio completato!", style::kTextTitle, kInk)
      .bold = true;
  label(e, &panelCard, "Testo", {{0.5f, 1}, {0, -205}, {1100, 70}}, "Hai conquistato tutti i cento cubi.",
        style::kTextBody, style::kInkSoft);
  // The journey's total, read before the new journey sets it back to 0.
  Node& total = uiNode(e, "Totale", &panelCard, {{0.5f, 0.5f}, {0, -20}, {700, 100}});
  card(total, style::kSurface, 50, false);
  label(e, &total, "Etichetta", {{0, 0.5f}, {30, 0}, {420, 80}, {0, 0.5f}}, "Punti totali:", style::kTextBody, kPaper,
        TextAlign::MiddleRight);
  Text& points = label(e, &total, "Punti", {{0, 0.5f}, {470, 0}, {200, 80}, {0, 0.5f}}, "0", style::kTextBody, kGold,
                       TextAlign::MiddleLeft);
  points.bold = true;
  points.node().add<Punteggi>().Punteggio = &points;

  // The new journey starts when the player asks for it: FineGioco acts as its object comes on.
  Node& fresh = e.createNode("FineGioco");
  fresh.add<FineGioco>();
  fresh.setActive(false);
  Button& again =
      button(e, &panelCard, "ButtonNuovoViaggio", {{0.5f, 0}, {0, 100}, {560, 110}}, "Nuovo viaggio", kGold);
  again.node().add<KeyShortcut>().keys = {"return", "pad a"};
  portraitCanvas(canvas);
  portrait(panelCard, {{0.5f, 0.5f}, {0, 0}, {1000, 800}});
  portrait(panelCard, "Titolo", {{0.5f, 1}, {0, -140}, {900, 220}});
  portrait(panelCard, "Testo", {{0.5f, 1}, {0, -320}, {900, 130}});
  portrait(panelCard, "Totale", {{0.5f, 0.5f}, {0, -80}, {700, 100}});
  Ref<Node> freshRef(&fresh);
  again.addListener([freshRef] {
    if (freshRef) freshRef->setActive(true);
  });
}

void buildSignInPlaceholder(Engine& e) { e.createNode("Accesso").add<GoToScene>().sceneIndex = scenes::kMenu; }

void buildRankingPlaceholder(Engine& e) {
  e.createNode("EventSystem").add<EventSystem>();
  Node& canvas = screenCanvas(e, "ClassificaCanvas");
  label(e, &canvas, "Title", {{0.5f, 0.7f}, {0, 0}, {1400, 160}}, "Classifica", style::kTextTitle, kGold).bold = true;
  Node& back = button(e, &canvas, "ButtonMenu", {{0.5f, 0.3f}, {0, 0}, {420, 110}}, "Menu", style::kSurface).node();
  loadsScene(back, scenes::kMenuName);
}

}  // namespace cc
