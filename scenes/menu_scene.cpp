#include "scenes/menu_scene.h"

#include <stdexcept>

#include "ads/advertiser.h"
#include "content/continua_con_video.h"
#include "content/orv_load_level.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/store/preferences.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"
#include "quiz/quiz_services.h"
#include "scenes/cubi_scene.h"
#include "scenes/fade_in.h"
#include "scenes/portrait.h"
#include "scenes/rebuild_on_text_size.h"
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

// The menu's captions, by rank: "Gioca" largest, then the free quiz and the
// ranking, then the rest; each button as wide as its caption needs at the
// player's text size.
constexpr float kPlaySize = style::kTextTitle * 0.75f;
constexpr float kSecondSize = style::kTextButton;
constexpr float kRestSize = style::kTextCaption;
constexpr float kTitleSize = style::kTextDisplay * 0.75f;

float widest(std::initializer_list<const char*> captions, float size, float k) {
  float w = 0;
  for (const char* c : captions) w = std::max(w, textWidth(c, size, true, k));
  return w;
}

float extraWidth(float k) {
  return std::max(760.0f, widest({"Valuta il gioco", "Elenco di prova", "Classifica veloce"}, kSecondSize, k) + 48) +
         2 * style::kGapLarge;
}

float extraEntryHeight(float k) { return std::max(100.0f, textHeight(kSecondSize, k) + 24); }

