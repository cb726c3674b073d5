#include "scenes/quiz_scene.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_build.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "ads/carica_interstiziale.h"
#include "ads/interstiziale.h"
#include "content/continua_con_video.h"
#include "content/orv_category_selector.h"
#include "content/orv_dynamic_grid.h"
#include "content/orv_global_music.h"
#include "content/orv_pause.h"
#include "content/orv_toggle_sound.h"
#include "content/tocca_per_continuare.h"
#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui.h"
#include "quiz/category.h"
#include "quiz/ui_text.h"
#include "scenes/effect_sounds.h"
#include "scenes/portrait.h"
#include "scenes/question_picture.h"
#include "scenes/quiz_look.h"
#include "scenes/quiz_scene_parts.h"
#include "scenes/style.h"

namespace cc {

namespace {

using namespace build;

// ---- clips ----

// Channels of a colour, as curves from `from` to `to` over `length`.
void tint(AnimationClipData& c, const char* path, const char* component, const char* field, Color from, Color to,
          float length) {
  const std::string f = field;
  c.animate(path, component, f + ".r", {{0, from.r}, {length, to.r}});
  c.animate(path, component, f + ".g", {{0, from.g}, {length, to.g}});
  c.animate(path, component, f + ".b", {{0, from.b}, {length, to.b}});
  c.animate(path, component, f + ".a", {{0, from.a}, {length, to.a}});
}

// The parts of an answer card that move together (the slot itself stays put
// in its grid cell, so it takes taps while its card moves): the card, with its
// key chip and marks on it, and the answer's text beside them.
constexpr const char* kCardParts[] = {"Card", "Text"};

void moveCard(AnimationClipData& c, const char* axis, std::vector<Keyframe> keys) {
  for (const char* part : kCardParts) c.animate(part, "UIRect", std::string("anchoredPosition.") + axis, keys);
}

// The chip of a card: from its key on the card's edge colour (`mark` 0) to
// its ✓ (1) or ✗ (2) in `ink` on a white disc, a little larger.
constexpr float kMarkGrowth = 76.0f / 64.0f;
void chip(AnimationClipData& c, float mark, Color disc, Color ink, float length) {
  tint(c, "Card/Key", "Image", "color", style::kCardEdge, disc, length);
  tint(c, "Card/Key", "Text", "color", style::kInkSoft, ink, length);
  c.animate("Card/Key", "AnswerMark", "judged", {{0, mark}});
  const float grow = mark > 0 ? kMarkGrowth : 1;
  for (const char* axis : {"scale.x", "scale.y"}) c.animate("Card/Key", "Transform", axis, {{0, 1}, {length, grow}});
}

// A card shown fresh: it rises into place and fades in, plain, without marks.
AnimationClip answerShow(bool motion) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "AnswerShow";
  const float t = style::kAnswerIn;
  c->animate("", "CanvasGroup", "alpha", {{0, 0}, {t, 1}});
  moveCard(*c, "y", motion ? std::vector<Keyframe>{{0, -70}, {t * 0.7f, 6}, {t, 0}} : std::vector<Keyframe>{{0, 0}});
  moveCard(*c, "x", {{0, 0}});
  tint(*c, "Card", "Image", "color", style::kCard, style::kCard, t);
  tint(*c, "Text", "Text", "color", style::kInk, style::kInk, t);
  chip(*c, 0, style::kCardEdge, style::kInkSoft, t);
  c->animate("", "Transform", "scale.x", {{0, 1}});
  c->animate("", "Transform", "scale.y", {{0, 1}});
  return c;
}

AnimationClip answerHide() {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "AnswerHide";
  c->animate("", "CanvasGroup", "alpha", {{0, 1}, {0.25f, 0}});
  return c;
}

// Right: the card turns green, its ✓ comes, and it pops; a revealed right
// answer (after a miss) does the same without the pop.
AnimationClip answerRight(const char* name, bool pop) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = name;
  const float t = style::kJudge;
  tint(*c, "Card", "Image", "color", style::kCard, style::kRight, t);
  tint(*c, "Text", "Text", "color", style::kInk, style::kOnState, t);
  chip(*c, 1, Color::white(), style::kRight, t);
  if (pop)
    for (const char* axis : {"scale.x", "scale.y"})
      c->animate("", "Transform", axis, {{0, 1}, {t * 0.5f, 1.06f}, {t, 1}});
  return c;
}

// Wrong: the card turns vermillion with its ✗ and shakes.
AnimationClip answerWrong(bool motion) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "AnswerWrong";
  const float t = style::kJudge, s = style::kShake;
  tint(*c, "Card", "Image", "color", style::kCard, style::kWrong, t);
  tint(*c, "Text", "Text", "color", style::kInk, style::kOnState, t);
  chip(*c, 2, Color::white(), style::kWrong, t);
  if (motion) moveCard(*c, "x", {{0, 0}, {s * 0.15f, -22}, {s * 0.35f, 18}, {s * 0.55f, -12}, {s * 0.75f, 7}, {s, 0}});
  return c;
}

// A pulse of the bonus display; it looks the same played backwards (a question
// shown) or forwards (a bonus won).
AnimationClip bonusPulse() {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "BonusPulse";
  for (const char* axis : {"scale.x", "scale.y"}) c->animate("", "Transform", axis, {{0, 1}, {0.15f, 1.2f}, {0.3f, 1}});
  return c;
}

AnimationClip scorePop() {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "ScorePop";
  const float t = style::kScorePop;
  for (const char* axis : {"scale.x", "scale.y"}) c->animate("", "Transform", axis, {{0, 1}, {t * 0.4f, 1.3f}, {t, 1}});
  return c;
}

// A heart lost swells and fades; a heart back (an extra life) comes full.
AnimationClip heartBreak(bool motion) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "HeartBreak";
  const float grow = motion ? 1.7f : 1;
  for (const char* axis : {"scale.x", "scale.y"}) c->animate("", "Transform", axis, {{0, 1}, {0.35f, grow}});
  c->animate("", "Text", "color.a", {{0, 1}, {0.1f, 1}, {0.35f, 0}});
  return c;
}

AnimationClip heartFull() {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "HeartFull";
  for (const char* axis : {"scale.x", "scale.y"}) c->animate("", "Transform", axis, {{0, 1}});
  c->animate("", "Text", "color.a", {{0, 1}});
  return c;
}

// The end screens' buttons (placed by layOutEndScreen).
void endScreenButtons(Engine& e, Node& screen, Node& controller, bool withContinue) {
  button(e, &screen, "ButtonRestart", {}, "Ricomincia", style::kSurfaceHigh)
      .bindings.push_back(call(controller, "Restart"));
  Button& menu = button(e, &screen, "ButtonMenu", {}, "Menu", style::kSurfaceHigh);
  menu.bindings.push_back(call(controller, "MainMenu"));
  menu.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  if (withContinue) {
    // The continue is earned with a video, once per run.
    Button& more = button(e, &screen, "ButtonContinue", {}, "Continua", kGold);
    auto& video = more.node().add<ContinuaConVideo>();
    video.controller = Ref<Node>(&controller);
    Node& message = label(e, &screen, "ContinueMessage", {}, "", style::kTextCaption, style::kOnDarkSoft).node();
    message.setActive(false);
    video.message = Ref<Node>(&message);
    more.bindings.push_back(call(more.node(), "Continua"));
  }
}

