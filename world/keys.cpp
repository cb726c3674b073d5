#include "world/keys.h"

namespace cc::keys {

std::string blockRoot(int number) { return std::string(blockRootPrefix) + std::to_string(number); }

std::string highScoreKey(std::string_view sceneName) { return std::string(sceneName) + std::string(highScoreSuffix); }

std::string completedKey(std::string_view categoryName) {
  return std::string(categoryName) + std::string(completedSuffix);
}

}  // namespace cc::keys
