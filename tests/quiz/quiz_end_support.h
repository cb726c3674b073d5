#pragma once
// The stores and the online record around a quiz run's end: the running total
// as the first start writes it, a signed-in player with a record, and what
// the stores hold afterwards.

#include <optional>

#include "controller_support.h"
#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "tests/platform/cloud_helpers.h"
#include "world/keys.h"

namespace cc::testing {

inline void writeTotal(Engine& e, int32_t value) {
  SaveStore& store = e.service<SaveStore>();
  SaveRoot root = store.openForWriting(keys::punteggioSalvato.root);
  root.writeInt(keys::punteggioSalvato.key, value);
  store.commit(root);
}

// The running total as a float; none when the root or the key is missing.
inline std::optional<float> storedTotal(Engine& e) {
  try {
    return e.service<SaveStore>().openForReading(keys::punteggioSalvato.root).readFloat(keys::punteggioSalvato.key);
  } catch (const StoreError&) {
    return std::nullopt;
  }
}

// A signed-in player whose online record holds `record`; returns the user id.
inline std::string signedInWithRecord(TestGame& game, CloudValue record) {
  std::string uid = signInAs(game, "fb-quiz", "Giocatore").userId;
  EXPECT_TRUE(setValue(game, game->service<CloudService>().reference(uid), std::move(record)).ok());
  return uid;
}

inline Snapshot onlineRecord(TestGame& game, const std::string& uid) {
  auto r = readOnce(game, game->service<CloudService>().reference(uid));
  EXPECT_TRUE(r.ok()) << r.description;
  return r.value;
}

}  // namespace cc::testing