// One look for both end cards: a violet card edged in its accent (amber for a
// victory, coral for a game over), the heading in the accent, then the score,
// the record and the right answers, the players' rows of a victory, and the
// buttons; each line as tall as its longest text needs at the player's text
// size, the card as tall as its lines.
struct EndLine {
  const char* path;
  float size;
  bool bold;
  const char* longest;  // the longest text it shows, for its height
};

Node& endCard(Engine& e, Node& screen, Color accent) {
  Image& face = *dialog(e, screen, "Panel", {1400, 800}).get<Image>();
  face.color = style::kSurface;
  face.outlineWidth = style::kFocusOutline;
  face.outlineColor = accent;
  return face.node();
}

// Places the card's lines from its top, then the players' rows (`rowsHeight`,
// a victory's) and the buttons: side by side in a wide window, one above the
// other in a portrait one. `put` gives a node (by path) its place.
template <class Put>
void layOutEndScreen(Node& screen, const std::vector<EndLine>& lines, float rowsHeight, float width, bool tall, float k,
                     Put put) {
  const float gap = style::kGap, pad = style::kGapLarge;
  const float inner = width - 2 * pad;
  std::vector<float> heights;
  float total = pad;
  for (const EndLine& l : lines) {
    heights.push_back(textHeight(l.longest, l.size, l.bold, k, inner));
    total += heights.back() + gap;
  }
  const char* buttons[] = {"ButtonContinue", "ButtonRestart", "ButtonMenu"};
  std::vector<const char*> present;
  for (const char* b : buttons)
    if (screen.child(b)) present.push_back(b);
  const float buttonH = std::max(110.0f, textHeight(style::kTextButton, k) + 24);
  const float buttonW = std::max(320.0f, textWidth("Ricomincia", style::kTextButton, true, k) + 48);
  const bool side = !tall && float(present.size()) * (buttonW + gap) - gap <= inner;
  const float buttonsH = side ? buttonH : float(present.size()) * (buttonH + gap) - gap;
  total += rowsHeight + (rowsHeight > 0 ? gap : 0) + buttonsH + pad;
  put("Panel", Place{{0.5f, 0.5f}, {0, 0}, {width, total}});
  float y = total / 2 - pad;
  for (size_t i = 0; i < lines.size(); ++i) {
    put(lines[i].path, Place{{0.5f, 0.5f}, {0, y - heights[i] / 2}, {inner, heights[i]}});
    y -= heights[i] + gap;
  }
  if (rowsHeight > 0) {
    put("ScoreTexts/Players", Place{{0.5f, 0.5f}, {0, y}, {std::min(inner, 1000.0f), rowsHeight}, {0.5f, 1}});
    y -= rowsHeight + gap;
  }
  for (size_t i = 0; i < present.size(); ++i) {
    const float x = side ? (float(i) - float(present.size() - 1) / 2) * (buttonW + gap) : 0;
    const float at = side ? y - buttonH / 2 : y - buttonH / 2 - float(i) * (buttonH + gap);
    put(present[i], Place{{0.5f, 0.5f}, {x, at}, {side ? buttonW : inner, buttonH}});
  }
}

// The end screen laid out in both shapes of the window.
void placeEndScreen(Node& screen, const std::vector<EndLine>& lines, float rowsHeight, float k) {
  const float wide = std::min(
      1800.0f, std::max(1400.0f, 3 * (textWidth("Ricomincia", style::kTextButton, true, k) + 48 + style::kGap) +
                                     2 * style::kGapLarge));
  layOutEndScreen(screen, lines, rowsHeight, wide, false, k, [&](const char* path, const Place& p) {
    if (Node* n = screen.find(path)) {
      UIRect* r = n->get<UIRect>();
      r->anchorMin = r->anchorMax = p.anchor;
      r->pivot = p.pivot;
      r->anchoredPosition = p.position;
      r->sizeDelta = p.size;
    }
  });
  portraitCanvas(screen);
  layOutEndScreen(screen, lines, rowsHeight, 1000, true, k,
                  [&](const char* path, const Place& p) { portrait(screen, path, p); });
}

// The interstitial between the quiz and the menu: a preloader the controller
// asks 2 s into the quiz, and the end-of-quiz gate, switched on by the end
// screens' "Menu" buttons in place of going to the menu straight away.
void interstitialGate(Engine& e, const std::string& unit, std::initializer_list<Node*> endScreens) {
  e.createNode("PreLoadInterstiziale").add<CaricaInterstiziale>().AdsID = unit;
  Node& gate = e.createNode("Interstiziale");
  gate.add<Interstiziale>();
  gate.setActive(false);
  Ref<Node> gateRef(&gate);
  for (Node* screen : endScreens)
    if (Node* menu = screen->child("ButtonMenu"))
      if (auto* b = menu->get<Button>()) {
        b->bindings.clear();
        b->addListener([gateRef] {
          if (gateRef) gateRef->setActive(true);
        });
      }
}

// A category won before the victory screen is armed ends the run without a
// screen: its results card comes (the category, its right answers, its
// points), and its "Avanti" brings the start screen and its wheel back.
class ReturnToStartScreen : public Component {
 public:
  Ref<OrvGameController> controller;
  Ref<Node> results;                  // the results card; none: the wheel comes back by itself
  Ref<OrvCategorySelector> selector;  // names the category just played
  float wait = 1.5f;                  // seconds of game time after the end of the run
  void onFrame() override {
    OrvGameController* c = controller.get();
    if (!c || !c->startCanvas) return;
    if (c->startCanvas->activeSelf()) {  // before a category: what it adds is counted from here
      shownBefore_ = c->questionsShown;
      rightBefore_ = c->correctAnswers;
      scoreBefore_ = c->currentPlayerValid() ? c->players[size_t(c->currentPlayer)].scoreCount : 0;
    }
    const bool shown =
        c->startCanvas->activeSelf() || onScreen(c->gameOverCanvas) || onScreen(c->victoryCanvas) || onScreen(results);
    if (!c->isGameOver || shown) {
      ended_ = 0;
      return;
    }
    ended_ += float(engine().time().delta());
    if (ended_ < wait) return;
    if (Node* card = results.get()) {
      showResults(*c, *card);
      return;
    }
    c->startCanvas->setActive(true);
  }
  static void describe(Describe<ReturnToStartScreen>& d) {
    d.name("ReturnToStartScreen")
        .field("controller", &ReturnToStartScreen::controller)
        .field("results", &ReturnToStartScreen::results)
        .field("selector", &ReturnToStartScreen::selector)
        .field("wait", &ReturnToStartScreen::wait);
  }

 private:
  static bool onScreen(const Ref<Node>& n) { return n && n->activeInHierarchy(); }
  void showResults(const OrvGameController& c, Node& card) {
    const float score = c.currentPlayerValid() ? c.players[size_t(c.currentPlayer)].scoreCount : 0;
    auto put = [&card](const char* path, const std::string& text) {
      if (Node* n = card.find(path))
        if (auto* t = n->get<Text>()) t->text = text;
    };
    std::string name;
    if (const OrvCategorySelector* s = selector.get()) {
      const int i = s->currentCategory - 1;  // the selector moves on as it starts a category
      if (i >= 0 && size_t(i) < s->categories.size() && s->categories[size_t(i)])
        name = s->categories[size_t(i)]->categoryName;
    }
    put("Categoria", name);
    put("TextAnswers", "Risposte giuste: " + std::to_string(c.correctAnswers - rightBefore_) + " su " +
                           std::to_string(c.questionsShown - shownBefore_));
    put("TextScore",
        "Punti: +" + quiz::numberText(score - scoreBefore_) + " (" + quiz::numberText(score) + " in tutto)");
    card.setActive(true);
    if (EventSystem* es = EventSystem::current(engine()))
      if (Node* next = card.find("ButtonAvanti")) es->setSelected(next);
  }
  float ended_ = 0;
  int shownBefore_ = 0, rightBefore_ = 0;
  float scoreBefore_ = 0;
};

