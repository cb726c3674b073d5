#pragma once
// The ranking screen: reads the hundred best records of the cloud database,
// shows them highest first on the pooled list (place, name, score, quizzes
// ended, avatar), finds the signed-in player's place and stores it with the
// score in the save store ("PosizioneGiocatore", "PunteggioGiocatore"), and
// sums up the rows the player selects. It waits for the answer, saying so,
// up to the request's deadline, and says when none came. Rows from an answer kept while the
// online service could not be reached are marked as not current. Each visit builds the list once;
// CaricaScena reloads the screen. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "listview/list_event.h"
#include "online/equipment.h"
#include "platform/cloud/snapshot.h"

namespace cc {

// A fetched row: the text forms of "nome", "punteggio" and "cubi".
using RankingRow = std::array<std::string, 3>;

class EquipmentListExample : public Component {
 public:
  static constexpr size_t kRankingSize = 100;

  Picture AvatarSimpatico;
  Ref<EquipmentListController> list;
  Ref<EquipmentListSelectionManager> selectionManager;
  Ref<Text> selectedEquipmentText, selectedEquipmentValueText, maxSelectionSizeText;
  // Shown when the rows are the last answer kept on the device (the online
  // service could not be reached), hidden when they are current.
  Ref<Text> notCurrentText;
  bool answerCurrent = true;
  std::vector<RankingRow> leaderBoardfirebase;  // highest first, once the answer came
  std::vector<std::string> leaderBoardKeys;     // the records' account keys, row by row
  // "Caricamento della classifica…" while the answer is awaited, then what
  // went wrong when it failed or did not come by `answerDeadline`.
  Ref<Text> statusText;
  float answerDeadline = 6;  // real seconds: the online service's own deadline for a request, and a margin
  // Raised once the routine has stored the player's place and score (also when it found no rows).
  ListEvent<> rankingStored;

  void onStart() override;
  Routine Ranking();
  void CaricaScena();
  void SetMaxSelectionSize(float value);
  void updateSelection();
  static void describe(Describe<EquipmentListExample>& d);

 private:
  void storeOwnScore(const std::string& userId);
  void say(const char* text);
  ListenerId selectionListener_ = 0;
  bool answered_ = false, failed_ = false;
};

// The answer of the ranking query as rows, highest score first.
std::vector<RankingRow> rankingRows(const Snapshot& answer);
// The account keys of those rows, in the same order.
std::vector<std::string> rankingKeys(const Snapshot& answer);

inline constexpr const char* kRankingWaiting = "Caricamento della classifica…";
inline constexpr const char* kRankingFailed = "Classifica non disponibile: il servizio online non risponde";

}  // namespace cc
