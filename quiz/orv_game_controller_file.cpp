// The controller's question-file reader and writer.
//
// Stub until the question-file reader lands in quiz/question_file*: LoadXml
// then reads xmlText into a fresh array and makes it `questions` (after the
// current list when `append`), warning when answers overflow the slots;
// SaveXml writes `questions` back as question-file text.

#include "quiz/orv_game_controller.h"

namespace cc {

void OrvGameController::LoadXml(const std::string& xmlText, bool append) {
  (void)xmlText;
  (void)append;
  engine().log().error("OrvGameController: this build cannot read question files yet");
}

std::string OrvGameController::SaveXml() const { return {}; }

}  // namespace cc
