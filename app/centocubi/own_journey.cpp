#include "app/centocubi/own_journey.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "world/level_climb.h"

namespace cc {
namespace {

using climb::kQuestionsPerStep;
using climb::kSteps;
constexpr int kLevels = 100;

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

std::filesystem::path ownJourneyFolder(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  if (full.empty()) full = file;
  std::string name;
  for (char c : file.stem().string())
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  if (name.size() > 40) name.resize(40);
  char hash[9];
  std::snprintf(hash, sizeof hash, "%08x", fnv1a(full.string()));
  return dataDir / "viaggi" / (name + "-" + hash);
}

QuestionList ownLevelQuestions(const QuestionArray& all, int block) {
  QuestionList level = makeQuestionList();
  if (all.empty()) return level;
  QuestionArray sorted = all;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QuestionRef& a, const QuestionRef& b) { return a->bonus < b->bonus; });
  const size_t per = size_t(kSteps * kQuestionsPerStep);
  // The levels' windows slide over the list from the easiest to the hardest.
  const size_t start = sorted.size() > per ? (sorted.size() - per) * size_t(block - 1) / size_t(kLevels - 1) : 0;
  for (size_t i = 0; i < per; ++i) {
    auto q = std::make_shared<Question>(*sorted[(start + i) % sorted.size()]);
    q->bonus = climb::stepBonus(block, int(i / size_t(kQuestionsPerStep)));
    level->push_back(std::move(q));
  }
  return level;
}

}  // namespace cc
