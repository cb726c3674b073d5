#pragma once
// The game's scenes, set up on an engine: the same for the window and for the
// headless run.

#include <filesystem>
#include <string>

namespace cc {

class Engine;

struct GameOptions {
  std::filesystem::path assetsDir;  // holds questions/, Images/, Sounds/, fonts/
  std::string questionFile = "questions/cultura_generale.xml";
  // The online service's address ("http://127.0.0.1:8080"); empty: the
  // preference "IndirizzoCloud", and when that is empty too, the embedded cloud.
  std::string cloudUrl;
};

// Registers the scenes of the build list and loads the first one.
void setupGame(Engine& engine, const GameOptions& options);

}  // namespace cc