// The card after a category of the free quiz: what it brought, and the way back to the wheel.
Node& resultsCard(Engine& e, Node& start) {
  Node& card = overlay(e, kResultsCanvas, 10);
  dialog(e, card, "Panel", {1160, 760});
  label(e, &card, "Title", {{0.5f, 0.5f}, {0, 275}, {1060, 110}}, "Categoria completata!", style::kTextTitle * 0.75f,
        kInk)
      .bold = true;
  label(e, &card, "Categoria", {{0.5f, 0.5f}, {0, 160}, {1000, 80}}, "", style::kTextQuestion, style::kInkSoft);
  label(e, &card, "TextAnswers", {{0.5f, 0.5f}, {0, 60}, {1000, 70}}, "", style::kTextBody, kInk);
  label(e, &card, "TextScore", {{0.5f, 0.5f}, {0, -30}, {1000, 70}}, "", style::kTextBody, kInk).bold = true;
  label(e, &card, "Nota", {{0.5f, 0.5f}, {0, -120}, {1000, 60}}, "I punti del quiz libero non vanno nel viaggio.",
        style::kTextCaption, style::kInkSoft);
  Button& next = button(e, &card, "ButtonAvanti", {{0.5f, 0.5f}, {0, -255}, {420, 110}}, "Avanti", kGold);
  next.node().add<KeyShortcut>().keys = {"return", "pad a", "escape", "pad b"};
  Ref<Node> cardRef(&card), startRef(&start);
  next.addListener([cardRef, startRef] {
    if (cardRef) cardRef->setActive(false);
    if (startRef) startRef->setActive(true);
  });
  card.setActive(false);
  return card;
}

// A new text in a scrolled card starts at its top.
class ScrollsBackUp : public Component {
 public:
  Ref<ScrollView> scroll;
  void onLateFrame() override {
    ScrollView* s = scroll.get();
    const Text* t = s && s->content ? s->content->get<Text>() : nullptr;
    if (!t || t->text == shown_) return;
    shown_ = t->text;
    s->stopMovement();
    s->setVerticalNormalizedPosition(1);
  }
  static void describe(Describe<ScrollsBackUp>& d) { d.name("ScrollsBackUp").field("scroll", &ScrollsBackUp::scroll); }

 private:
  std::string shown_;
};

