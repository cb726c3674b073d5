// An engine's question-file settings: resource names are looked up among its
// built-in resources ("Images/<name>", "Sounds/<name>").
#include "engine/engine.h"
#include "engine/resources/resources.h"
#include "quiz/question_file.h"

namespace cc {

std::unique_ptr<QuestionFileSettings> QuestionFileSettings::createDefault(Engine& engine) {
  auto settings = std::make_unique<QuestionFileSettings>();
  Engine* e = &engine;  // the settings are a service of this engine and never outlive it
  settings->resources.picture = [e](const std::string& path) { return e->service<Resources>().picture(path); };
  settings->resources.sound = [e](const std::string& path) { return e->service<Resources>().soundClip(path); };
  return settings;
}

}  // namespace cc
