// What a holder logs about a question file it read.
#include "engine/log.h"
#include "quiz/question_file.h"

namespace cc {

void logQuestionFileResult(Log& log, const QuestionFileResult& result, std::string_view who) {
  if (!result) {
    log.error(std::string(who) + ": question file not read, nothing changed: " + result.message());
    return;
  }
  if (result.largestOverflow > 0) log.warning(answerSlotsWarning(result.largestOverflow));
}

}  // namespace cc
