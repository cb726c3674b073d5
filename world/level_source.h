#pragma once
// Where the questions of block n's quiz level come from. Levels 10, 20, ...,
// 100 are arithmetic, generated at level n / 10 of the generator; every other
// level reads "questions/levels/livello_NNN.xml" (three digits) from the
// assets. A level whose file is not there yet falls back on the general
// question file, and on the generator when that is missing too.
// Threads: any (it only looks at files).

#include <filesystem>
#include <string>

namespace cc {

struct LevelSource {
  enum class Kind { File, Arithmetic };
  Kind kind = Kind::File;
  std::string file;         // File: relative to the assets folder
  int arithmeticLevel = 0;  // Arithmetic: 1 ... 10
  bool fallback = false;    // the level's own file is missing
};

inline constexpr const char* kGeneralQuestionFile = "questions/cultura_generale.xml";

// "questions/levels/livello_007.xml" for block 7.
std::string levelFile(int block);
// Block 1 ... 100; throws std::out_of_range outside.
LevelSource levelSource(const std::filesystem::path& assetsDir, int block);

}  // namespace cc
