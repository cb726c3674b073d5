#include "online/first_record.h"

#include "engine/store/preferences.h"

namespace cc {

void writeFirstRecord(Engine& e, const keys::PreferenceKey<int32_t>& key, const Outcome<CloudUser>& signIn) {
  if (!signIn.ok()) return;  // cancelled or faulted: silent, no record
  auto& prefs = e.service<Preferences>();
  if (prefs.getInt(key.name) == keys::recordCreated) return;
  CloudUser user = signIn.value;
  auto& cloud = e.service<CloudService>();
  Reference record = cloud.root().child(user.userId);
  std::string keyName(key.name);
  record.readOnce([&e, record, user, keyName](const Outcome<Snapshot>& found) {
    if (!found.ok()) {
      e.log().warning("the player record of " + user.userId +
                      " could not be read, so it is not written now: " + found.description);
      return;
    }
    const Snapshot& have = found.value;
    if (!have.hasChild("nome")) record.child("nome").set(user.displayName);
    if (!have.hasChild("cubi")) record.child("cubi").set(int32_t(0));
    if (!have.hasChild("punteggio")) record.child("punteggio").set(int32_t(0));
    e.service<Preferences>().setInt(keyName, keys::recordCreated);
  });
}

}  // namespace cc
