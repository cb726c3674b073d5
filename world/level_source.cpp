#include "world/level_source.h"

#include <cstdio>
#include <stdexcept>

namespace cc {

std::string levelFile(int block) {
  char name[40];
  std::snprintf(name, sizeof name, "questions/levels/livello_%03d.xml", block);
  return name;
}

LevelSource levelSource(const std::filesystem::path& assetsDir, int block) {
  if (block < 1 || block > 100) throw std::out_of_range("no quiz level for block " + std::to_string(block));
  if (block % 10 == 0) return {LevelSource::Kind::Arithmetic, {}, block / 10, false};
  std::error_code ec;
  if (std::filesystem::is_regular_file(assetsDir / levelFile(block), ec))
    return {LevelSource::Kind::File, levelFile(block), 0, false};
  if (std::filesystem::is_regular_file(assetsDir / kGeneralQuestionFile, ec))
    return {LevelSource::Kind::File, kGeneralQuestionFile, 0, true};
  // Nothing to read: the generator, at the level of the block within its ten.
  return {LevelSource::Kind::Arithmetic, {}, (block - 1) % 10 + 1, true};
}

}  // namespace cc
