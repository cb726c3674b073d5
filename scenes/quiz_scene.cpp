#include "scenes/quiz_scene.h"
#include "scenes/settings_screen.h"
#include "scenes/ui_build.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "content/continua_con_video.h"
#include "content/orv_category_selector.h"
#include "content/tocca_per_continuare.h"
#include "content/orv_global_music.h"
#include "content/orv_pause.h"
#include "content/orv_toggle_sound.h"
#include "engine/animation/animation.h"
#include "ads/carica_interstiziale.h"
#include "ads/interstiziale.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/ui.h"
#include "quiz/category.h"

namespace cc {

namespace {

using namespace build;


// The answer slots' clips play on the slot's own image: they fade and tint it,
// never move or scale it, so a slot takes taps while it animates.
AnimationClip slotClip(const char* name, Color from, Color to, float length) {
  auto c = std::make_shared<AnimationClipData>();
  c->name = name;
  c->animate("", "Image", "color.r", {{0, from.r}, {length, to.r}});
  c->animate("", "Image", "color.g", {{0, from.g}, {length, to.g}});
  c->animate("", "Image", "color.b", {{0, from.b}, {length, to.b}});
  c->animate("", "Image", "color.a", {{0, from.a}, {length, to.a}});
  return c;
}

// A pulse of the bonus display; it looks the same played backwards (a question
// shown) or forwards (a bonus won).
AnimationClip bonusPulse() {
  auto c = std::make_shared<AnimationClipData>();
  c->name = "BonusPulse";
  for (const char* axis : {"scale.x", "scale.y"}) c->animate("", "Transform", axis, {{0, 1}, {0.15f, 1.25f}, {0.3f, 1}});
  return c;
}

void endScreenButtons(Engine& e, Node& screen, Node& controller, bool withContinue) {
  button(e, &screen, "ButtonRestart", {{0.5f, 0.15f}, {-330, 0}, {300, 100}}, "Ricomincia", kSlot).bindings.push_back(
      call(controller, "Restart"));
  Button& menu = button(e, &screen, "ButtonMenu", {{0.5f, 0.15f}, {0, 0}, {300, 100}}, "Menu", kSlot);
  menu.bindings.push_back(call(controller, "MainMenu"));
  menu.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  if (withContinue) {
    // The continue is earned with a video, once per run.
    Button& more = button(e, &screen, "ButtonContinue", {{0.5f, 0.15f}, {330, 0}, {300, 100}}, "Continua", kGold);
    auto& video = more.node().add<ContinuaConVideo>();
    video.controller = Ref<Node>(&controller);
    Node& message = label(e, &screen, "ContinueMessage", {{0.5f, 0.15f}, {0, 110}, {1400, 60}}, "", 36, kPaper).node();
    message.setActive(false);
    video.message = Ref<Node>(&message);
    more.bindings.push_back(call(more.node(), "Continua"));
  }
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

// Brings the start screen (and its wheel) back when a category was won before
// the victory screen is armed: the controller then ends its run without a screen.
class ReturnToStartScreen : public Component {
 public:
  Ref<OrvGameController> controller;
  float wait = 1.5f;  // seconds of game time after the end of the run
  void onFrame() override {
    if (!controller || !controller->startCanvas) return;
    const bool shown = controller->startCanvas->activeSelf() || onScreen(controller->gameOverCanvas) ||
                       onScreen(controller->victoryCanvas);
    if (!controller->isGameOver || shown) {
      ended_ = 0;
      return;
    }
    ended_ += float(engine().time().delta());
    if (ended_ >= wait) controller->startCanvas->setActive(true);
  }
  static void describe(Describe<ReturnToStartScreen>& d) {
    d.name("ReturnToStartScreen").field("controller", &ReturnToStartScreen::controller).field("wait", &ReturnToStartScreen::wait);
  }

 private:
  static bool onScreen(const Ref<Node>& n) { return n && n->activeInHierarchy(); }
  float ended_ = 0;
};

glm::quat turned(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
glm::vec2 turned(glm::vec2 v, float degrees) { return glm::vec2(turned(degrees) * glm::vec3(v, 0)); }

// The category wheel on the start screen: one slice template under
// "CategoryWheel/WheelHolder/Wheel", a pointer over the slice being played,
// the Category objects and the selector that builds the slices.
OrvCategorySelector& categoryWheel(Engine& e, Node& start, const QuizSceneOptions& o, OrvGameController& c) {
  const float half = float(360 / int(o.categories.size())) / 2;
  Node& wheel = uiNode(e, "CategoryWheel", &start, {{0.5f, 0.5f}, {0, 100}, {420, 420}});
  Node& holder = uiNode(e, "WheelHolder", &wheel, kStretch);
  Node& turning = uiNode(e, "Wheel", &holder, kStretch);
  Node& slice = uiNode(e, "Category", &turning, kStretch);
  auto& fill = panel(uiNode(e, "Slice", &slice, kStretch), Color::white(), false);
  fill.picture = disc();  // round slices: the radial fill cuts them from a disc
  fill.filled = true;
  fill.fillMethod = Image::FillMethod::Radial360;
  fill.fillOrigin = 2;  // from the top, clockwise: slice i covers its share after the turn
  Text& name = label(e, &slice, "Text", {{0.5f, 0.5f}, turned({0, 135}, -half), {200, 50}}, "", 26);
  name.node().transform.rotation = turned(-half);
  Node& pointer = uiNode(e, "Pointer", &wheel, {{0.5f, 0.5f}, turned({0, 225}, -half), {30, 50}});
  pointer.transform.rotation = turned(-half);
  panel(pointer, kGold, false);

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
  return selector;
}

// The pause button and its panel, drawn over everything.
void pauseMenu(Engine& e, Node& canvas, Node& controller) {
  Node& panelNode = overlay(e, kPauseCanvas, 30);
  auto& pause = panelNode.add<OrvPause>();
  pause.pauseOnStart = false;  // the button pauses, every time it is pressed
  label(e, &panelNode, "Title", {{0.5f, 0.75f}, {0, 0}, {1200, 140}}, "Pausa", 96, kPaper);
  Ref<Node> panelRef(&panelNode);
  Ref<OrvPause> pauseRef(&pause);
  Button& resume = button(e, &panelNode, "ButtonResume", {{0.5f, 0.5f}, {0, 60}, {420, 110}}, "Riprendi", kGold);
  resume.node().add<KeyShortcut>().keys = {"escape", "pad b", "pad start"};
  resume.addListener([panelRef, pauseRef] {
    if (pauseRef) pauseRef->Resume();
    if (panelRef) panelRef->setActive(false);
  });
  Button& sound = button(e, &panelNode, "ButtonSound", {{0.5f, 0.5f}, {0, -80}, {420, 110}}, "Suoni", kSlot);
  auto& toggle = sound.node().add<OrvToggleSound>();
  toggle.soundObjectTag = "Sound";
  sound.bindings.push_back(call(sound.node(), "ToggleSound"));
  settingsButton(e, panelNode, settingsScreen(e), "ButtonSettings", 0, -360, 420);
  button(e, &panelNode, "ButtonRestart", {{0.5f, 0.5f}, {-230, -220}, {420, 110}}, "Ricomincia", kSlot)
      .bindings.push_back(call(controller, "Restart"));
  // Leaving throws the run away: the menu button asks first, on a panel of its own over the pause.
  Node& confirm = overlay(e, kConfirmExitCanvas, 31);
  label(e, &confirm, "Text", {{0.5f, 0.5f}, {0, 120}, {1200, 120}}, "Vuoi uscire dalla partita?", 64, kPaper);
  Ref<Node> confirmRef(&confirm);
  Button& stay = button(e, &confirm, "ButtonNo", {{0.5f, 0.5f}, {-230, -60}, {420, 110}}, "No, resto", kGold);
  stay.node().add<KeyShortcut>().keys = {"escape", "pad b"};
  button(e, &confirm, "ButtonYes", {{0.5f, 0.5f}, {230, -60}, {420, 110}}, "Sì, esci", kSlot)
      .bindings.push_back(call(controller, "MainMenu"));
  confirm.setActive(false);
  Ref<Node> stayRef(&stay.node());
  Button& menu = button(e, &panelNode, "ButtonMenu", {{0.5f, 0.5f}, {230, -220}, {420, 110}}, "Menu", kSlot);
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
  Button& pauseButton = button(e, &canvas, "ButtonPause", {{1, 1}, {-70, -70}, {100, 100}}, "II", kSlot);
  pauseButton.node().add<KeyShortcut>().keys = {"escape", "pad b", "pad start"};
  pauseButton.addListener([panelRef, pauseRef, resumeRef] {
    if (panelRef) panelRef->setActive(true);
    if (pauseRef) pauseRef->Pause();
    // The keyboard starts on "Riprendi", so Enter goes straight back to the question.
    if (EventSystem* es = panelRef ? EventSystem::current(panelRef->engine()) : nullptr; es && resumeRef)
      es->setSelected(resumeRef.get());
  });
}

}  // namespace

std::string answerSlotPath(int index) { return std::string(kQuizCanvas) + "/Answers/Answer" + std::to_string(index + 1); }

OrvGameController& buildQuizScene(Engine& e, const QuizSceneOptions& o) {
  Node& events = e.createNode("EventSystem");
  events.add<EventSystem>();

  Node& controllerNode = e.createNode("GameController");
  controllerNode.tag = "GameController";
  auto& c = controllerNode.add<OrvGameController>();

  Node& sound = e.createNode("Sound");
  sound.tag = "Sound";
  sound.add<AudioSource>();

  if (o.music) musicObject(e, o.music);

  Node& canvas = uiNode(e, kQuizCanvas, nullptr, kStretch);
  canvas.add<Canvas>();
  panel(canvas, kNight, false);
  // Behind everything on the quiz: a tap on empty space closes a follow-up.
  Node& catcher = uiNode(e, "TapToContinue", &canvas, kStretch);
  panel(catcher, Color{0, 0, 0, 0});
  auto& taps = controllerNode.add<ToccaPerContinuare>();  // on an object that stays active
  taps.controller = Ref<Node>(&controllerNode);
  taps.catcher = Ref<Node>(&catcher);

  // Bonus display, top centre; the players strip slides under it.
  Node& bonus = uiNode(e, "BonusObject", &canvas, {{0.5f, 1}, {0, -50}, {260, 70}});
  panel(bonus, kGold, false);
  label(e, &bonus, "Text", kStretch, "", 44);
  bonus.add<Animation>().addClip(bonusPulse());
  c.bonusObject = &bonus;

  Node& strip = uiNode(e, "PlayersObject", &canvas, {{0.5f, 1}, {-100, -95}, {200.0f * float(o.playerSlots), 90}, {0, 1}});
  for (int i = 0; i < o.playerSlots; ++i) {
    std::string name = "Player " + std::to_string(i + 1);
    Node& slot = uiNode(e, ("Player" + std::to_string(i + 1)).c_str(), &strip,
                        {{0, 1}, {200.0f * float(i) + 100, -45}, {190, 90}});
    Player p;
    p.name = name;
    p.color = kPlayerColors[i % 6];
    p.nameText = &label(e, &slot, "Name", {{0.5f, 1}, {0, -16}, {190, 30}}, name, 26, p.color).node();
    p.scoreText = &label(e, &slot, "Score", {{0.5f, 0.5f}, {0, -4}, {190, 34}}, "0", 30, kPaper).node();
    Node& bar = uiNode(e, "LivesBar", &slot, {{0.5f, 0}, {0, 12}, {96, 12}});
    panel(bar, {0.9f, 0.2f, 0.3f, 1}, false);
    if (o.livesLabels) label(e, &bar, "Text", kStretch, "", 20, kPaper);
    p.livesBar = &bar;
    c.players.push_back(std::move(p));
  }

  // Question panel.
  Node& question = uiNode(e, "QuestionPanel", &canvas, {{0.5f, 1}, {0, -350}, {1500, 300}});
  panel(question, kPaper);
  if (o.withQuestionText) label(e, &question, "Text", {{0.5f, 0.5f}, {0, 0}, {1100, 260}}, "", 44);
  Node& picture = uiNode(e, "Image", &question, {{0, 0.5f}, {170, 0}, {300, 260}});
  panel(picture, Color::white()).preserveAspect = true;
  uiNode(e, "Video", &question, {{0, 0.5f}, {170, 0}, {300, 260}});
  button(e, &question, "ButtonPlaySound", {{1, 0.5f}, {-80, 0}, {110, 110}}, "Play", kGold)
      .bindings.push_back(call(controllerNode, "PlayQuestionSound"));
  button(e, &question, "ButtonContinue", {{1, 0}, {-120, 40}, {200, 60}}, "Avanti", kGold)
      .bindings.push_back(call(controllerNode, "SkipQuestion"));
  c.questionObject = &question;

  // Answer slots, two by two.
  if (o.withAnswers) {
    const Color clear{kSlot.r, kSlot.g, kSlot.b, 0};
    c.animationShow = slotClip("AnswerShow", clear, kSlot, 0.2f);
    c.animationHide = slotClip("AnswerHide", kSlot, clear, 0.25f);
    c.animationCorrect = slotClip("AnswerCorrect", kSlot, {0.30f, 0.85f, 0.40f, 1}, 0.2f);
    c.animationWrong = slotClip("AnswerWrong", kSlot, {0.90f, 0.30f, 0.30f, 1}, 0.2f);
    Node& answers = uiNode(e, "Answers", &canvas, {{0.5f, 0}, {0, 330}, {1560, 340}});
    auto& grid = answers.add<GridLayout>();
    grid.cellSize = {760, 150};
    grid.spacing = {40, 40};
    grid.constraint = GridLayout::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    for (int i = 0; i < o.answerSlots; ++i) {
      Node& slot = uiNode(e, ("Answer" + std::to_string(i + 1)).c_str(), &answers, {{0, 1}, {0, 0}, {760, 150}});
      panel(slot, kSlot);
      slot.add<Button>();
      const std::string digit = std::to_string(i + 1);
      slot.add<KeyShortcut>().keys = {digit, "keypad " + digit};
      slot.add<Animation>();
      label(e, &slot, "Key", {{0, 1}, {26, -24}, {40, 40}}, digit, 24, kPaper);
      label(e, &slot, "Text", {{0.5f, 0.5f}, {40, 0}, {560, 140}}, "", 36);
      Node& img = uiNode(e, "Image", &slot, {{0, 0.5f}, {80, 0}, {130, 130}});
      panel(img, Color::white(), false);
      Node& play = uiNode(e, "ButtonPlaySound", &slot, {{1, 0.5f}, {-60, 0}, {90, 90}});
      panel(play, kGold);
      play.add<Button>().bindings.push_back(MethodBinding{Ref<Node>(&controllerNode), "PlayAnswerSound", i});
      play.setActive(false);
    }
  }

  // Timer, top left: a radial bar and the seconds left.
  if (o.timer) {
    Node& icon = uiNode(e, "TimerIcon", &canvas, {{0, 1}, {130, -130}, {170, 170}});
    panel(icon, kInk, false);
    Node& bar = uiNode(e, "Bar", &icon, kStretch);
    auto& fill = panel(bar, kGold, false);
    fill.filled = true;
    fill.fillMethod = Image::FillMethod::Radial360;
    label(e, &icon, "Text", kStretch, "", 60, kPaper);
  }

  // Progress bar, bottom: a template tab copied once per question, and the counter.
  Node& progress = uiNode(e, "ProgressObject", &canvas, {{0.5f, 0}, {0, 70}, {1500, 64}});
  auto& tabs = progress.add<GridLayout>();
  tabs.cellSize = {64, 64};
  tabs.spacing = {8, 0};
  tabs.constraint = GridLayout::Constraint::FixedRowCount;
  tabs.constraintCount = 1;
  Node& tab = uiNode(e, "Tab", &progress, {{0, 0.5f}, {0, 0}, {64, 64}});
  panel(tab, kSlot, false);
  label(e, &tab, "Text", kStretch, "", 26);
  label(e, &progress, "Text", {{0, 0.5f}, {0, 0}, {120, 64}}, "", 30, kPaper);

  // Screens over the quiz.
  Node& gameOver = overlay(e, kGameOverCanvas, 10);
  label(e, &gameOver, "Title", {{0.5f, 0.75f}, {0, 0}, {1200, 140}}, "Game Over", 96, kPaper);
  Node& overScores = uiNode(e, "ScoreTexts", &gameOver, kStretch);
  label(e, &overScores, "TextScore", {{0.5f, 0.55f}, {0, 0}, {1000, 80}}, "Punteggio:", 56, kPaper);
  label(e, &overScores, "TextHighScore", {{0.5f, 0.45f}, {0, 0}, {1000, 80}}, "Record:", 44, kGold);
  endScreenButtons(e, gameOver, controllerNode, true);
  c.gameOverCanvas = &gameOver;

  Node& victory = overlay(e, kVictoryCanvas, 10);
  label(e, &victory, "TextResult", {{0.5f, 0.82f}, {0, 0}, {1600, 120}}, "", 60, kGold);
  Node& winScores = uiNode(e, "ScoreTexts", &victory, kStretch);
  label(e, &winScores, "TextScore", {{0.5f, 0.70f}, {0, 0}, {1000, 70}}, "Punteggio:", 48, kPaper);
  label(e, &winScores, "TextHighScore", {{0.5f, 0.63f}, {0, 0}, {1000, 60}}, "Record:", 40, kGold);
  label(e, &winScores, "TextProgress", {{0.5f, 0.57f}, {0, 0}, {1000, 60}}, "", 40, kPaper);
  Node& rows = uiNode(e, "Players", &winScores, {{0.5f, 0.38f}, {0, 0}, {900, 80.0f * float(o.playerSlots)}});
  auto& list = rows.add<LinearLayout>();
  list.spacing = 8;
  for (int i = 0; i < o.playerSlots; ++i) {
    Text& row = label(e, &rows, ("Row" + std::to_string(i + 1)).c_str(), {{0.5f, 1}, {0, 0}, {900, 72}}, "", 40,
                      kPaper, TextAlign::MiddleLeft);
    label(e, &row.node(), "Score", {{1, 0.5f}, {-100, 0}, {200, 72}}, "", 40, kPaper, TextAlign::MiddleRight);
    Node& icon = uiNode(e, "WinnerIcon", &row.node(), {{0, 0.5f}, {-50, 0}, {60, 60}});
    panel(icon, kGold, false);
  }
  endScreenButtons(e, victory, controllerNode, false);
  c.victoryCanvas = &victory;

  Node& larger = overlay(e, "LargerImageCanvas", 20);
  panel(uiNode(e, "Image", &larger, {{0.5f, 0.5f}, {0, 0}, {1400, 900}}), Color::white()).preserveAspect = true;
  uiNode(e, "Video", &larger, {{0.5f, 0.5f}, {0, 0}, {1400, 900}});
  Ref<Node> largerRef(&larger);
  button(e, &larger, "ButtonClose", {{1, 1}, {-80, -80}, {100, 100}}, "X", kSlot).addListener([largerRef] {
    if (largerRef) largerRef->setActive(false);
  });
  c.largerImageCanvas = &larger;

  if (o.startScreen) {
    Node& start = overlay(e, "StartCanvas", 5);
    label(e, &start, "Title", {{0.5f, 0.72f}, {0, 0}, {1400, 140}}, "Quiz", 110, kGold);
    Node& count = uiNode(e, "NumberOfPlayers", &start, {{0.5f, 0.48f}, {0, 0}, {800, 60}});
    panel(count, kSlot);
    auto& slider = count.add<Slider>();
    slider.minValue = 1;
    slider.maxValue = float(std::max(1, o.playerSlots));
    slider.wholeNumbers = true;
    slider.interactable = o.playerSlots > 1;  // one player: nothing to choose, and the keyboard starts on "Gioca"
    Node& area = uiNode(e, "HandleSlideArea", &count, kStretch);
    Node& handle = uiNode(e, "Handle", &area, {{0.5f, 0.5f}, {0, 0}, {60, 90}});
    panel(handle, kGold, false);
    label(e, &handle, "Text", {{0.5f, 1}, {0, 40}, {300, 60}}, "", 36, kPaper);
    Ref<OrvGameController> self(&c);
    Ref<Node> startRef(&start);
    Button& play = button(e, &start, "ButtonStart", {{0.5f, 0.25f}, {0, 0}, {420, 120}}, "Gioca", kGold);
    c.startCanvas = &start;
    if (!o.categories.empty()) {
      // The wheel takes the place of the title; the slider moves under it.
      if (Node* title = start.child("Title")) title->setActive(false);
      if (auto* r = count.get<UIRect>()) r->anchoredPosition = {0, -138};
      Ref<OrvCategorySelector> selector(&categoryWheel(e, start, o, c));
      play.addListener([selector, startRef] {
        if (startRef) startRef->setActive(false);
        if (selector) selector->StartGame();
      });
      controllerNode.add<ReturnToStartScreen>().controller = &c;
    } else {
      play.addListener([self, startRef] {
        if (startRef) startRef->setActive(false);
        if (self) self->node().send("StartGame");
      });
    }
  }

  if (o.fetcher) {
    Node& panelNode = overlay(e, "XmlLoadErrorCanvas", 30);
    label(e, &panelNode, "Text", {{0.5f, 0.5f}, {0, 0}, {1400, 400}}, "", 48, kPaper);
    panelNode.setActive(false);
    auto& fetcher = e.createNode("QuestionFile").add<OrvDynamicXML>();
    fetcher.xmlLoadErrorCanvas = &panelNode;
    o.fetcher(fetcher);
  }
  if (o.pauseMenu) pauseMenu(e, canvas, controllerNode);
  if (!o.interstitialUnit.empty()) interstitialGate(e, o.interstitialUnit, {&gameOver, &victory});

  if (o.questions) c.questions = o.questions;
  if (o.configure) o.configure(c);
  // The slider shows the configured count first, and only then reports changes:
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
  return c;
}

}  // namespace cc
