#pragma once
// OrvGameController: runs one quiz level of a quiz scene, from the set-up at
// scene start to the end of the run. It finds its screen objects by name, takes
// a question list (its own, a category's, a fetched file's), orders it into bonus
// groups, asks the questions with their shuffled answers, judges the taps on the
// answer slots, runs the countdown, the score and the lives of every player and
// passes the turn.
//
// Not for: reading question files (the question-file reader), fetching them
// (the fetcher), drawing (the UI canvas).
//
// Main thread only: set-up, messages, button handlers, the per-frame update and
// the routines all run there.
//
// The work is split by concern: orv_game_controller.cpp (set-up, start routine,
// question order, per-frame update), _asking.cpp, _score.cpp, _players.cpp,
// _end.cpp, _media.cpp and _file.cpp.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "quiz/question_file.h"
#include "quiz/quiz_services.h"
#include "quiz/records.h"

namespace cc {

class Button;
class EventSystem;
class Text;

// An active object by a path whose first name is found anywhere in the scene
// ("ProgressObject/Tab"); null when any part is missing or inactive.
Node* findByPath(Engine& e, std::string_view path);

class OrvGameController : public Component {
 public:
  // ---- configuration, set on the scene ----
  std::vector<Player> players;
  float lives = 3;
  int numberOfPlayers = 4;
  Ref<Node> questionObject;
  QuestionList questions = makeQuestionList();
  int firstQuestion = 1;
  bool randomizeQuestions = true;
  bool randomizeAnswers = true;
  bool sortQuestions = true;
  bool dontRepeatQuestions = true;
  int questionsPerGroup = 2;
  int questionLimit = 0;
  int maximumMistakes = 2;
  float globalTime = 0;
  float timeLoss = 0;
  float timeBonus = 0;
  float bonusLoss = 0.5f;
  float scoreToVictory = 0;
  bool showCorrectAnswer = true;
  float imageCloseupZoom = 0;
  float mediaDownloadDeadline = 15;  // seconds a question's picture or sound may take to download
  // The run's points go to the journey's running total; off for a quiz apart
  // from the journey (the free quiz). The online record and the scene's high
  // score take them either way.
  bool addsToJourneyTotal = true;
  // The run counts on the signed-in account's online record (one quiz more, its
  // points); off for a quiz of the player's own questions, which the ranking
  // cannot weigh against the game's.
  bool addsToOnlineRecord = true;
  std::string quizFollowup;
  Picture quizFollowupImage;
  SoundClip quizFollowupSound;
  float quizTime = 0;
  float quizBonus = 0;
  Ref<Node> bonusObject;
  Ref<Node> startCanvas;
  Ref<Node> gameOverCanvas, victoryCanvas, largerImageCanvas;
  std::string mainMenuLevelName = "CS_StartMenu";
  AnimationClipRef animationShow, animationHide, animationCorrect, animationWrong, animationQuestion;
  SoundClip soundQuestion, soundCorrect, soundWrong, soundTimeUp, soundGameOver, soundVictory;
  std::string soundSourceTag = "Sound";

  // ---- run state ----
  Ref<EventSystem> eventSystem;
  Ref<Component> dynamicXML;  // the scene's question-file fetcher
  std::string currentCategory;
  int currentPlayer = 0;
  bool playInTurns = true;
  float livesBarWidth = 128;
  Ref<Node> playersObject;
  Ref<Node> imageObject;
  Ref<Node> videoObject;
  QuestionList questionsTemp;
  int currentQuestion = -1;
  bool askingQuestion = false;
  int defaultQuestionsPerGroup = 0;
  int questionCount = 0;
  Ref<Node> progressObject, progressTabObject, progressTextObject;
  float progressTabSize = 0;
  int questionLimitCount = 0;
  int correctAnswers = 0;
  int questionsShown = 0;  // questions shown in this run, each counted once when it opens
  int mistakeCount = 0;
  float timeLeft = 10;
  bool timerRunning = false;
  float bonus = 0;
  float highScore = 0;
  std::vector<Ref<Node>> answerObjects;
  Ref<Node> timerIcon, timerBar, timerText, timerAnimated;
  bool isGameOver = false;
  Ref<Node> soundSource;
  float soundPlayTime = 0;
  bool keyboardControls = false;

