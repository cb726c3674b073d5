#include "online/leader_board_example.h"

#include <algorithm>
#include <stdexcept>

#include "engine/text/utf8.h"
#include "online/equipment_list_example.h"
#include "platform/cloud/cloud.h"

namespace cc {

namespace {

// A UTF-8 text as keys of the comparison: the base letter (lower case) of each
// character, then accents, then case, as a culture orders "a" < "A" < "à" < "b".
struct NameKey {
  std::u32string letters, accents, cases;
};

NameKey keyOf(const std::string& s) {
  // Latin-1 letters with marks, by base letter: À..ÿ.
  static const char kBase[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  NameKey k;
  for (size_t i = 0; i < s.size();) {
    char32_t c = utf8::next(s, i);  // a malformed byte is one U+FFFD
    char32_t base = c, accent = 0;
    if (c >= 0xC0 && c <= 0xFF) {
      base = char32_t(static_cast<unsigned char>(kBase[c - 0xC0]));
      accent = c;
    }
    bool upper = base >= 'A' && base <= 'Z';
    k.letters += upper ? base + 32 : base;
    k.accents += accent;
    k.cases += upper ? 1 : 0;
  }
  return k;
}

}  // namespace

int compareNames(const std::string& a, const std::string& b) {
  NameKey x = keyOf(a), y = keyOf(b);
  if (int c = x.letters.compare(y.letters)) return c;
  if (int c = x.accents.compare(y.accents)) return c;
  return x.cases.compare(y.cases);
}

void LeaderBoardExample::onStart() {
  ListView* list = List.get();
  if (list) {
    list->SetBinding(Collection);
    Ref<LeaderBoardExample> self(this);
    selectedListener_ = list->ItemSelected.addListener([self](ModelRef m) {
      if (auto* me = self.get()) me->ListOnItemSelected(std::move(m));
    });
  }
  LunghezzaClassifica = 0;
  Ref<LeaderBoardExample> self(this);
  Log* log = &engine().log();
  engine()
      .service<CloudService>()
      .root()
      .orderByChild("punteggio")
      .keepLast(kRankingSize)
      .readOnce([self, log](const Outcome<Snapshot>& r) {
        if (!r.ok()) {
          log->info("Fail To Load");
          if (auto* me = self.get()) me->answered_ = me->failed_ = true;
          return;
        }
        std::vector<std::array<std::string, 2>> rows;
        for (const Snapshot& record : r.value.children())
          rows.push_back({record.child("nome").text(), record.child("punteggio").text()});
        std::reverse(rows.begin(), rows.end());
        if (auto* me = self.get()) {  // handed over whole, with its count
          me->LunghezzaClassifica = int32_t(rows.size());
          me->leaderBoardfirebase = std::move(rows);
          me->answered_ = true;
        }
      });
  startRoutine(AddEntries());
}

void LeaderBoardExample::onDestroy() {
  if (ListView* list = List.get()) list->ItemSelected.removeListener(selectedListener_);
}

Routine LeaderBoardExample::AddEntries() {
  Engine& e = engine();
  Random& random = e.random();
  // The answer, however long it takes up to the request's own deadline; the screen says it waits.
  auto say = [this](const char* text) {
    if (Text* t = statusText.get()) {
      t->node().setActive(text != nullptr);
      if (text) t->text = text;
    }
  };
  say(kRankingWaiting);
  const double asked = e.time().realNow();
  co_await Until([this, &e, asked] { return answered_ || e.time().realNow() - asked > answerDeadline; });
  if (!answered_ || failed_) {
    say(kRankingFailed);
    co_return;
  }
  say(nullptr);
  const auto rows = leaderBoardfirebase;
  for (const auto& row : rows) {
    int tag = random.intBetween(1, 998);
    int kills = random.intBetween(1, 99);
    int rounds = random.intBetween(1, 49);
    auto score = parseWhole32(row[1]);
    if (!score) throw std::invalid_argument("the score \"" + row[1] + "\" of " + row[0] + " is not a whole number");
    Collection->add(std::make_shared<Entry>(row[0] + std::to_string(tag), kills, rounds, *score));
  }
}

void LeaderBoardExample::ListOnItemSelected(ModelRef model) {
  Text* label = SelectedLabel.get();
  if (!label) return;
  if (auto* entry = dynamic_cast<Entry*>(model.get()))
    label->text = "Selected Item: " + entry->name + "'s Entry";
  else
    label->text = "Nothing Selected";
}

void LeaderBoardExample::OrderList(std::string by) {
  // Highest first (names from Z to A): whether `a` goes before `b`.
  using GoesFirst = bool (*)(const Entry&, const Entry&);
  GoesFirst goesFirst = nullptr;
  if (by == "name") goesFirst = [](const Entry& a, const Entry& b) { return compareNames(a.name, b.name) > 0; };
  if (by == "kills") goesFirst = [](const Entry& a, const Entry& b) { return a.kills > b.kills; };
  if (by == "rounds") goesFirst = [](const Entry& a, const Entry& b) { return a.rounds > b.rounds; };
  if (by == "score") goesFirst = [](const Entry& a, const Entry& b) { return a.score > b.score; };
  if (goesFirst) {
    std::vector<ModelRef> items = Collection->items();
    std::stable_sort(items.begin(), items.end(), [goesFirst](const ModelRef& a, const ModelRef& b) {
      auto* x = dynamic_cast<const Entry*>(a.get());
      auto* y = dynamic_cast<const Entry*>(b.get());
      if (!x || !y) return false;  // other models keep their place
      return goesFirst(*x, *y);
    });
    Collection = std::make_shared<ModelCollection>(std::move(items));
  }
  if (ListView* list = List.get()) list->SetBinding(Collection);
}

void LeaderBoardExample::AddNewUserData() {
  User user(1, 3, 1, 0, 0);
  Log* log = &engine().log();
  engine().service<CloudService>().root().child("users").child("email").set(user.toJson(), [log](const CloudResult& r) {
    if (!r.ok())
      log->warning("AddNewUserData: the cloud did not store users/email (" + std::string(cloudStatusName(r.status)) +
                   "): " + r.description);
  });
}

void LeaderBoardExample::describe(Describe<LeaderBoardExample>& d) {
  d.name("LeaderBoardExample")
      .field("List", &LeaderBoardExample::List)
      .field("SelectedLabel", &LeaderBoardExample::SelectedLabel)
      .field("LunghezzaClassifica", &LeaderBoardExample::LunghezzaClassifica)
      .method("OrderList", &LeaderBoardExample::OrderList)
      .method("AddNewUserData", &LeaderBoardExample::AddNewUserData)
      .method("ListOnItemSelected", &LeaderBoardExample::ListOnItemSelected);
}

}  // namespace cc
