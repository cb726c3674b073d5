// The controller's set-up at scene start, the start routine that fixes the
// question list, the messages that hand it a list, and the per-frame update.

#include "quiz/orv_game_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"
#include "quiz/question_file_source.h"
#include "quiz/ui_text.h"
#include "world/keys.h"

namespace cc {

using namespace quiz;

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// A component on `node` that holds a question list of its own (a category, the
// arithmetic generator): described fields "questions" and "categoryName".
Component* listHolderOn(Node& node, const Component& self) {
  for (auto& c : node.components()) {
    if (c.get() == &self) continue;
    const FieldInfo* q = c->type().field("questions");
    const FieldInfo* n = c->type().field("categoryName");
    if (q && n && q->type == typeid(QuestionList) && n->type == typeid(std::string)) return c.get();
  }
  return nullptr;
}

}  // namespace

Node* findByPath(Engine& e, std::string_view path) {
  auto slash = path.find('/');
  Node* first = e.find(path.substr(0, slash));
  if (!first || slash == std::string_view::npos) return first;
  Node* n = first->find(path.substr(slash + 1));
  return n && n->activeInHierarchy() ? n : nullptr;
}

Node* OrvGameController::progressTabFor(int count) const {
  Node* tab = progressTabObject.get();
  Node* bar = progressObject.get();
  if (!tab || !bar || tab->parent() != bar || count < 0) return nullptr;
  size_t index = tab->siblingIndex() + size_t(count);
  return index < bar->childCount() ? &bar->child(index) : nullptr;
}

