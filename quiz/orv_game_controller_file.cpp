// The controller's question-file reader and writer, over the shared reader:
// answers are counted against the answer slots, and a file that cannot be
// read leaves the list as it was.

#include "quiz/orv_game_controller.h"

namespace cc {

QuestionFileResult OrvGameController::LoadXml(const std::string& xmlText, bool append) {
  Engine& e = engine();
  QuestionFileReadOptions options;
  // In a running game the slots found at the set-up count; before it, those the scene holds.
  if (setUp_) {
    options.answerSlots = int(answerObjects.size());
  } else {
    Node* answers = e.find("Answers");
    options.answerSlots = answers ? int(answers->childCount()) : 0;
  }
  QuestionFileResult result =
      cc::LoadXml(questions, questionsTemp, xmlText, append, e.service<QuestionFileSettings>(), options);
  logQuestionFileResult(e.log(), result, "OrvGameController");
  return result;
}

std::string OrvGameController::SaveXml() const { return cc::SaveXml(questions); }

}  // namespace cc
