// Feeds arbitrary text to the question-file reader. Beyond not crashing, the
// reader must agree with itself (the authoring mode refuses exactly what the
// game's mode refuses, and the plain reader gives what the general one gives)
// and whatever it accepts must survive a round trip: writing, reading and
// writing again gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "quiz/question_file.h"
#include "quiz/question_file_internal.h"

namespace {

cc::QuestionFileSettings fuzzSettings() {
  cc::QuestionFileSettings s;
  // Names of even length exist, so both outcomes of a lookup are exercised.
  s.resources.picture = [](const std::string& path) -> cc::Picture {
    if (path.size() % 2) return nullptr;
    auto p = std::make_shared<cc::PictureData>();
    p->name = path.substr(path.find('/') + 1);
    return p;
  };
  s.resources.sound = [](const std::string& path) -> cc::SoundClip {
    if (path.size() % 2) return nullptr;
    auto c = std::make_shared<cc::SoundClipData>();
    c->name = path.substr(path.find('/') + 1);
    return c;
  };
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cc::QuestionFileSettings settings = fuzzSettings();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const cc::QuestionFileResult game = cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4});
  const cc::QuestionFileResult author =
      cc::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4, .collectProblems = true});
  if (bool(game) != bool(author) || game.status != author.status)
    cc::fuzz::fault("the two modes disagree", std::string(text));
  const cc::QuestionFileResult general =
      cc::detail::readQuestionFile(text, nullptr, false, settings, {.answerSlots = 4}, false, nullptr);
  if (game.status != general.status || game.message() != general.message() ||
      game.questionCount != general.questionCount || game.largestOverflow != general.largestOverflow ||
      (game && cc::SaveXml(game.questions) != cc::SaveXml(general.questions)))
    cc::fuzz::fault("the plain and the general reader disagree", std::string(text));
  if (!game) {
    if (game.questions) cc::fuzz::fault("a refused file returned questions", std::string(text));
    return 0;
  }

  const std::string once = cc::SaveXml(game.questions);
  const cc::QuestionFileResult back = cc::readQuestionFile(once, nullptr, false, settings);
  if (!back) cc::fuzz::fault(("the writer's output was refused: " + back.message()).c_str(), once);
  if (back.questions->size() != game.questions->size()) cc::fuzz::fault("the round trip changed the count", once);
  if (cc::SaveXml(back.questions) != once) cc::fuzz::fault("the round trip changed the text", once);
  return 0;
}
