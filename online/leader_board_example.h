#pragma once
// The small bound leaderboard: the two best records of the cloud database as
// Entry rows of a ListView, with made-up kills and rounds beside the score,
// reordered by a column with OrderList. It waits for the answer, saying so,
// up to the request's deadline, and says when none came. AddNewUserData is a fixed write to
// root / "users" / "email", outside the player's own record: the cloud
// refuses it and the refusal is logged. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "online/list_view.h"

namespace cc {

class LeaderBoardExample : public Component {
 public:
  static constexpr size_t kRankingSize = 2;

  struct Entry : DescribedModel<Entry> {
    std::string name;
    int32_t kills = 0, rounds = 0, score = 0;
    Entry() = default;
    Entry(std::string n, int32_t k, int32_t r, int32_t s) : name(std::move(n)), kills(k), rounds(r), score(s) {}
    static void describe(DescribeModel<Entry>& d) {
      d.property("name", &Entry::name)
          .property("kills", &Entry::kills)
          .property("rounds", &Entry::rounds)
          .property("score", &Entry::score);
    }
  };

  // Its five values are properties, not plain serialisable fields: the JSON serialiser writes none of them.
  struct User {
    int32_t round = 0, lives = 0, level = 0, currentScore = 0, totalScore = 0;
    User(int32_t round_, int32_t lives_, int32_t level_, int32_t currentScore_, int32_t totalScore_)
        : round(round_), lives(lives_), level(level_), currentScore(currentScore_), totalScore(totalScore_) {}
    std::string toJson() const { return "{}"; }
  };

  Ref<ListView> List;
  Ref<Text> SelectedLabel;
  // "Caricamento della classifica…" while the answer is awaited, then what
  // went wrong when it failed or did not come by `answerDeadline`.
  Ref<Text> statusText;
  float answerDeadline = 6;  // real seconds: the online service's own deadline for a request, and a margin
  std::shared_ptr<ModelCollection> Collection = std::make_shared<ModelCollection>();
  std::vector<std::array<std::string, 2>> leaderBoardfirebase;  // "nome", "punteggio"; highest first
  int32_t LunghezzaClassifica = 0;

  LeaderBoardExample() = default;
  LeaderBoardExample(const LeaderBoardExample& o)
      : Component(o),
        List(o.List),
        SelectedLabel(o.SelectedLabel),
        statusText(o.statusText),
        answerDeadline(o.answerDeadline),
        LunghezzaClassifica(o.LunghezzaClassifica) {}

  void onStart() override;
  void onDestroy() override;
  Routine AddEntries();
  void ListOnItemSelected(ModelRef model);
  void OrderList(std::string by);
  void AddNewUserData();
  static void describe(Describe<LeaderBoardExample>& d);

 private:
  ListenerId selectedListener_ = 0;
  bool answered_ = false, failed_ = false;
};

// The culture's text order (letters before their accented forms, case after letter), for "name".
int compareNames(const std::string& a, const std::string& b);

}  // namespace cc
