#include "online/equipment_list_example.h"

#include <algorithm>
#include <stdexcept>

#include "engine/store/save_store.h"
#include "online/culture.h"
#include "online/firebase_log.h"
#include "platform/cloud/cloud.h"
#include "world/keys.h"

namespace cc {

namespace {

void storeText(Engine& e, const keys::SaveKey<std::string>& key, const std::string& value) {
  auto& store = e.service<SaveStore>();
  SaveRoot root = store.openForWriting(key.root);
  root.writeText(key.key, value);
  store.commit(root);
}

int32_t scoreOf(const RankingRow& row) {
  auto v = parseWhole32(row[1]);
  if (!v) throw std::invalid_argument("the score \"" + row[1] + "\" of " + row[0] + " is not a whole number");
  return *v;
}

}  // namespace

std::vector<RankingRow> rankingRows(const Snapshot& answer) {
  std::vector<RankingRow> rows;
  for (const Snapshot& record : answer.children())
    rows.push_back({record.child("nome").text(), record.child("punteggio").text(), record.child("cubi").text()});
  std::reverse(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> rankingKeys(const Snapshot& answer) {
  std::vector<std::string> keys;
  for (const Snapshot& record : answer.children()) keys.push_back(record.key());
  std::reverse(keys.begin(), keys.end());
  return keys;
}

void EquipmentListExample::onStart() { startRoutine(Ranking()); }

void EquipmentListExample::say(const char* text) {
  if (Text* t = statusText.get()) {
    t->node().setActive(text != nullptr);
    if (text) t->text = text;
  }
}

Routine EquipmentListExample::Ranking() {
  Engine& e = engine();
  auto& cloud = e.service<CloudService>();
  Ref<EquipmentListExample> self(this);
  Log* log = &e.log();
  cloud.root().orderByChild("punteggio").keepLast(kRankingSize).readOnce([self, log](const Outcome<Snapshot>& r) {
    if (!r.ok()) {
      log->info("Fail To Load");
      if (auto* me = self.get()) me->answered_ = me->failed_ = true;
      return;
    }
    std::vector<RankingRow> rows = rankingRows(r.value);  // made apart, handed over whole
    std::vector<std::string> keys = rankingKeys(r.value);
    if (auto* me = self.get()) {
      me->leaderBoardfirebase = std::move(rows);
      me->leaderBoardKeys = std::move(keys);
      me->answerCurrent = r.value.current();
      me->answered_ = true;
    }
  });

  // The answer, however long it takes up to the request's own deadline; the screen says it waits.
  say(kRankingWaiting);
  const double asked = e.time().realNow();
  co_await Until([this, &e, asked] { return answered_ || e.time().realNow() - asked > answerDeadline; });
  if (!answered_ || failed_) {
    say(kRankingFailed);
    if (!answered_) log->info("Classifica: nessuna risposta dal servizio online");
    rankingStored.raise();
    co_return;
  }
  say(nullptr);

  const std::vector<RankingRow> rows = leaderBoardfirebase;
  const std::vector<std::string> keys = leaderBoardKeys;
  log->info("QUI " + std::to_string(rows.size()));
  if (Text* mark = notCurrentText.get()) mark->node().setActive(!answerCurrent);
  if (!answerCurrent) log->info("Classifica: l'ultima ricevuta, il servizio online non risponde");
  std::optional<CloudUser> user = cloud.currentUser();
  // The player's own row is the one of their account: another player may have the same name.
  int found = -1;
  // The names in one line, the first few of them: a hundred lines a visit would bury the rest of the log.
  constexpr size_t kNamesLogged = 3;
  std::string names;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < kNamesLogged) names += (i ? ", " : "") + rows[i][0];
    if (found < 0 && user && i < keys.size() && keys[i] == user->userId) found = int(i);
  }
  if (rows.size() > kNamesLogged) names += ", ... (" + std::to_string(rows.size()) + " nomi)";
  log->info("LISTA NOMI " + names);
  log->info("Result " + std::to_string(found));

  for (size_t i = 0; i < rows.size(); ++i) {
    const RankingRow& row = rows[i];
    if (EquipmentListController* l = list.get())
      l->AddItem(Equipment(row[0], "CUBES: " + row[2], float(i + 1), AvatarSimpatico, scoreOf(row)));
    else
      scoreOf(row);  // a bad score stops here all the same
    if (found == int(i)) {
      log->info("QUESTO E' UN INDICE " + std::to_string(i));
      storeText(e, keys::posizioneGiocatore, std::to_string(i + 1));
      storeText(e, keys::punteggioGiocatore, row[1]);
    }
  }
  bool waitsForOwnScore = false;
  if (found < 0 && !rows.empty()) {
    storeText(e, keys::posizioneGiocatore, std::string(keys::outRanking));
    if (user) {
      storeOwnScore(user->userId);
      waitsForOwnScore = true;
    }
  }
  if (!waitsForOwnScore) rankingStored.raise();
  if (EquipmentListSelectionManager* s = selectionManager.get())
    selectionListener_ = s->SelectionChangedEvent().addListener([self] {
      if (auto* me = self.get()) me->updateSelection();
    });
}

void EquipmentListExample::storeOwnScore(const std::string& userId) {
  Engine* e = &engine();
  Ref<EquipmentListExample> self(this);
  e->service<CloudService>().root().child(userId).readOnce([e, self](const Outcome<Snapshot>& r) {
    if (r.ok()) storeText(*e, keys::punteggioGiocatore, r.value.child("punteggio").text());  // else nothing stored
    if (auto* me = self.get()) me->rankingStored.raise();
  });
}

void EquipmentListExample::CaricaScena() { engine().scenes().load(kRankingScene); }

void EquipmentListExample::SetMaxSelectionSize(float value) {
  int size = int(value);  // towards zero
  if (auto* s = selectionManager.get()) s->SetMaxSelectedItems(size);
  if (Text* t = maxSelectionSizeText.get()) t->text = std::to_string(size);
  updateSelection();
}

void EquipmentListExample::updateSelection() {
  auto* s = selectionManager.get();
  if (!s) return;
  std::string names;
  double sum = 0;
  for (const Equipment& m : s->SelectedItems()) {
    names += (names.empty() ? "" : ", ") + m.name;
    sum += m.price;
  }
  if (Text* t = selectedEquipmentText.get())
    t->text =
        "(" + std::to_string(s->SelectedItems().size()) + "/" + std::to_string(s->MaxSelectedItems()) + ")\n" + names;
  if (Text* t = selectedEquipmentValueText.get()) t->text = engine().service<Culture>().currency(sum, 2);
}

void EquipmentListExample::describe(Describe<EquipmentListExample>& d) {
  d.name("EquipmentListExample")
      .field("AvatarSimpatico", &EquipmentListExample::AvatarSimpatico)
      .field("list", &EquipmentListExample::list)
      .field("selectionManager", &EquipmentListExample::selectionManager)
      .field("selectedEquipmentText", &EquipmentListExample::selectedEquipmentText)
      .field("selectedEquipmentValueText", &EquipmentListExample::selectedEquipmentValueText)
      .field("maxSelectionSizeText", &EquipmentListExample::maxSelectionSizeText)
      .field("notCurrentText", &EquipmentListExample::notCurrentText)
      .method("CaricaScena", &EquipmentListExample::CaricaScena)
      .method("SetMaxSelectionSize", &EquipmentListExample::SetMaxSelectionSize)
      .method("updateSelection", &EquipmentListExample::updateSelection);
}

}  // namespace cc