void OrvGameController::describe(Describe<OrvGameController>& d) {
  d.name("OrvGameController")
      .field("players", &OrvGameController::players)
      .field("lives", &OrvGameController::lives)
      .field("numberOfPlayers", &OrvGameController::numberOfPlayers)
      .field("questionObject", &OrvGameController::questionObject)
      .field("questions", &OrvGameController::questions)
      .field("firstQuestion", &OrvGameController::firstQuestion)
      .field("randomizeQuestions", &OrvGameController::randomizeQuestions)
      .field("randomizeAnswers", &OrvGameController::randomizeAnswers)
      .field("sortQuestions", &OrvGameController::sortQuestions)
      .field("dontRepeatQuestions", &OrvGameController::dontRepeatQuestions)
      .field("questionsPerGroup", &OrvGameController::questionsPerGroup)
      .field("questionLimit", &OrvGameController::questionLimit)
      .field("maximumMistakes", &OrvGameController::maximumMistakes)
      .field("globalTime", &OrvGameController::globalTime)
      .field("timeLoss", &OrvGameController::timeLoss)
      .field("timeBonus", &OrvGameController::timeBonus)
      .field("bonusLoss", &OrvGameController::bonusLoss)
      .field("scoreToVictory", &OrvGameController::scoreToVictory)
      .field("showCorrectAnswer", &OrvGameController::showCorrectAnswer)
      .field("imageCloseupZoom", &OrvGameController::imageCloseupZoom)
      .field("mediaDownloadDeadline", &OrvGameController::mediaDownloadDeadline)
      .field("addsToJourneyTotal", &OrvGameController::addsToJourneyTotal)
      .field("addsToOnlineRecord", &OrvGameController::addsToOnlineRecord)
      .field("quizFollowup", &OrvGameController::quizFollowup)
      .field("quizFollowupImage", &OrvGameController::quizFollowupImage)
      .field("quizFollowupSound", &OrvGameController::quizFollowupSound)
      .field("quizTime", &OrvGameController::quizTime)
      .field("quizBonus", &OrvGameController::quizBonus)
      .field("bonusObject", &OrvGameController::bonusObject)
      .field("startCanvas", &OrvGameController::startCanvas)
      .field("gameOverCanvas", &OrvGameController::gameOverCanvas)
      .field("victoryCanvas", &OrvGameController::victoryCanvas)
      .field("largerImageCanvas", &OrvGameController::largerImageCanvas)
      .field("mainMenuLevelName", &OrvGameController::mainMenuLevelName)
      .field("animationShow", &OrvGameController::animationShow)
      .field("animationHide", &OrvGameController::animationHide)
      .field("animationCorrect", &OrvGameController::animationCorrect)
      .field("animationWrong", &OrvGameController::animationWrong)
      .field("animationQuestion", &OrvGameController::animationQuestion)
      .field("soundQuestion", &OrvGameController::soundQuestion)
      .field("soundCorrect", &OrvGameController::soundCorrect)
      .field("soundWrong", &OrvGameController::soundWrong)
      .field("soundTimeUp", &OrvGameController::soundTimeUp)
      .field("soundGameOver", &OrvGameController::soundGameOver)
      .field("soundVictory", &OrvGameController::soundVictory)
      .field("soundSourceTag", &OrvGameController::soundSourceTag)
      .field("eventSystem", &OrvGameController::eventSystem)
      .field("dynamicXML", &OrvGameController::dynamicXML)
      .field("currentCategory", &OrvGameController::currentCategory)
      .field("currentPlayer", &OrvGameController::currentPlayer)
      .field("playInTurns", &OrvGameController::playInTurns)
      .field("livesBarWidth", &OrvGameController::livesBarWidth)
      .field("playersObject", &OrvGameController::playersObject)
      .field("imageObject", &OrvGameController::imageObject)
      .field("videoObject", &OrvGameController::videoObject)
      .field("questionsTemp", &OrvGameController::questionsTemp)
      .field("currentQuestion", &OrvGameController::currentQuestion)
      .field("askingQuestion", &OrvGameController::askingQuestion)
      .field("defaultQuestionsPerGroup", &OrvGameController::defaultQuestionsPerGroup)
      .field("questionCount", &OrvGameController::questionCount)
      .field("progressObject", &OrvGameController::progressObject)
      .field("progressTabObject", &OrvGameController::progressTabObject)
      .field("progressTextObject", &OrvGameController::progressTextObject)
      .field("progressTabSize", &OrvGameController::progressTabSize)
      .field("questionLimitCount", &OrvGameController::questionLimitCount)
      .field("correctAnswers", &OrvGameController::correctAnswers)
      .field("mistakeCount", &OrvGameController::mistakeCount)
      .field("timeLeft", &OrvGameController::timeLeft)
      .field("timerRunning", &OrvGameController::timerRunning)
      .field("bonus", &OrvGameController::bonus)
      .field("highScore", &OrvGameController::highScore)
      .field("answerObjects", &OrvGameController::answerObjects)
      .field("timerIcon", &OrvGameController::timerIcon)
      .field("timerBar", &OrvGameController::timerBar)
      .field("timerText", &OrvGameController::timerText)
      .field("timerAnimated", &OrvGameController::timerAnimated)
      .field("isGameOver", &OrvGameController::isGameOver)
      .field("soundSource", &OrvGameController::soundSource)
      .field("soundPlayTime", &OrvGameController::soundPlayTime)
      .field("keyboardControls", &OrvGameController::keyboardControls)
      // messages
      .method("StartGame", &OrvGameController::StartGame)
      .method("SetQuestions", &OrvGameController::SetQuestions)
      .method("SetCategoryName", &OrvGameController::SetCategoryName)
      // what buttons, sliders and delayed calls reach by name
      .method("SetNumberOfPlayers", &OrvGameController::SetNumberOfPlayers)
      .method("ChooseAnswer", &OrvGameController::ChooseAnswer)
      .method("SkipQuestion", &OrvGameController::SkipQuestion)
      .method("ExtraLife", &OrvGameController::ExtraLife)
      .method("Restart", &OrvGameController::Restart)
      .method("MainMenu", &OrvGameController::MainMenu)
      .method("RichiamoInterstiziale", &OrvGameController::RichiamoInterstiziale)
      .method("ShowLargerImage", &OrvGameController::ShowLargerImage)
      .method("PlayQuestionSound", &OrvGameController::PlayQuestionSound)
      .method("PlayAnswerSound", &OrvGameController::PlayAnswerSound)
      .method("GameOver", &OrvGameController::GameOver)
      .method("Victory", &OrvGameController::Victory)
      .method("RevealImage", &OrvGameController::RevealImage)
      .method("ResetQuestion", &OrvGameController::ResetQuestion)
      .method("AskQuestion", &OrvGameController::AskQuestion);
}