  // ---- engine callbacks ----
  void onStart() override;  // the set-up
  void onFrame() override;  // the per-frame update

  // ---- set-up and question order ----
  Routine StartGame();
  void SetQuestions(QuestionList list);  // keeps that very array
  void SetCategoryName(std::string name);
  void SetQuestionList();
  QuestionList ShuffleQuestions(QuestionList list);
  std::vector<Answer>& ShuffleAnswers(std::vector<Answer>& list);

  // ---- asking ----
  Routine AskQuestion();
  void ChooseAnswer(Ref<Node> slot);
  void ShowResult(bool isCorrectAnswer = false);  // the flag has no effect
  void SkipQuestion();
  Routine ResetQuestion(float delay);

  // ---- countdown, score and lives ----
  void UpdateTime();
  void UpdateScore();
  void Updatelives();
  void ExtraLife();

  // ---- players ----
  void SetNumberOfPlayers(float value);
  void UpdatePlayers();

  // ---- end of the run ----
  Routine GameOver(float delay);
  Routine Victory(float delay);
  void Restart();
  void MainMenu();
  void RichiamoInterstiziale();

  // ---- media ----
  Routine LoadImageFromURL(std::string imageURL, Ref<Node> targetImage, bool enlargeButton);
  Routine LoadSoundFromURL(std::string soundURL, QuestionRef targetQuestion, Ref<Node> answerObject, int targetAnswer,
                           bool forFollowup);
  Routine RevealImage(float revealTime);
  void ShowLargerImage(Ref<Node> canvas);
  void PlayQuestionSound();
  void PlayAnswerSound(int answerIndex);

  // ---- question files ----
  // A file that cannot be read leaves the list as it was; the result says why.
  QuestionFileResult LoadXml(const std::string& xmlText, bool append);
  std::string SaveXml() const;

  static void describe(Describe<OrvGameController>& d);

  // Where a run that climbs bonus steps stands: the list sorted into `steps`
  // bonus groups, each finished by `rightPerStep` right answers. Zero steps
  // when the run does not climb (unsorted, or one group holds every question).
  struct Climb {
    int step = 0;  // 1-based step of the question open or last shown; 0 before the first
    int steps = 0;
    int right = 0;  // right answers in this step
    int rightPerStep = 0;
  };
  Climb climb() const;

  // The question at `index` of the list, or null outside it.
  Question* questionAt(int index) const;
  bool currentPlayerValid() const { return currentPlayer >= 0 && currentPlayer < int(players.size()); }

 private:
  void passTurn();
  void playEffect(const SoundClip& clip);
  void select(Node* node);
  void wireAnswerSlots(Node& answers);
  bool hasFollowup(const Question& q) const;
  void showQuestion(Question& q);
  bool markedAsked(int index) const;
  void endWithoutQuestions();
  Node* questionText() const;
  Node* bonusLabel() const;
  void setBonusLabel();
  // The progress bar's tab of the question counted `count`; null when there is none.
  Node* progressTabFor(int count) const;

  void storeRunScore();
  void keepHighScore(float score);

  bool setUp_ = false;                   // the set-up found every required object
  bool questionShown_ = false;           // the open question was shown and not yet judged closed
  bool resetting_ = false;               // a reset routine runs
  uint64_t judgedFrame_ = ~uint64_t(0);  // frame of the last judged tap
  // The records shown in this pass through the list, and their texts: the asked
  // mark is kept by text, so without these a record whose text repeats one already
  // asked would count as asked too, and the level could never reach its end.
  std::unordered_set<QuestionRef> shownThisPass_;  // held: a replaced list's addresses are not reused
  std::unordered_set<std::string> textsShownThisPass_;
  // The step of the question shown last (its bonus as read), and the records
  // answered right in this run: a step that runs out of questions before its
  // right answers comes round again to those it has not had right.
  float scoreStored_ = 0;   // the current player's score when the last end added it to the totals
  bool continued_ = false;  // ExtraLife took the run on after an end that was already counted
  bool inStep_ = false;
  float stepBonus_ = 0;
  std::unordered_set<QuestionRef> answeredRight_;
  int comeRoundInStep(int index) const;
};

}  // namespace cc
