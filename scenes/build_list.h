#pragma once
// Registers the game's scenes on an engine in build-list order (the indices
// and names of world/build_list.h): the first scene, the sign-in, the menu,
// the world, the reset, the ranking, the hundred quiz levels, the end of the
// journey, then the free quiz and the list demo. A scene that another part of
// the game builds can be given in place of its stand-in. Main thread only.

#include <filesystem>
#include <functional>

#include "engine/engine.h"
#include "quiz/records.h"

namespace cc {

struct BuildListOptions {
  std::filesystem::path assetsDir;  // holds questions/, Sounds/, ...
  SceneBuilder first;               // empty: the first start, then on to the sign-in
  SceneBuilder signIn;              // empty: a stand-in that moves on to the menu
  SceneBuilder ranking;             // empty: a stand-in with a way back
  SceneBuilder freeQuiz;            // empty: none
  // The questions of block n's level in place of its own; empty: the level's own.
  std::function<QuestionList(Engine&, int block)> levelQuestions;
};

// Throws std::logic_error when the engine's build list is not empty.
void registerBuildList(Engine& e, const BuildListOptions& options);

}  // namespace cc