Question* OrvGameController::questionAt(int index) const {
  if (!questions || index < 0 || index >= int(questions->size())) return nullptr;
  return (*questions)[size_t(index)].get();
}

Node* OrvGameController::questionText() const {
  Node* panel = questionObject.get();
  return panel ? panel->child("Text") : nullptr;
}

Node* OrvGameController::bonusLabel() const {
  Node* b = bonusObject.get();
  return b ? b->child("Text") : nullptr;
}

void OrvGameController::setBonusLabel() { setText(textOn(bonusLabel()), numberText(bonus)); }

void OrvGameController::select(Node* node) {
  if (auto* es = eventSystem.get()) es->setSelected(node);
}

void OrvGameController::playEffect(const SoundClip& clip) {
  if (clip && soundSource) playOnce(*soundSource, clip);
}

void OrvGameController::onStart() {
  Engine& e = engine();
  Log& log = e.log();
  const std::string who = "OrvGameController: ";

  initialiseAds(e);
  callLater("RichiamoInterstiziale", 2.0);
  setMultiTouch(e, false);

  eventSystem = EventSystem::current(e);
  if (eventSystem && isHandheld(e)) eventSystem->pointerInput = false;

  for (Node* screen : {gameOverCanvas.get(), victoryCanvas.get(), largerImageCanvas.get()})
    if (screen) screen->setActive(false);

  highScore = prefFloat(e, keys::highScoreKey(e.scenes().activeName()), 0);

  if (Node* icon = e.find("TimerIcon")) {
    timerIcon = icon;
    timerBar = icon->child("Bar");
    timerText = icon->child("Text");
  }
  if (Node* animated = e.find("TimerAnimated"); animated && hasClipAnimation(*animated)) timerAnimated = animated;

  if (globalTime > 0) timeLeft = globalTime;

  playersObject = e.find("PlayersObject");

  defaultQuestionsPerGroup = questionsPerGroup;
  SetNumberOfPlayers(float(numberOfPlayers));

  if (!soundSourceTag.empty()) soundSource = e.findWithTag(soundSourceTag);

  // Required content: without it no question can be shown, so the set-up stops here.
  Node* panel = questionObject.get();
  if (!panel) {
    log.error(who + "questionObject is not set: the quiz cannot start");
    return;
  }
  if (!textOn(panel->child("Text"))) {
    log.error(who + "the question panel '" + panel->name() +
              "' has no child \"Text\" with a text: the quiz cannot start");
    return;
  }
  if (bonusObject && !textOn(bonusLabel())) {
    log.error(who + "the bonus object '" + bonusObject->name() +
              "' has no child \"Text\" with a text: the quiz cannot start");
    return;
  }
  Node* answers = e.find("Answers");
  if (!answers) {
    log.error(who + "the scene has no object named \"Answers\": the quiz cannot start");
    return;
  }
  for (size_t i = 0; i < answers->childCount(); ++i) {
    Node& slot = answers->child(i);
    if (!slot.get<Button>() || !childText(&slot)) {
      log.error(who + "the answer slot '" + slot.path() +
                "' needs a button and a child \"Text\": the quiz cannot start");
      return;
    }
  }

  if (bonusObject) setText(textOn(bonusLabel()), "");
  setText(textOn(panel->child("Text")), "");
  for (const char* name : {"ButtonContinue", "ButtonPlaySound"})
    if (Node* n = panel->child(name)) n->setActive(false);
  imageObject = panel->child("Image");
  videoObject = panel->child("Video");
  if (Node* img = imageObject.get()) {
    if (auto* image = img->get<Image>()) image->picture = nullptr;
    img->setActive(false);
  }
  if (videoObject) videoObject->setActive(false);
  if (auto* b = panel->get<Button>()) b->interactable = false;

  wireAnswerSlots(*answers);
  setUp_ = true;

  if (Node* start = startCanvas.get())
    start->setActive(true);
  else
    startRoutine(StartGame());
}

