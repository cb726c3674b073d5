#pragma once
// The ranking screen: reads the hundred best records of the cloud database,
// shows them highest first on the pooled list (place, name, score, quizzes
// ended, avatar), finds the signed-in player's place and stores it with the
// score in the save store ("PosizioneGiocatore", "PunteggioGiocatore"), and
// sums up the rows the player selects. Rows from an answer kept while the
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
  ListenerId selectionListener_ = 0;
};

// The answer of the ranking query as rows, highest score first.
std::vector<RankingRow> rankingRows(const Snapshot& answer);

}  // namespace cc
