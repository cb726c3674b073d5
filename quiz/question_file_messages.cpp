// The texts a holder logs about a question file it read.
#include "quiz/question_file.h"

namespace cc {

std::string QuestionFileResult::message() const {
  if (line > 0) return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + description;
  return description;
}

std::string answerSlotsWarning(int largestOverflow) {
  return "Some of the questions in the Xml file have more answers than the maximum number of Answer Objects you "
         "have in the game. Increase the number of Answer Objects to " +
         std::to_string(largestOverflow + 1) +
         " to accomodate the extra answers. Read more about it in the documentation file.";
}

}  // namespace cc