void OrvGameController::wireAnswerSlots(Node& answers) {
  answerObjects.clear();
  Ref<OrvGameController> self(this);
  for (size_t i = 0; i < answers.childCount(); ++i) {
    Node& slot = answers.child(i);
    answerObjects.emplace_back(&slot);
    Ref<Node> slotRef(&slot);
    slot.get<Button>()->addListener([self, slotRef] {
      if (auto* c = self.get()) c->ChooseAnswer(slotRef);
    });
    setText(childText(&slot), "");
    for (const char* name : {"Image", "Video"})
      if (Node* n = slot.child(name)) n->setActive(false);
    slot.setActive(false);
  }
}

void OrvGameController::SetQuestions(QuestionList list) { questions = list ? std::move(list) : makeQuestionList(); }

void OrvGameController::SetCategoryName(std::string name) { currentCategory = std::move(name); }

Routine OrvGameController::StartGame() {
  Engine& e = engine();
  if (!setUp_) {
    e.log().error("OrvGameController: the quiz cannot start, its scene is missing required objects");
    co_return;
  }
  if (players.empty()) {
    e.log().error("You cannot play the game without setting up at least one player in the Player Options list");
    co_return;
  }
  if (!questions) questions = makeQuestionList();

  isGameOver = false;
  questionCount = 0;
  questionsShown = 0;
  inStep_ = false;
  answeredRight_.clear();
  currentQuestion = firstQuestion - 2;
  questionLimit = std::clamp(questionLimit, 0, int(questions->size()));

  if (Node* bar = e.find("ProgressObject")) progressObject = bar;
  if (Node* tab = findByPath(e, "ProgressObject/Tab")) {
    progressTabObject = tab;
    Node* bar = tab->parent();
    // Copies go right after the template, so child (template + n) is the tab of
    // question n even when the bar holds other children, such as its counter.
    for (int i = 0; i < questionLimit; ++i) {
      Node& copy = e.copy(*tab, bar);
      copy.setSiblingIndex(tab->siblingIndex() + 1 + size_t(i));
      copy.transform.scale = glm::vec3(1);
      copy.transform.position = glm::vec3(1);
      setText(childText(&copy), std::to_string(i + 1));
    }
    if (auto* grid = bar->get<GridLayout>()) progressTabSize = grid->cellSize.x;
    tab->setActive(false);
  }
  if (Node* counter = findByPath(e, "ProgressObject/Text")) {
    progressTextObject = counter;
    questionLimitCount = 0;
    setText(textOn(counter), std::to_string(questionLimitCount) + "/" + std::to_string(questionLimit));
  }

  if (Component* holder = listHolderOn(node(), *this)) {
    questions = *static_cast<QuestionList*>(holder->type().field("questions")->address(*holder));
    if (!questions) questions = makeQuestionList();
    currentCategory = *static_cast<std::string*>(holder->type().field("categoryName")->address(*holder));
  }

  co_await NextPhysicsStep{};

  // The question-file fetcher: asked for its file, then given its time to deliver it.
  if (!dynamicXML)
    if (auto* found = e.findComponent<QuestionFileSource>()) dynamicXML = dynamic_cast<Component*>(found);
  if (auto* source = dynamic_cast<QuestionFileSource*>(dynamicXML.get())) {
    const double wait = source->loadTimeout();
    dynamicXML->node().send("GetXMLFromAddress", source->addressTypeName());
    co_await Seconds{wait};
  }

  for (auto& q : *questions) {
    if (!quizFollowup.empty()) q->followup = quizFollowup;
    if (quizFollowupImage) q->followupImage = quizFollowupImage;
    if (quizFollowupSound) q->followupSound = quizFollowupSound;
    if (quizTime > 0) q->time = quizTime;
    if (quizBonus > 0) q->bonus = quizBonus;
  }

  SetQuestionList();
  startRoutine(AskQuestion());
}