glm::quat turned(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
glm::vec2 turned(glm::vec2 v, float degrees) { return glm::vec2(turned(degrees) * glm::vec3(v, 0)); }

// The category wheel on the start screen: one slice template under
// "CategoryWheel/WheelHolder/Wheel", a pointer over the slice being played,
// the Category objects and the selector that builds the slices.
OrvCategorySelector& categoryWheel(Engine& e, Node& start, const QuizSceneOptions& o, OrvGameController& c) {
  const float half = float(360 / int(o.categories.size())) / 2;
  Node& wheel = uiNode(e, "CategoryWheel", &start, {{0.5f, 0.5f}, {0, 130}, {620, 620}});
  Node& rim = uiNode(e, "Rim", &wheel, {{0.5f, 0.5f}, {0, 0}, {660, 660}});
  round(rim, style::kSurface).shadowBlur = style::kShadowBlur;
  rim.get<Image>()->shadowColor = style::kShadow;
  Node& holder = uiNode(e, "WheelHolder", &wheel, kStretch);
  Node& turning = uiNode(e, "Wheel", &holder, kStretch);
  Node& slice = uiNode(e, "Category", &turning, kStretch);
  auto& fill = panel(uiNode(e, "Slice", &slice, kStretch), Color::white(), false);
  fill.picture = disc();  // round slices: the radial fill cuts them from a disc
  fill.filled = true;
  fill.fillMethod = Image::FillMethod::Radial360;
  fill.fillOrigin = 2;  // from the top, clockwise: slice i covers its share after the turn
  // The names at the player's text size, as large as their slice holds.
  Text& name = label(e, &slice, "Text", {{0.5f, 0.5f}, turned({0, 190}, -half), {320, 70}}, "",
                     std::min(48.0f, 320 / (0.6f * 10 * textScale(e))), kInk);
  name.bold = true;
  Node& hub = uiNode(e, "Hub", &wheel, {{0.5f, 0.5f}, {0, 0}, {120, 120}});
  round(hub, style::kCard).outlineWidth = 6;
  hub.get<Image>()->outlineColor = style::kAmber;
  Node& pointer = uiNode(e, "Pointer", &wheel, {{0.5f, 0.5f}, turned({0, 330}, -half), {44, 76}});
  pointer.transform.rotation = turned(-half);
  Image& tip = card(pointer, kGold, 22, false);
  tip.outlineWidth = 4;
  tip.outlineColor = style::kInk;

  Node& holderOfCategories = e.createNode("Categories");
  auto& selector = start.add<OrvCategorySelector>();
  for (const QuizCategory& qc : o.categories) {
    auto& category = e.createNode(qc.name, &holderOfCategories).add<Category>();
    category.categoryName = qc.name;
    category.categoryColor = qc.color;
    if (qc.questions) category.questions = qc.questions;
    selector.categories.emplace_back(&category);
  }
  selector.randomize = o.randomizeCategories;
  selector.categoriesToVictory = o.categoriesToVictory;
  // The victory screen waits in the selector until enough categories were played.
  selector.victoryCanvas = c.victoryCanvas;
  selector.soundVictory = c.soundVictory;
  if (c.victoryCanvas) c.victoryCanvas->setActive(false);  // the controller hides only the screens it holds
  c.victoryCanvas = nullptr;
  auto& look = wheel.add<WheelLook>();
  look.selector = &selector;
  look.holder = &holder;
  look.wheel = &turning;
  return selector;
}

// The pause button and its panel, drawn over everything: an opaque screen, so
// a pause is no time to think over the question.
void pauseMenu(Engine& e, Node& canvas, Node& controller) {
  Node& panelNode = overlay(e, kPauseCanvas, 30);
  panelNode.get<Image>()->color = style::kSkyBottom;
  auto& pause = panelNode.add<OrvPause>();
  pause.pauseOnStart = false;  // the button pauses, every time it is pressed
  // "Ricomincia" and "Menu" side by side, each as wide as the longer caption at the player's text size.
  const float pairW = std::max(390.0f, textWidth("Ricomincia", style::kTextButton, true, textScale(e)) + 48);
  dialog(e, panelNode, "Panel", {std::max(960.0f, 2 * pairW + style::kGap + 2 * style::kGapLarge), 780});
  label(e, &panelNode, "Title", {{0.5f, 0.5f}, {0, 275}, {800, 120}}, "Pausa", style::kTextTitle, kInk).bold = true;
  Ref<Node> panelRef(&panelNode);
  Ref<OrvPause> pauseRef(&pause);
  Button& resume = button(e, &panelNode, "ButtonResume", {{0.5f, 0.5f}, {0, 135}, {600, 110}}, "Riprendi", kGold);
  resume.node().add<KeyShortcut>().keys = {"escape", "pad b", "pad start"};
  resume.addListener([panelRef, pauseRef] {
    if (pauseRef) pauseRef->Resume();
    if (panelRef) panelRef->setActive(false);
  });
  Button& sound = button(e, &panelNode, "ButtonSound", {{0.5f, 0.5f}, {0, 10}, {600, 110}}, "Suoni", style::kSurface);
  auto& toggle = sound.node().add<OrvToggleSound>();
  toggle.soundObjectTag = "Sound";
  toggle.captionOn = "Suoni: sì";
  toggle.captionOff = "Suoni: no";
  sound.bindings.push_back(call(sound.node(), "ToggleSound"));
  settingsButton(e, panelNode, settingsScreen(e), "ButtonSettings", 0, -115, 600);
  button(e, &panelNode, "ButtonRestart", {{0.5f, 0.5f}, {-(pairW + style::kGap) / 2, -265}, {pairW, 110}}, "Ricomincia",
         style::kSurface)
      .bindings.push_back(call(controller, "Restart"));
  // Leaving throws the run away: the menu button asks first, on a panel of its own over the pause.
  Node& confirm = overlay(e, kConfirmExitCanvas, 31);
  confirm.get<Image>()->color = style::kSkyBottom;
  Node& confirmPanel = dialog(e, confirm, "Panel", {1100, 400});
  stack(confirmPanel, style::kGapLarge, style::kGapLarge * 1.5f);
  label(e, &confirmPanel, "Text", {{0.5f, 1}, {0, 0}, {1000, 90}}, "Vuoi uscire dalla partita?", style::kTextQuestion,
        kInk)
      .bold = true;
  Ref<Node> confirmRef(&confirm);
  const float h = std::max(110.0f, textHeight(style::kTextButton, textScale(e)) + 24);
  Node& choices = row(e, confirmPanel, "Pulsanti", h, style::kGapLarge);
  Button& stay = button(e, &choices, "ButtonNo", {{0, 1}, {0, 0}, {420, h}}, "No, resto", kGold);
  stay.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  button(e, &choices, "ButtonYes", {{0, 1}, {0, 0}, {420, h}}, "Sì, esci", style::kSurface)
      .bindings.push_back(call(controller, "MainMenu"));
  confirm.setActive(false);
  Ref<Node> stayRef(&stay.node());
  Button& menu = button(e, &panelNode, "ButtonMenu", {{0.5f, 0.5f}, {(pairW + style::kGap) / 2, -265}, {pairW, 110}},
                        "Menu", style::kSurface);
  Ref<Node> menuRef(&menu.node());
  menu.addListener([confirmRef, stayRef] {
    if (!confirmRef) return;
    confirmRef->setActive(true);
    if (EventSystem* es = EventSystem::current(confirmRef->engine()); es && stayRef) es->setSelected(stayRef.get());
  });
  stay.addListener([confirmRef, menuRef] {
    if (!confirmRef) return;
    confirmRef->setActive(false);
    if (EventSystem* es = EventSystem::current(confirmRef->engine()); es && menuRef) es->setSelected(menuRef.get());
  });
  panelNode.setActive(false);

  Ref<Node> resumeRef(panelNode.find("ButtonResume"));
  Button& pauseButton = button(e, &canvas, "ButtonPause",
                               {{1, 1}, {-style::kMargin - 60, -style::kMargin - 60}, {120, 120}}, "", style::kSurface);
  pauseButton.node().get<Image>()->cornerRadius = 60;
  for (float x : {-16.0f, 16.0f})
    round(uiNode(e, "Bar", &pauseButton.node(), {{0.5f, 0.5f}, {x, 0}, {18, 52}}), kPaper);
  pauseButton.node().add<KeyShortcut>().keys = {"escape", "pad b", "pad start"};
  pauseButton.addListener([panelRef, pauseRef, resumeRef] {
    if (panelRef) panelRef->setActive(true);
    if (pauseRef) pauseRef->Pause();
    // The keyboard starts on "Riprendi", so Enter goes straight back to the question.
    if (EventSystem* es = panelRef ? EventSystem::current(panelRef->engine()) : nullptr; es && resumeRef)
      es->setSelected(resumeRef.get());
  });
}

// A root object by name, shown or hidden.
Node* rootNamed(Engine& e, std::string_view name) {
  for (auto& n : e.roots())
    if (n->name() == name) return n.get();
  return nullptr;
}

// The quiz's screens in a portrait window: the question over four answers
// stacked one above the other, a large wheel, the panels as wide as the screen.
void portraitLayout(Engine& e, Node& quiz) {
  portraitCanvas(quiz);
  // "Domanda 3 di 12" on a line of its own over the question: the top bar's middle is the bonus
  // and the players' strip, which in a game of several players spans the width.
  // The question fills what the top bar and the answers leave: more of it on a taller phone.
  const float k = textScale(e);
  const float cellH = std::max(170.0f, textHeight(style::kTextAnswer, k) + 60);
  const float answersH = 4 * cellH + 3 * 28;
  const float questionTop = std::max(480.0f, quiz.child("QuestionPanel")
                                                 ? -quiz.child("QuestionPanel")->get<UIRect>()->anchoredPosition.y + 80
                                                 : 480.0f);
  const float strip = std::max(80.0f, textHeight(style::kTextButton, k) + 16) + 24;
  if (Node* panelNode = quiz.child("QuestionPanel")) portraitColumn(*panelNode, 1000, 130 + answersH + 40, questionTop);
  portrait(quiz, "QuestionPanel/Text",
           {{0.5f, 1}, {0, 0}, {900, 1920 - questionTop - (130 + answersH + 40) - strip}, {0.5f, 1}});
  portrait(quiz, "Progress", {{1, 1}, {-style::kMargin, -(questionTop - 40)}, {640, 60}, {1, 0.5f}});
  if (Node* answers = quiz.child("Answers")) {
    portrait(*answers, {{0.5f, 0}, {0, 130}, {1000, answersH}, {0.5f, 0}});
    if (auto* fit = answers->get<OrvDynamicGrid>()) fit->verticalCellSize = {1000, cellH};
  }

  if (Node* start = rootNamed(e, "StartCanvas")) {
    portraitCanvas(*start);
    portrait(*start, "CategoryWheel", {{0.5f, 0.5f}, {0, 120}, {620, 620}}, 1.5f);
    portrait(*start, "NumberOfPlayers", {{0.5f, 0.5f}, {0, -480}, {800, 28}});
    portrait(*start, "ButtonStart", {{0.5f, 0.5f}, {0, -680}, {640, 150}});
  }
  if (Node* pause = rootNamed(e, kPauseCanvas)) {  // the panel as wide as the screen, its buttons larger
    portraitCanvas(*pause);
    portrait(*pause, "Panel", {{0.5f, 0.5f}, {0, 0}, {1000, 1040}});
    portrait(*pause, "Title", {{0.5f, 0.5f}, {0, 380}, {900, 120}});
    portrait(*pause, "ButtonResume", {{0.5f, 0.5f}, {0, 220}, {800, 130}});
    portrait(*pause, "ButtonSound", {{0.5f, 0.5f}, {0, 60}, {800, 130}});
    portrait(*pause, "ButtonSettings", {{0.5f, 0.5f}, {0, -100}, {800, 130}});
    // Side by side when both fit the panel, else one above the other.
    const float pairW = std::max(390.0f, textWidth("Ricomincia", style::kTextButton, true, textScale(e)) + 48);
    const bool side = 2 * pairW + style::kGap <= 900;
    portrait(*pause, "ButtonRestart",
             {{0.5f, 0.5f}, {side ? -(pairW + style::kGap) / 2 : 0, -330}, {side ? pairW : 800, 130}});
    portrait(
        *pause, "ButtonMenu",
        {{0.5f, 0.5f}, {side ? (pairW + style::kGap) / 2 : 0, side ? -330.0f : -480.0f}, {side ? pairW : 800, 130}});
    if (!side) portrait(*pause, "Panel", {{0.5f, 0.5f}, {0, -75}, {1000, 1190}});
  }
  if (Node* confirm = rootNamed(e, kConfirmExitCanvas)) {
    portraitCanvas(*confirm);
    portrait(*confirm, "Panel", {{0.5f, 0.5f}, {0, 0}, {1000, 400}});
    portrait(*confirm, "Panel/Text", {{0.5f, 1}, {0, 0}, {900, 90}});
  }
  if (Node* larger = rootNamed(e, "LargerImageCanvas")) {
    portraitCanvas(*larger);
    portrait(*larger, "Image", {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
    portrait(*larger, "Video", {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
  }
  if (Node* error = rootNamed(e, "XmlLoadErrorCanvas")) {
    portraitCanvas(*error);
    portrait(*error, "Panel", {{0.5f, 0.5f}, {0, 0}, {1000, 700}});
    portrait(*error, "Text", {{0.5f, 0.5f}, {0, 0}, {900, 600}});
  }
}

}  // namespace

std::string answerSlotPath(int index) {
  return std::string(kQuizCanvas) + "/Answers/Answer" + std::to_string(index + 1);
}

namespace quiz_parts {

QuizLayout quizLayout(Engine& e) {
  QuizLayout l;
  l.top = style::kMargin;
  l.k = textScale(e);
  l.bonusH = std::max(96.0f, textHeight(style::kTextButton, l.k) + 16);
  l.bonusCaptionW = textWidth("Bonus", style::kTextCaption, false, l.k) + 24;
  l.bonusValueW = textWidth("000", style::kTextButton, true, l.k) + 8;
  l.bonusW = std::max(340.0f, 36 + l.bonusCaptionW + 16 + l.bonusValueW + 36);
  l.stripY = l.top + l.bonusH + 8;
  l.nameH = textHeight(style::kTextCaption, l.k);
  l.scoreH = textHeight(style::kTextTitle * 0.66f, l.k);
  l.heartsH = textHeight(style::kTextCaption, l.k);
  // Larger texts put the hearts beside the score, so the question keeps its room.
  l.heartsBeside = l.k > 1;
  l.slotH = l.nameH + (l.heartsBeside ? std::max(l.scoreH, l.heartsH) : l.scoreH + l.heartsH);
  l.heartsW = 3 * 56 * std::max(1.0f, l.k);
  l.nameW = std::max(196.0f, textWidth("Giocatore 6", style::kTextCaption, false, l.k) + 8);
  l.questionTop = l.stripY + l.slotH + 12;
  l.cellH = std::max(150.0f, textHeight(style::kTextAnswer, l.k) + 50);
  l.answersBottom = l.k > 1 ? 40.0f : 100.0f;  // larger texts take the progress tabs' room
  l.answersH = 2 * l.cellH + 28;
  l.questionH = 1080 - l.answersBottom - l.answersH - 24 - l.questionTop;
  l.nextW = textWidth("Avanti ▸", style::kTextButton, true, l.k) + 48;
  l.nextH = std::max(80.0f, textHeight(style::kTextButton, l.k) + 16);
  l.footH = l.nextH + 24;  // under the question: "Avanti", the time-up line
  return l;
}

// Behind everything on the quiz: a tap on empty space closes a follow-up.
void addTapCatcher(QuizParts& q) {
  Engine& e = q.e;
  Node& controllerNode = q.controllerNode;
  Node& canvas = q.canvas;
  Node& catcher = uiNode(e, "TapToContinue", &canvas, kStretch);
  panel(catcher, Color::clear());
  auto& taps = controllerNode.add<ToccaPerContinuare>();  // on an object that stays active
  taps.controller = Ref<Node>(&controllerNode);
  taps.catcher = Ref<Node>(&catcher);
}

// The bonus, top centre; the players strip slides under it.
void addBonusDisplay(QuizParts& q) {
  Engine& e = q.e;
  OrvGameController& c = q.controller;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  Node& bonus = uiNode(e, "BonusObject", &canvas, {{0.5f, 1}, {0, -L.top - L.bonusH / 2}, {L.bonusW, L.bonusH}});
  Image& pill = card(bonus, kGold, 48, false);
  pill.gradient = true;
  pill.gradientBottom = style::kAmberDeep;
  label(e, &bonus, "Caption", {{0, 0.5f}, {36, 0}, {L.bonusCaptionW, L.bonusH - 8}, {0, 0.5f}}, "Bonus",
        style::kTextCaption, kInk, TextAlign::MiddleLeft);
  label(e, &bonus, "Text", {{1, 0.5f}, {-36, 0}, {L.bonusValueW, L.bonusH - 8}, {1, 0.5f}}, "", style::kTextButton,
        kInk, TextAlign::MiddleRight)
      .bold = true;
  bonus.add<Animation>().addClip(bonusPulse());
  c.bonusObject = &bonus;
}

// A slot per player under the bonus: the name, the score, the hearts.
void addPlayersStrip(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  QuizLook& look = q.look;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  const bool motion = q.motion;
  Node& strip = uiNode(e, "PlayersObject", &canvas,
                       {{0.5f, 1}, {-100, -L.stripY}, {200.0f * float(o.playerSlots), L.slotH}, {0, 1}});
  for (int i = 0; i < o.playerSlots; ++i) {
    std::string name = "Giocatore " + std::to_string(i + 1);
    Node& slot = uiNode(e, ("Player" + std::to_string(i + 1)).c_str(), &strip,
                        {{0, 1}, {200.0f * float(i) + 100, -L.slotH / 2}, {200, L.slotH}});
    Player p;
    p.name = name;
    p.color = kPlayerColors[i % 6];
    // From the top: the name, the score, the hearts.
    p.nameText =
        &label(e, &slot, "Name", {{0.5f, 1}, {0, 0}, {L.nameW, L.nameH}, {0.5f, 1}}, name, style::kTextCaption, p.color)
             .node();
    Text& score = label(
        e, &slot, "Score",
        {{0.5f, 1}, {L.heartsBeside ? -(196 + 24 + L.heartsW) / 2 + 98 : 0.0f, -L.nameH}, {196, L.scoreH}, {0.5f, 1}},
        "0", style::kTextTitle * 0.66f, kPaper);
    score.bold = true;
    score.node().add<Animation>().addClip(scorePop());
    p.scoreText = &score.node();
    Node& bar = uiNode(e, "LivesBar", &slot,
                       {{0.5f, 0}, {0, L.heartsH / 2}, {96, 12}});  // sized by the controller; hearts show it
    if (o.livesLabels)
      label(e, &slot, "Lives", {{0.5f, 0}, {0, L.heartsH / 2}, {196, L.heartsH}}, "", style::kTextCaption, kPaper);
    if (o.livesLabels)
      label(e, &bar, "Text", {{0.5f, 0.5f}, {0, 0}, {196, L.heartsH}}, "", style::kTextCaption, kPaper);
    p.livesBar = &bar;
    Node& hearts = L.heartsBeside ? uiNode(e, "Hearts", &slot,
                                           {{0.5f, 1},
                                            {(196 + 24 + L.heartsW) / 2 - L.heartsW / 2, -L.nameH},
                                            {L.heartsW, L.heartsH},
                                            {0.5f, 1}})
                                  : uiNode(e, "Hearts", &slot, {{0.5f, 0}, {0, L.heartsH / 2}, {180, L.heartsH}});
    const int shown = std::max(1, int(std::ceil(c.lives)));
    for (int h = 0; h < shown; ++h) {
      Node& heart =
          uiNode(e, ("Heart" + std::to_string(h + 1)).c_str(), &hearts,
                 {{0.5f, 0.5f}, {(float(h) - float(shown - 1) / 2) * 56 * std::max(1.0f, L.k), 0}, {56, L.heartsH}});
      textOn(heart, "♥", style::kTextCaption, style::kCoral);
      auto& anim = heart.add<Animation>();
      anim.addClip(heartBreak(motion));
      anim.addClip(heartFull());
    }
    look.hearts.emplace_back(&hearts);
    c.players.push_back(std::move(p));
  }
  if (o.livesLabels)  // lives as numbers: the hearts give way
    for (auto& h : look.hearts) h->setActive(false);
}

// "Domanda 3 di 12" top right beside the pause button, and the question's card: a
// button of its own from the start, whose states do not tint it, with its picture, sound and "Avanti".
void addQuestionPanel(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  QuizLook& look = q.look;
  Node& controllerNode = q.controllerNode;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  // "Domanda 3 di 12", top right beside the pause button.
  // Between the bonus and the pause button: two lines at larger sizes rather than over the players' strip.
  const float progressW = std::min(700.0f, 960 - L.top - 150 - std::max(L.bonusW, L.nameW) / 2 - style::kGap);
  look.progressLabel = &label(e, &canvas, "Progress", {{1, 1}, {-L.top - 150, -L.top - 60}, {progressW, 80}, {1, 0.5f}},
                              "", style::kTextCaption, style::kOnDarkSoft, TextAlign::MiddleRight);

  // Question panel: a button of its own from the start, whose states do not tint it.
  Node& question =
      uiNode(e, "QuestionPanel", &canvas, {{0.5f, 1}, {0, -L.questionTop}, {1600, L.questionH}, {0.5f, 1}});
  card(question, kSlot, style::kRadiusLarge);
  auto& panelButton = question.add<Button>();
  panelButton.highlightedColor = panelButton.pressedColor = panelButton.selectedColor = panelButton.disabledColor =
      Color::white();
  if (o.withQuestionText) {
    // A text longer than the card scrolls in it (drag or wheel), clear of "Avanti" at its foot.
    Text& text = label(e, &question, "Text", {{0.5f, 1}, {0, 0}, {1240, L.questionH - L.footH}, {0.5f, 1}}, "",
                       style::kTextQuestion, kInk);
    text.bold = true;
    look.questionText = &text.node();
    auto& fit = *text.node().get<TextFit>();
    fit.padding = {0, L.footH};
    fit.shrinkTo = style::kTextCaption;  // a long question gets smaller before it has to scroll
    fit.widen = false;                   // its width is the picture column's business (QuestionPictureRoom)
    look.footRoom = L.footH;
    look.continueRoom = 40 + L.nextW + style::kGap;
    auto& scroll = question.add<ScrollView>();
    scroll.content = &text.node();
    scroll.horizontal = false;
    question.add<ScrollsBackUp>().scroll = &scroll;
  }
  Node& picture = uiNode(e, "Image", &question, {{0, 0.5f}, {170, 0}, {300, 260}});
  panel(picture, Color::white()).preserveAspect = true;
  uiNode(e, "Video", &question, {{0, 0.5f}, {170, 0}, {300, 260}});
  Button& playSound = button(e, &question, "ButtonPlaySound", {{1, 0.5f}, {-90, 45}, {110, 110}}, "▶", kGold);
  playSound.node().get<Image>()->cornerRadius = 60;
  playSound.bindings.push_back(call(controllerNode, "PlayQuestionSound"));
  Button& next = button(e, &question, "ButtonContinue",
                        {{1, 0}, {-40 - L.nextW / 2, 12 + L.nextH / 2}, {L.nextW, L.nextH}}, "Avanti ▸", kGold);
  next.node().child("Text")->get<TextFit>()->oneLine = true;
  next.bindings.push_back(call(controllerNode, "SkipQuestion"));
  next.node().setActive(false);
  look.continueButton = &next.node();
  // Under the question after a time-up, clear of the picture and of "Avanti".
  look.timeUpLabel = &label(e, &question, "TimeUp", {{0.5f, 0}, {40, 12 + L.nextH / 2}, {900, L.nextH}}, "",
                            style::kTextCaption, style::kWrong);
  look.timeUpLabel->bold = true;
  look.timeUpLabel->node().setActive(false);
  // The picture in a column at the card's left, the texts beside it.
  auto& pictureRoom = question.add<QuestionPictureRoom>();
  for (const char* name : {"Image", "Video"}) pictureRoom.pictures.emplace_back(question.child(name));
  for (const char* name : {"Text", "TimeUp"})
    if (Node* n = question.child(name)) pictureRoom.texts.emplace_back(n);
  c.questionObject = &question;
}

// The answer cards, two by two (one above the other in a portrait window).
void addAnswerCards(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  Node& controllerNode = q.controllerNode;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  const bool motion = q.motion;
  c.animationShow = answerShow(motion);
  c.animationHide = answerHide();
  c.animationCorrect = answerRight("AnswerCorrect", motion);
  c.animationWrong = answerWrong(motion);
  Node& answers = uiNode(e, "Answers", &canvas, {{0.5f, 0}, {0, L.answersBottom}, {1760, L.answersH}, {0.5f, 0}});
  auto& grid = answers.add<GridLayout>();
  grid.cellSize = {860, L.cellH};
  grid.spacing = {40, 28};
  grid.constraint = GridLayout::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  grid.resizeToFit = true;
  auto& fit = answers.add<OrvDynamicGrid>();
  fit.horizontalCellSize = {860, L.cellH};
  fit.horizontalGridSize = 2;
  fit.verticalCellSize = {1760, L.cellH};
  fit.verticalGridSize = 1;
  for (int i = 0; i < o.answerSlots; ++i) {
    Node& slot = uiNode(e, ("Answer" + std::to_string(i + 1)).c_str(), &answers, {{0, 1}, {0, 0}, {860, L.cellH}});
    panel(slot, Color::clear());  // takes the taps; the card inside moves
    slot.add<CanvasGroup>();
    Node& cardNode = uiNode(e, "Card", &slot, kStretch);
    Image& face = card(cardNode, kSlot, style::kRadius, false);
    auto& b = slot.add<Button>();
    b.targetGraphic = &face;
    b.highlightedColor = b.selectedColor = b.disabledColor = Color::white();
    b.pressedColor = {0.94f, 0.94f, 0.94f, 1};
    auto& anim = slot.add<Animation>();
    anim.addClip(answerRight("AnswerReveal", false));
    // The answer's key, on a chip at the card's left that turns into its ✓ or ✗: on the card, so
    // it moves with it.
    const std::string digit = std::to_string(i + 1);
    slot.add<KeyShortcut>().keys = {digit, "keypad " + digit};
    Node& key = uiNode(e, "Key", &cardNode, {{0, 0.5f}, {70, 0}, {64, 64}});
    round(key, style::kCardEdge);
    textOn(key, digit, style::kTextCaption, style::kInkSoft).bold = true;
    auto& mark = key.add<AnswerMark>();
    mark.key = digit;
    mark.keySize = style::kTextCaption;
    mark.markSize = style::kTextButton / kMarkGrowth;
    // The answer's text is the slot's own "Text", where the controller writes it.
    label(e, &slot, "Text", {{0.5f, 0.5f}, {0, 0}, {640, L.cellH - 10}}, "", style::kTextAnswer, kInk);
    Node& img = uiNode(e, "Image", &slot, {{0, 0.5f}, {80, 0}, {130, 130}});
    panel(img, Color::white(), false);
    Node& play = uiNode(e, "ButtonPlaySound", &slot, {{1, 0.5f}, {-60, 0}, {90, 90}});
    round(play, kGold, true);
    label(e, &play, "Icon", kStretch, "▶", style::kTextCaption, kInk);
    play.add<Button>().bindings.push_back(MethodBinding{Ref<Node>(&controllerNode), "PlayAnswerSound", i});
    play.setActive(false);
  }
}

// The timer, top left: a ring that empties and the seconds left.
void addTimer(QuizParts& q) {
  Engine& e = q.e;
  QuizLook& look = q.look;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  Node& icon = uiNode(e, "TimerIcon", &canvas, {{0, 1}, {L.top + 100, -L.top - 100}, {200, 200}});
  round(icon, style::kSurface).shadowBlur = style::kShadowBlur;
  icon.get<Image>()->shadowColor = style::kShadow;
  Node& track = uiNode(e, "Track", &icon, {{0.5f, 0.5f}, {0, 0}, {176, 176}});
  round(track, style::kSurfaceHigh).ringWidth = 16;
  Node& bar = uiNode(e, "Bar", &icon, {{0.5f, 0.5f}, {0, 0}, {176, 176}});
  auto& fill = round(bar, kGold);
  fill.ringWidth = 16;
  fill.filled = true;
  fill.fillMethod = Image::FillMethod::Radial360;
  fill.fillOrigin = 2;
  look.timerRing = &bar;
  label(e, &icon, "Text", kStretch, "", style::kTextTitle * 0.75f, kPaper).bold = true;
}

// The progress bar, bottom: a template tab copied once per question (green right, vermillion wrong).
void addProgressTabs(QuizParts& q) {
  Engine& e = q.e;
  Node& canvas = q.canvas;
  const QuizLayout& L = q.layout;
  Node& progress = uiNode(e, "ProgressObject", &canvas, {{0.5f, 0}, {0, 52}, {1500, 64}});
  progress.setActive(L.k <= 1);  // larger texts: "Domanda 3 di 12" alone tells the progress
  auto& tabs = progress.add<GridLayout>();
  tabs.cellSize = {64, 64};
  tabs.spacing = {10, 0};
  tabs.constraint = GridLayout::Constraint::FixedRowCount;
  tabs.constraintCount = 1;
  Node& tab = uiNode(e, "Tab", &progress, {{0, 0.5f}, {0, 0}, {64, 64}});
  round(tab, style::kSurfaceHigh);
  label(e, &tab, "Text", kStretch, "", style::kTextCaption, kPaper).bold = true;
  // The controller's "3/12" counter; "Domanda 3 di 12" at the top says it for the player.
  label(e, &progress, "Text", {{0, 0.5f}, {0, 0}, {120, 64}}, "", style::kTextCaption, kPaper).setEnabled(false);
}

// The game-over card over the quiz, on a dark veil, alike the victory card.
Node& addGameOverScreen(QuizParts& q) {
  Engine& e = q.e;
  OrvGameController& c = q.controller;
  QuizLook& look = q.look;
  Node& controllerNode = q.controllerNode;
  const QuizLayout& L = q.layout;
  Node& gameOver = overlay(e, kGameOverCanvas, 10);
  endCard(e, gameOver, style::kCoral);
  label(e, &gameOver, "Title", {}, "Fine partita", style::kTextQuestion, style::kCoral).bold = true;
  Node& overScores = uiNode(e, "ScoreTexts", &gameOver, kStretch);
  label(e, &overScores, "TextScore", {}, "Punteggio:", style::kTextButton, kPaper).bold = true;
  label(e, &overScores, "TextHighScore", {}, "Record:", style::kTextBody, style::kOnDarkSoft);
  look.gameOverAnswers = &label(e, &gameOver, "TextAnswers", {}, "", style::kTextBody, style::kOnDarkSoft);
  endScreenButtons(e, gameOver, controllerNode, true);
  placeEndScreen(gameOver,
                 {{"Title", style::kTextQuestion, true, "Fine partita"},
                  {"ScoreTexts/TextScore", style::kTextButton, true, "Punteggio: 123456"},
                  {"ScoreTexts/TextHighScore", style::kTextBody, false, "Record: 123456"},
                  {"TextAnswers", style::kTextBody, false, "Risposte giuste: 100 su 100"},
                  {"ContinueMessage", style::kTextCaption, false, "Guarda il video fino alla fine per continuare"}},
                 0, L.k);
  c.gameOverCanvas = &gameOver;
  return gameOver;
}

// The victory card, with a row per player.
Node& addVictoryScreen(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  QuizLook& look = q.look;
  Node& controllerNode = q.controllerNode;
  const QuizLayout& L = q.layout;
  Node& victory = overlay(e, kVictoryCanvas, 10);
  look.confetti = &confetti(e, victory);
  look.victoryScreen = &victory;
  const int rowCount = std::min(o.playerSlots, 4);
  const float rowH = std::max(72.0f, textHeight(style::kTextBody, L.k) + 8);
  const float rowsHeight = rowH * float(rowCount) + 4 * float(std::max(0, rowCount - 1));
  endCard(e, victory, kGold);
  Text& result = label(e, &victory, "TextResult", {}, "", style::kTextQuestion, kGold);
  result.bold = true;
  Node& winScores = uiNode(e, "ScoreTexts", &victory, kStretch);
  label(e, &winScores, "TextScore", {}, "Punteggio:", style::kTextButton, kPaper).bold = true;
  label(e, &winScores, "TextHighScore", {}, "Record:", style::kTextBody, style::kOnDarkSoft);
  look.victoryAnswers = &label(e, &victory, "TextAnswers", {}, "", style::kTextBody, style::kOnDarkSoft);
  // The controller's "7/10" (right answers of a question limit): the line beside the record says it in words.
  label(e, &winScores, "TextProgress", {{0.5f, 0.5f}, {0, 0}, {200, 64}}, "", style::kTextBody, kPaper)
      .setEnabled(false);
  Node& rows = uiNode(e, "Players", &winScores, {{0.5f, 0.5f}, {0, 0}, {1000, rowsHeight}, {0.5f, 1}});
  auto& list = rows.add<LinearLayout>();
  list.spacing = 4;
  list.centre = true;
  const float rowNameW = textWidth("Giocatore 6", style::kTextBody, false, L.k) + 16;
  const float scoreW = textWidth("123456", style::kTextBody, true, L.k) + 16;
  for (int i = 0; i < o.playerSlots; ++i) {
    Text& row = label(e, &rows, ("Row" + std::to_string(i + 1)).c_str(), {{0.5f, 1}, {0, 0}, {rowNameW + scoreW, rowH}},
                      "", style::kTextBody, kPaper, TextAlign::MiddleLeft);
    row.node().get<TextFit>()->setEnabled(false);  // sized for the longest name and score
    Text& score = label(e, &row.node(), "Score", {{1, 0.5f}, {0, 0}, {scoreW, rowH}, {1, 0.5f}}, "", style::kTextBody,
                        kPaper, TextAlign::MiddleRight);
    score.bold = true;
    Node& icon = uiNode(e, "WinnerIcon", &row.node(), {{0, 0.5f}, {-50, 0}, {52, 52}});
    round(icon, kGold).outlineWidth = 3;
    icon.get<Image>()->outlineColor = style::kAmberDeep;
  }
  endScreenButtons(e, victory, controllerNode, false);
  // The result names the winners: room for a draw between two (more grow the line).
  placeEndScreen(victory,
                 {{"TextResult", style::kTextQuestion, true,
                   o.playerSlots > 1 ? "It's a draw between Giocatore 2, and Giocatore 1, each with 1234 points!"
                                     : "Giocatore 1 wins with 1234 points!"},
                  {"ScoreTexts/TextScore", style::kTextButton, true, "Punteggio: 123456"},
                  {"ScoreTexts/TextHighScore", style::kTextBody, false, "Record: 123456"},
                  {"TextAnswers", style::kTextBody, false, "Risposte giuste: 100 su 100"}},
                 rowsHeight, L.k);
  c.victoryCanvas = &victory;
  return victory;
}

// The question's picture made large, and its close button.
void addLargerImage(QuizParts& q) {
  Engine& e = q.e;
  OrvGameController& c = q.controller;
  const QuizLayout& L = q.layout;
  Node& larger = overlay(e, "LargerImageCanvas", 20);
  panel(uiNode(e, "Image", &larger, {{0.5f, 0.5f}, {0, 0}, {1400, 900}}), Color::white()).preserveAspect = true;
  uiNode(e, "Video", &larger, {{0.5f, 0.5f}, {0, 0}, {1400, 900}});
  Ref<Node> largerRef(&larger);
  Button& close =
      button(e, &larger, "ButtonClose", {{1, 1}, {-L.top - 60, -L.top - 60}, {120, 120}}, "✕", style::kSurface);
  close.node().get<Image>()->cornerRadius = 60;
  close.addListener([largerRef] {
    if (largerRef) largerRef->setActive(false);
  });
  c.largerImageCanvas = &larger;
}

// The start screen: the number of players, "Gioca", and the category wheel when there are categories.
void addStartScreen(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  Node& controllerNode = q.controllerNode;
  Node& start = screenCanvas(e, "StartCanvas", 5);
  label(e, &start, "Title", {{0.5f, 0.72f}, {0, 0}, {1400, 180}}, "Quiz", style::kTextDisplay, kGold).bold = true;
  Node& count = uiNode(e, "NumberOfPlayers", &start, {{0.5f, 0.48f}, {0, 0}, {800, 28}});
  round(count, style::kSurfaceHigh, true);
  auto& slider = count.add<Slider>();
  slider.minValue = 1;
  slider.maxValue = float(std::max(1, o.playerSlots));
  slider.wholeNumbers = true;
  slider.interactable = o.playerSlots > 1;  // one player: nothing to choose, and the keyboard starts on "Gioca"
  Node& area = uiNode(e, "HandleSlideArea", &count, kStretch);
  Node& handle = uiNode(e, "Handle", &area, {{0.5f, 0.5f}, {0, 0}, {64, 64}});
  round(handle, kGold).outlineWidth = 4;
  handle.get<Image>()->outlineColor = style::kCard;
  label(e, &handle, "Text", {{0.5f, 1}, {0, 50}, {400, 64}}, "", style::kTextBody, kPaper).bold = true;
  if (o.playerSlots < 2) count.setActive(false);  // one player: nothing to choose
  Ref<OrvGameController> self(&c);
  Ref<Node> startRef(&start);
  Button& play = button(e, &start, "ButtonStart", {{0.5f, 0.16f}, {0, 0}, {480, 130}}, "Gioca", kGold);
  c.startCanvas = &start;
  if (!o.categories.empty()) {
    // The wheel takes the place of the title; the slider moves under it.
    if (Node* title = start.child("Title")) title->setActive(false);
    if (auto* r = count.get<UIRect>()) r->anchoredPosition = {0, -240};
    Ref<OrvCategorySelector> selector(&categoryWheel(e, start, o, c));
    play.addListener([selector, startRef] {
      if (startRef) startRef->setActive(false);
      if (selector) selector->StartGame();
    });
    auto& back = controllerNode.add<ReturnToStartScreen>();
    back.controller = &c;
    back.results = &resultsCard(e, start);
    back.selector = selector;
    // The free quiz is apart from the journey: its points do not go to the journey's total.
    c.addsToJourneyTotal = false;
  } else {
    play.addListener([self, startRef] {
      if (startRef) startRef->setActive(false);
      if (self) self->node().send("StartGame");
    });
  }
}

// The question file fetched from an address, with its error panel.
void addQuestionFetcher(QuizParts& q) {
  Engine& e = q.e;
  const QuizSceneOptions& o = q.o;
  Node& panelNode = overlay(e, "XmlLoadErrorCanvas", 30);
  dialog(e, panelNode, "Panel", {1500, 480});
  label(e, &panelNode, "Text", {{0.5f, 0.5f}, {0, 0}, {1400, 400}}, "", style::kTextBody, kInk);
  panelNode.setActive(false);
  auto& fetcher = e.createNode("QuestionFile").add<OrvDynamicXML>();
  fetcher.xmlLoadErrorCanvas = &panelNode;
  o.fetcher(fetcher);
}

// The slider shows the configured count first, and only then reports changes:
// the controller reads its group size at its set-up, not before.
void connectPlayerCount(QuizParts& q) {
  const QuizSceneOptions& o = q.o;
  OrvGameController& c = q.controller;
  // the controller reads its group size at its set-up, not before.
  if (Node* count = c.startCanvas ? c.startCanvas->find("NumberOfPlayers") : nullptr)
    if (auto* slider = count->get<Slider>()) {
      slider->setValue(float(std::min(c.numberOfPlayers, o.playerSlots)));
      Ref<OrvGameController> self(&c);
      slider->onValueChanged
          .connect([self](float v) {
            if (self) self->SetNumberOfPlayers(v);
          })
          .release();  // lives as long as the slider
    }
}

}  // namespace quiz_parts

OrvGameController& buildQuizScene(Engine& e, const QuizSceneOptions& o) {
  using namespace quiz_parts;
  const EffectSounds& sounds = effectSounds(e);
  e.createNode("EventSystem").add<EventSystem>();

  Node& controllerNode = e.createNode("GameController");
  controllerNode.tag = "GameController";
  auto& c = controllerNode.add<OrvGameController>();
  c.soundCorrect = sounds.right;
  c.soundWrong = sounds.wrong;
  c.soundGameOver = sounds.gameOver;
  c.soundVictory = sounds.victory;
  c.soundTimeUp = sounds.wrong;

  effectsObject(e);
  if (o.music) musicObject(e, o.music);

  Node& canvas = screenCanvas(e, kQuizCanvas);
  auto& look = controllerNode.add<QuizLook>();
  look.controller = &c;
  look.tick = sounds.tick;
  QuizParts q{e, o, c, look, controllerNode, canvas, quizLayout(e), !style::reducedMotion(e)};
  addTapCatcher(q);
  addBonusDisplay(q);
  addPlayersStrip(q);
  addQuestionPanel(q);
  if (o.withAnswers) addAnswerCards(q);
  if (o.timer) addTimer(q);
  addProgressTabs(q);
  Node& gameOver = addGameOverScreen(q);
  Node& victory = addVictoryScreen(q);
  addLargerImage(q);
  if (o.startScreen) addStartScreen(q);
  if (o.fetcher) addQuestionFetcher(q);
  if (o.pauseMenu) pauseMenu(e, canvas, controllerNode);
  if (!o.interstitialUnit.empty()) interstitialGate(e, o.interstitialUnit, {&gameOver, &victory});
  portraitLayout(e, canvas);

  if (o.questions) c.questions = o.questions;
  if (o.configure) o.configure(c);
  connectPlayerCount(q);
  return c;
}

}  // namespace cc