// A button of one rank, its caption at that rank's size.
Button& menuButton(Engine& e, Node& parent, const char* name, const Place& p, const char* caption, Color c,
                   float size) {
  Button& b = button(e, &parent, name, p, caption, c);
  if (Node* t = b.node().child("Text")) t->get<Text>()->fontSize = size;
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

void openQuestion(Node* layer) {
  if (!layer) return;
  layer->setActive(true);
  if (EventSystem* es = EventSystem::current(layer->engine()))
    for (const char* safe : {"Finestra/Pulsanti/ButtonNo", "Finestra/ButtonNo"})
      if (Node* no = layer->find(safe)) {
        es->setSelected(no);
        break;
      }
}

// A question before a step that cannot be taken back: "No" closes it (the
// amber, safe choice, which Escape takes), "Sì" goes on. Returns "Sì".
Node& confirmation(Engine& e, Node& opener, const char* canvasName, const char* question, const char* note,
                   const char* yesCaption) {
  Node& layer = overlay(e, canvasName, 20);
  layer.get<Image>()->color = style::kSkyBottom;  // the menu does not show through
  Node& window = dialog(e, layer, "Finestra", {1100, 400});
  stack(window, style::kGap, style::kGapLarge * 1.5f);
  label(e, &window, "Domanda", {{0.5f, 1}, {0, 0}, {1000, 90}}, question, style::kTextQuestion, kInk).bold = true;
  label(e, &window, "Nota", {{0.5f, 1}, {0, 0}, {1000, 60}}, note, style::kTextCaption, style::kInkSoft);
  const float h = std::max(110.0f, textHeight(style::kTextButton, textScale(e)) + 24);
  Node& choices = row(e, window, "Pulsanti", h, style::kGapLarge);
  Node& no = button(e, &choices, "ButtonNo", {{0, 1}, {0, 0}, {420, h}}, "No", kGold).node();
  no.add<ScomparireDialogo>().FinestraDialogo = layer;
  no.get<Button>()->bindings.push_back(call(no, "TogliFinestraDialogo"));
  no.add<KeyShortcut>().keys = {"escape", "pad b"};
  Node& yes = button(e, &choices, "ButtonYes", {{0, 1}, {0, 0}, {420, h}}, yesCaption, style::kSurface).node();
  portraitCanvas(layer);
  portrait(window, {{0.5f, 0.5f}, {0, 0}, {1000, 400}});
  portrait(window, "Domanda", {{0.5f, 1}, {0, 0}, {900, 90}});
  portrait(window, "Nota", {{0.5f, 1}, {0, 0}, {900, 60}});
  layer.setActive(false);
  // The opener only shows the window, with the keys on "No"; closing it is the window's own business.
  Ref<Node> layerRef(&layer);
  opener.get<Button>()->addListener([layerRef] { openQuestion(layerRef.get()); });
  return yes;
}

// What "Valuta il gioco" means away from a phone: there is no store page to
// open here, and the card says so (its "Chiudi" and Escape close it).
void rateOnDesktop(Engine& e, Node& opener) {
  Node& layer = overlay(e, kRateCanvas, 20);
  layer.get<Image>()->color = style::kSkyBottom;
  Node& window = dialog(e, layer, "Finestra", {1100, 560});
  label(e, &window, "Titolo", {{0.5f, 1}, {0, -100}, {1000, 110}}, "Valuta il gioco", style::kTextQuestion, kInk).bold =
      true;
  label(e, &window, "Testo", {{0.5f, 1}, {0, -250}, {1000, 170}},
        "Sul telefono questo tasto apre la pagina del gioco nel negozio,\ndove puoi lasciare le stelle e un "
        "commento.\nSu questo computer non c'è un negozio da aprire: grazie lo stesso!",
        style::kTextCaption, style::kInkSoft);
  Node& close = button(e, &window, "ButtonNo", {{0.5f, 0}, {0, 90}, {420, 110}}, "Chiudi", kGold).node();
  close.add<ScomparireDialogo>().FinestraDialogo = layer;
  close.get<Button>()->bindings.push_back(call(close, "TogliFinestraDialogo"));
  close.add<KeyShortcut>().keys = {"escape", "pad b"};
  portraitCanvas(layer);
  portrait(window, {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
  portrait(window, "Testo", {{0.5f, 1}, {0, -230}, {940, 260}});
  layer.setActive(false);
  Ref<Node> layerRef(&layer);
  opener.get<Button>()->addListener([layerRef] { openQuestion(layerRef.get()); });
}

// "Sei sicuro?" before a new journey: yes goes to the reset scene.
void confirmNewJourney(Engine& e, Node& opener) {
  loadsScene(
      confirmation(e, opener, "ConfermaCanvas", kNewJourneyQuestion, "Tutti i cubi torneranno al loro posto.", "Sì"),
      scenes::kResetName);
}

// Puts a node built elsewhere (the settings' button) where the menu wants it.
void put(Node& n, const Place& p) {
  UIRect* r = n.get<UIRect>();
  r->anchorMin = r->anchorMax = p.anchor;
  r->pivot = p.pivot;
  r->anchoredPosition = p.position;
  r->sizeDelta = p.size;
}

// A panel of its own over the menu, with a title, its entries in a column and
// "Chiudi" (Escape and the pad's B close it too); it grows with what it holds.
Node& menuPanel(Engine& e, const char* canvasName, const char* title, float width, float k) {
  Node& layer = overlay(e, canvasName, 20);
  Node& window = dialog(e, layer, "Finestra", {width, 400});
  auto& column = window.add<LinearLayout>();
  column.spacing = style::kGap;
  column.padding = {style::kGapLarge, style::kGapLarge, style::kGapLarge, style::kGapLarge};
  column.resizeToFit = true;
  label(e, &window, "Titolo",
        {{0.5f, 1}, {0, 0}, {width - 2 * style::kGapLarge, textHeight(style::kTextTitle * 0.75f, k)}}, title,
        style::kTextTitle * 0.75f, kInk)
      .bold = true;
  Node& entries = uiNode(e, "Voci", &window, {{0.5f, 1}, {0, 0}, {width - 2 * style::kGapLarge, 0}});
  auto& list = entries.add<LinearLayout>();
  list.spacing = style::kGap;
  list.resizeToFit = true;
  list.controlChildSize = true;
  const float h = std::max(100.0f, textHeight(kSecondSize, k) + 24);
  Button& close =
      button(e, &window, "ButtonChiudi", {{0.5f, 1}, {0, 0}, {width - 2 * style::kGapLarge, h}}, "Chiudi", kGold);
  close.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  Ref<Node> layerRef(&layer);
  close.addListener([layerRef] {
    if (layerRef) layerRef->setActive(false);
  });
  portraitCanvas(layer);
  layer.setActive(false);
  return layer;
}

// Shows a panel from a menu button, the keyboard on its first entry, and gives the keyboard back on closing.
void opens(Button& opener, Node& layer) {
  Ref<Node> layerRef(&layer), openerRef(&opener.node());
  opener.addListener([layerRef, openerRef] {
    if (!layerRef) return;
    layerRef->setActive(true);
    EventSystem* es = EventSystem::current(layerRef->engine());
    Node* entries = layerRef->find("Finestra/Voci");
    Node* first = entries && entries->childCount() > 0 ? &entries->child(0) : layerRef->find("Finestra/ButtonChiudi");
    if (es && first) es->setSelected(first);
  });
  if (Node* close = layer.find("Finestra/ButtonChiudi"))
    close->get<Button>()->addListener([openerRef] {
      if (EventSystem* es = openerRef ? EventSystem::current(openerRef->engine()) : nullptr)
        es->setSelected(openerRef.get());
    });
}

// Where the menu's pieces go, landscape and portrait, at the player's text
// size: the logo beside the name, "Gioca" and the two after it in the middle
// column, the rest in a column at each side, the total at the bottom. The
// subtitle gives way when the name and the buttons need its room.
void layOutMenu(Engine& e, Node& canvas) {
  const float k = textScale(e), m = style::kMargin, gap = style::kGap;
  auto at = [&](const char* name, const Place& landscape, const Place& tall) {
    if (Node* n = canvas.child(name)) {
      put(*n, landscape);
      portrait(*n, tall);
    }
  };
  const char* rest[] = {"ButtonNewJourney", "ButtonSettings", "ButtonMusic",
                        "ButtonCredits",    "ButtonExtra",    "ButtonQuit"};
  const float playW = std::max(640.0f, textWidth("Gioca", kPlaySize, true, k) + 80);
  const float playH = std::max(140.0f, textHeight(kPlaySize, k) + 30);
  const float secondW = std::max(480.0f, widest({"Quiz libero", "Classifica"}, kSecondSize, k) + 48);
  const float secondH = std::max(110.0f, textHeight(kSecondSize, k) + 20);
  const float restW = std::max(400.0f, widest({"Nuovo viaggio", "Impostazioni", "Musica: no"}, kRestSize, k) + 40);
  const float restH = std::max(90.0f, textHeight(kRestSize, k) + 20);
  const float accountW = std::max(400.0f, textWidth("Esci dall'account", kRestSize, true, k) + 40);
  // Who is playing: the longer of its two texts, wrapped.
  const char* kLongestStatus = "Giochi senza accedere: i tuoi punti non vanno in classifica";
  const float statusW = 760, statusH = textHeight(kLongestStatus, kRestSize, false, k, statusW);
  const float tallStatusH = textHeight(kLongestStatus, kRestSize, false, k, 1080 - 2 * m);
  const float titleH = textHeight(kTitleSize, k);
  const float subtitleH = textHeight(style::kTextBody, k);
  const float totalLabelW = textWidth("Punti totali:", style::kTextBody, false, k) + 8;
  const float totalPointsW = textWidth("000000", style::kTextBody, true, k) + 8;
  const float totalW = 30 + totalLabelW + 16 + totalPointsW + 30, totalH = restH;
  if (Node* t = canvas.find("Totale/Etichetta")) put(*t, {{0, 0.5f}, {30, 0}, {totalLabelW, totalH}, {0, 0.5f}});
  if (Node* t = canvas.find("Totale/Punti"))
    put(*t, {{0, 0.5f}, {30 + totalLabelW + 16, 0}, {totalPointsW, totalH}, {0, 0.5f}});

  // Landscape, from the top of a 1920x1080 canvas (a squarer window only adds room).
  const float columnH = playH + 2 * (secondH + gap);
  float y = 25 + std::max(statusH, restH + gap + totalH) + 10;
  const bool subtitle = y + titleH + subtitleH + gap + columnH + m <= 1080;
  const float titleW = textWidth("Cento Cubi", kTitleSize, true, k) + 20;
  at("StatoAccesso", {{0, 1}, {m, -25}, {statusW, statusH}, {0, 1}},
     {{0, 1}, {m, -(m + 2 * (restH + gap))}, {1080 - 2 * m, tallStatusH}, {0, 1}});
  at("ButtonEsciAccount", {{1, 1}, {-m, -25}, {accountW, restH}, {1, 1}},
     {{1, 1}, {-m, -m}, {accountW, restH}, {1, 1}});
  at("Title", {{0.5f, 1}, {0, -y}, {titleW, titleH}, {0.5f, 1}}, {});  // portrait below
  at("Logo", {{0.5f, 1}, {-titleW / 2 - 170, -y - titleH / 2 + 60}, {300, 120}, {0.5f, 1}}, {});
  y += titleH;
  at("Subtitle", {{0.5f, 1}, {0, -y}, {1840, subtitleH}, {0.5f, 1}}, {});
  if (subtitle) y += subtitleH;
  y += gap;
  at("ButtonPlay", {{0.5f, 1}, {0, -y}, {playW, playH}, {0.5f, 1}}, {});
  at("ButtonQuiz", {{0.5f, 1}, {0, -(y + playH + gap)}, {secondW, secondH}, {0.5f, 1}}, {});
  at("ButtonRanking", {{0.5f, 1}, {0, -(y + playH + gap + secondH + gap)}, {secondW, secondH}, {0.5f, 1}}, {});
  const float side = std::max(playW, secondW) / 2 + gap + restW / 2;
  for (int i = 0; i < 6; ++i)
    at(rest[i], {{0.5f, 1}, {(i < 3 ? -side : side), -(y + float(i % 3) * (restH + gap))}, {restW, restH}, {0.5f, 1}},
       {});
  at("Totale", {{1, 1}, {-m, -(25 + restH + gap)}, {totalW, totalH}, {1, 1}}, {});

  // Portrait, on a 1080x1920 canvas: the account, who is playing, the name,
  // then every button in one column, the rest two by two, the total last.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * m, half = (wide - gap) / 2;
  const int restLines = textWidth("Nuovo viaggio", kRestSize, true, k) + 40 > half ? 2 : 1;
  const float pairH = std::max(90.0f, textHeight(kRestSize, k, restLines) + 20);
  // The name on one line: a step smaller when the logo's size would need two.
  const float tallTitleSize = textWidth("Cento Cubi", kTitleSize, true, k) + 20 > wide ? style::kTextTitle : kTitleSize;
  if (Node* tall = canvas.child("TitleTall")) tall->get<Text>()->fontSize = tallTitleSize;
  float py = m + 2 * (restH + gap) + tallStatusH + gap;
  portrait(canvas, "Logo", {{0, 1}, {m, -m}, {300, 120}, {0, 1}}, restH / 120);
  portrait(canvas, "TitleTall", {{0.5f, 1}, {0, -py}, {wide, textHeight(tallTitleSize, k)}, {0.5f, 1}});
  py += textHeight(tallTitleSize, k);
  const float portraitColumn = playH + 2 * (secondH + gap) + 3 * (pairH + gap);
  const bool portraitSubtitle = py + textHeight(style::kTextBody, k, 2) + gap + portraitColumn + gap + m <= 1920;
  portrait(canvas, "Subtitle", {{0.5f, 1}, {0, -py}, {wide, textHeight(style::kTextBody, k, 2)}, {0.5f, 1}});
  if (portraitSubtitle) py += textHeight(style::kTextBody, k, 2);
  py += gap;
  portrait(canvas, "ButtonPlay", {{0.5f, 1}, {0, -py}, {wide, playH}, {0.5f, 1}});
  py += playH + gap;
  portrait(canvas, "ButtonQuiz", {{0.5f, 1}, {0, -py}, {wide, secondH}, {0.5f, 1}});
  py += secondH + gap;
  portrait(canvas, "ButtonRanking", {{0.5f, 1}, {0, -py}, {wide, secondH}, {0.5f, 1}});
  py += secondH + gap;
  for (int i = 0; i < 6; ++i)
    portrait(canvas, rest[i],
             {{0.5f, 1},
              {(i % 2 ? 1.0f : -1.0f) * (half + gap) / 2, -(py + float(i / 2) * (pairH + gap))},
              {half, pairH},
              {0.5f, 1}});
  portrait(canvas, "Totale", {{1, 1}, {-m, -(m + restH + gap)}, {totalW, totalH}, {1, 1}});
  // The subtitle has no room left: out of sight, in the window's shape that lacks it.
  if (Node* sub = canvas.child("Subtitle")) {
    auto& shown = sub->add<ShownIn>();
    shown.landscape = subtitle;
    shown.portrait = portraitSubtitle;
  }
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
  const Place somewhere{};  // every place is given by layOutMenu, at the player's text size
  cubes(e, canvas);
  // The name, in each shape of the window at its own size.
  Text& title = label(e, &canvas, "Title", somewhere, "Cento Cubi", kTitleSize, kGold);
  title.bold = true;
  title.node().add<ShownIn>().portrait = false;
  Text& tallTitle = label(e, &canvas, "TitleTall", somewhere, "Cento Cubi", kTitleSize, kGold);
  tallTitle.bold = true;
  tallTitle.node().add<ShownIn>().landscape = false;
  label(e, &canvas, "Subtitle", somewhere, "Cento domande, cento cubi da conquistare", style::kTextBody,
        style::kOnDarkSoft);

  // The journey first and largest, then the free quiz and the ranking.
  Node& play = menuButton(e, canvas, "ButtonPlay", somewhere, "Gioca", kGold, kPlaySize).node();
  loadsScene(play, scenes::kWorldName);
  Node& quiz = menuButton(e, canvas, "ButtonQuiz", somewhere, "Quiz libero", style::kSurface, kSecondSize).node();
  loadsScene(quiz, o.quizScene);
  Node& ranking = menuButton(e, canvas, "ButtonRanking", somewhere, "Classifica", style::kSurface, kSecondSize).node();

  // Then the rest, a step smaller.
  Node& fresh =
      menuButton(e, canvas, "ButtonNewJourney", somewhere, "Nuovo viaggio", style::kSurface, kRestSize).node();
  settingsButton(e, canvas, settingsScreen(e), "ButtonSettings", 0, 0, 400);
  if (Node* t = e.find(std::string(kMenuCanvas) + "/ButtonSettings/Text")) t->get<Text>()->fontSize = kRestSize;
  const bool musicOn = e.service<Preferences>().getInt(keys::toggleSuono.name) == keys::musicOn;
  Node& music =
      menuButton(e, canvas, "ButtonMusic", somewhere, musicOn ? "Musica: sì" : "Musica: no", style::kSurface, kRestSize)
          .node();
  Node& credits = menuButton(e, canvas, "ButtonCredits", somewhere, "Crediti", style::kSurface, kRestSize).node();
  Button& extra = menuButton(e, canvas, "ButtonExtra", somewhere, "Extra", style::kSurface, kRestSize);
  Node& quit = menuButton(e, canvas, "ButtonQuit", somewhere, "Esci", style::kSurface, kRestSize).node();

  // Who is playing and the account button in the top corners; the quick ranking goes to the extras.
  addAccountButtons(e, canvas, somewhere, somewhere, somewhere);
  if (Node* t = e.find(std::string(kMenuCanvas) + "/ButtonEsciAccount/Text")) t->get<Text>()->fontSize = kRestSize;

  // The running total, on a chip at the bottom.
  Node& total = uiNode(e, "Totale", &canvas, somewhere);
  card(total, style::kSurface, 45, false);
  label(e, &total, "Etichetta", somewhere, "Punti totali:", style::kTextBody, kPaper, TextAlign::MiddleRight);
  Node& points = label(e, &total, "Punti", somewhere, "0", style::kTextBody, kGold, TextAlign::MiddleLeft).node();
  points.get<Text>()->bold = true;
  points.add<Punteggi>().Punteggio = points.get<Text>();
  layOutMenu(e, canvas);
  e.createNode("Disposizione").add<RebuildOnTextSize>();  // laid out again for a new text size

  // The extras, apart from the menu: the store page, the cube playground, the list demo, the quick ranking.
  const float k = textScale(e);
  Node& extras = menuPanel(e, kExtraCanvas, "Extra", extraWidth(k), k);
  opens(extra, extras);
  Node& store = addExtraEntry(e, "ButtonStore", "Valuta il gioco").node();
  loadsScene(addExtraEntry(e, "ButtonCubi", "Cubi").node(), kCubiSceneName);
  loadsScene(addExtraEntry(e, "ButtonList", "Elenco di prova").node(), o.listScene);
  // The player's own question files.
  loadsScene(addExtraEntry(e, "ButtonTueDomande", "Le tue domande").node(), scenes::kOwnQuestionsName);
  if (Node* quick = canvas.child("ButtonClassificaVeloce")) {
    quick->setParent(extras.find("Finestra/Voci"));
    quick->get<UIRect>()->sizeDelta.y = extraEntryHeight(k);
  }

  // The credits card that "Crediti" shows and hides, over the menu, with its own "Chiudi".
  Node& layer = overlay(e, kCreditsCanvas, 20);
  Node& panelNode =
      dialog(e, layer, "Finestra", {1100, 300 + textHeight(style::kTextCaption, k, 3) + 2 * extraEntryHeight(k)});
  label(e, &panelNode, "Titolo",
        {{0.5f, 1}, {0, -style::kGapLarge}, {1000, textHeight(style::kTextTitle * 0.75f, k)}, {0.5f, 1}}, "Cento Cubi",
        style::kTextTitle * 0.75f, kInk)
      .bold = true;
  label(e, &panelNode, "Testo",
        {{0.5f, 1},
         {0, -style::kGapLarge - textHeight(style::kTextTitle * 0.75f, k) - style::kGap},
         {1000, textHeight(style::kTextCaption, k, 3)},
         {0.5f, 1}},
        "Un viaggio di cento domande.\nMusica, quiz e mondo\nfatti con il nostro motore.", style::kTextCaption, kInk);
  Button& closeCredits =
      button(e, &panelNode, "ButtonChiudi", {{0.5f, 0}, {0, style::kGapLarge}, {500, extraEntryHeight(k)}, {0.5f, 0}},
             "Chiudi", kGold);
  closeCredits.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  portraitCanvas(layer);
  portrait(panelNode, {{0.5f, 0.5f}, {0, 0}, {1000, panelNode.get<UIRect>()->sizeDelta.y}});
  portrait(panelNode, "Titolo",
           {{0.5f, 1}, {0, -style::kGapLarge}, {900, textHeight(style::kTextTitle * 0.75f, k)}, {0.5f, 1}});
  portrait(panelNode, "Testo",
           {{0.5f, 1},
            {0, -style::kGapLarge - textHeight(style::kTextTitle * 0.75f, k) - style::kGap},
            {900, textHeight(style::kTextCaption, k, 3)},
            {0.5f, 1}});
  layer.setActive(false);

  Node& menuObject = e.createNode("MenuTessarol");
  auto& tessarol = menuObject.add<MenuTessarol>();
  tessarol.Tela1 = layer;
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
  closeCredits.bindings.push_back(call(menuObject, "Pulsante2"));  // the same switch, which is showing: hides
  // On a phone the store page opens; elsewhere a card says what the button is for.
  if (quiz::isHandheld(e))
    store.get<Button>()->bindings.push_back(call(menuObject, "ApriGooglePlay"));
  else
    rateOnDesktop(e, store);
  // "Esci" asks first; so does Escape on the menu when no panel is open over it.
  confirmation(e, quit, kExitCanvas, kExitQuestion, "Il viaggio resta dove l'hai lasciato.", "Esci")
      .get<Button>()
      ->bindings.push_back(call(menuObject, "ChiudiApp"));
  confirmNewJourney(e, fresh);
}

Button& addExtraEntry(Engine& e, const char* name, const char* caption) {
  Node* entries = nullptr;  // the panel is hidden, which find() passes over
  for (auto& root : e.roots())
    if (root->name() == kExtraCanvas && !root->destroyed()) entries = root->find("Finestra/Voci");
  if (!entries) throw std::logic_error("addExtraEntry: the menu's Extra panel is not built");
  const float k = textScale(e);
  Button& b = button(e, entries, name, {{0.5f, 1}, {0, 0}, {extraWidth(k) - 2 * style::kGapLarge, extraEntryHeight(k)}},
                     caption, style::kSurface);
  if (Node* t = b.node().child("Text")) t->get<Text>()->fontSize = kSecondSize;
  return b;
}

void goBack(Engine& e) {
  const int menu = e.scenes().indexOf(kMenuScene);
  if (menu >= 0 && e.scenes().activeIndex() != menu) {
    e.scenes().load(menu);
    return;
  }
  for (auto& root : e.roots())
    if (root->name() == kExitCanvas && !root->destroyed()) {
      openQuestion(root.get());
      return;
    }
  e.quit();  // no menu to go back to, and no question to ask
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

  // The card stacks its lines, each as tall as the player's text size needs.
  const float k = textScale(e);
  Node& panelCard = dialog(e, canvas, "Pannello", {1200, 640});
  stack(panelCard, style::kGap, style::kGapLarge * 1.5f);
  label(e, &panelCard, "Titolo", {{0.5f, 1}, {0, 0}, {1100, 120}}, "Viaggio completato!", style::kTextTitle, kInk)
      .bold = true;
  label(e, &panelCard, "Testo", {{0.5f, 1}, {0, 0}, {1100, 70}}, "Hai conquistato tutti i cento cubi.",
        style::kTextBody, style::kInkSoft);
  // The journey's total, read before the new journey sets it back to 0.
  const float labelW = textWidth("Punti totali:", style::kTextBody, false, k) + 8;
  const float pointsW = textWidth("000000", style::kTextBody, true, k) + 8;
  const float chipH = std::max(100.0f, textHeight(style::kTextBody, k) + 20);
  Node& total = uiNode(e, "Totale", &panelCard, {{0.5f, 1}, {0, 0}, {30 + labelW + 16 + pointsW + 30, chipH}});
  card(total, style::kSurface, 50, false);
  label(e, &total, "Etichetta", {{0, 0.5f}, {30, 0}, {labelW, chipH - 10}, {0, 0.5f}},
        "Punti totali:", style::kTextBody, kPaper, TextAlign::MiddleRight);
  Text& points = label(e, &total, "Punti", {{0, 0.5f}, {30 + labelW + 16, 0}, {pointsW, chipH - 10}, {0, 0.5f}}, "0",
                       style::kTextBody, kGold, TextAlign::MiddleLeft);
  points.bold = true;
  points.node().add<Punteggi>().Punteggio = &points;

  // The new journey starts when the player asks for it: FineGioco acts as its object comes on.
  Node& fresh = e.createNode("FineGioco");
  fresh.add<FineGioco>();
  fresh.setActive(false);
  Button& again = button(e, &panelCard, "ButtonNuovoViaggio", {{0.5f, 1}, {0, 0}, {560, 110}}, "Nuovo viaggio", kGold);
  again.node().add<KeyShortcut>().keys = {"return", "pad a"};
  portraitCanvas(canvas);
  portrait(panelCard, {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
  portrait(panelCard, "Titolo", {{0.5f, 1}, {0, 0}, {900, 120}});
  portrait(panelCard, "Testo", {{0.5f, 1}, {0, 0}, {900, 70}});
  Ref<Node> freshRef(&fresh);
  // Pressed again after a write that failed (a full disk, space freed since): it tries again.
  again.addListener([freshRef] {
    if (!freshRef) return;
    if (freshRef->activeSelf())
      freshRef->get<FineGioco>()->NuovoViaggio();
    else
      freshRef->setActive(true);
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