void OrvGameController::SetQuestionList() {
  if (!questions) questions = makeQuestionList();
  if (randomizeQuestions) ShuffleQuestions(questions);
  if (sortQuestions)
    std::sort(questions->begin(), questions->end(),
              [](const QuestionRef& a, const QuestionRef& b) { return a->bonus < b->bonus; });
  else
    questionsPerGroup = int(questions->size());
}

QuestionList OrvGameController::ShuffleQuestions(QuestionList list) {
  if (!list) return list;
  int n = int(list->size());
  for (int i = 0; i < n; ++i) std::swap((*list)[size_t(i)], (*list)[size_t(engine().random().intBetween(i, n - 1))]);
  return list;
}

std::vector<Answer>& OrvGameController::ShuffleAnswers(std::vector<Answer>& list) {
  int n = int(list.size());
  for (int i = 0; i < n; ++i) std::swap(list[size_t(i)], list[size_t(engine().random().intBetween(i, n - 1))]);
  return list;
}

void OrvGameController::onFrame() {
  Engine& e = engine();
  const float dt = float(e.time().delta());

  if (progressObject && progressTabObject)
    if (auto* rect = progressObject->get<UIRect>())
      rect->anchoredPosition.x =
          lerp(rect->anchoredPosition.x, progressTabSize * (0.5f - float(questionLimitCount)), dt * 10);

  if (currentPlayerValid()) {
    Player& p = players[size_t(currentPlayer)];
    if (playersObject && p.nameText && bonusObject && bonusObject->worldPosition().x != p.nameText->worldPosition().x)
      if (auto* rect = playersObject->get<UIRect>())
        rect->anchoredPosition.x = lerp(rect->anchoredPosition.x, -200.0f * float(currentPlayer) - 100.0f, dt * 10);

    if (p.score < p.scoreCount) {
      // Never past the score earned: a fractional bonus would otherwise show more than was won.
      p.score = std::min(std::ceil(lerp(p.score, p.scoreCount, dt * 10)), p.scoreCount);
      UpdateScore();
    }

    if (Node* bar = p.livesBar.get()) {
      if (Text* label = childText(bar)) {
        label->text = numberText(p.lives);
      } else if (auto* rect = bar->get<UIRect>()) {
        glm::vec2 size = rect->size();
        size.x += (p.lives * livesBarWidth - size.x) * std::clamp(dt * 8, 0.0f, 1.0f);
        rect->setSize(size);
      }
    }
  }

  if (!isGameOver) {
    if (!keyboardControls && (inputAxis(e, "Horizontal") != 0 || inputAxis(e, "Vertical") != 0)) {
      keyboardControls = true;
      // Not from under a panel (the pause, an ad): the keys belong to the screen on top.
      if (askingQuestion && eventSystem && !eventSystem->firstSelected)
        for (auto& slot : answerObjects)
          if (auto* b = slot ? slot->get<Button>() : nullptr;
              b && b->isInteractable() && Canvas::of(*slot) == UIScreen::keyboardCanvas(e)) {
            select(slot.get());
            break;
          }
    }
    if (inputAxisRaw(e, "Mouse X") != 0 || inputAxisRaw(e, "Mouse Y") != 0 || mouseButtonWentDown(e, 0) ||
        touchCount(e) > 0)
      keyboardControls = false;

    if (timeLeft > 0 && timerRunning) timeLeft -= dt;
    UpdateTime();
  }

  if (soundPlayTime > 0) soundPlayTime -= dt;
}

}  // namespace cc
