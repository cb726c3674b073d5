#include "app/centocubi/game.h"

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "quiz/question_file.h"
#include "scenes/quiz_scene.h"

namespace cc {

namespace {

QuestionList readQuestions(Engine& e, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    e.log().error("cannot read the question file " + path.string());
    return makeQuestionList();
  }
  std::stringstream text;
  text << in.rdbuf();
  QuestionFileResult r = readQuestionFile(text.str(), nullptr, false, QuestionFileSettings{});
  if (!r) {
    e.log().error(path.string() + ": " + r.message());
    return makeQuestionList();
  }
  return r.questions;
}

}  // namespace

void setupGame(Engine& engine, const GameOptions& options) {
  auto file = options.assetsDir / options.questionFile;
  engine.scenes().add("CS_Quiz", [file](Engine& e) {
    QuizSceneOptions o;
    o.questions = readQuestions(e, file);
    o.playerSlots = 1;
    buildQuizScene(e, o);
  });
  engine.scenes().loadNow(0);
}

}  // namespace cc
