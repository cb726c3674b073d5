#pragma once
// A headless game with the build list's indices in place (empty scenes unless a
// test gives one a builder) and the scene loads it asks for recorded.
#include <map>
#include <vector>

#include "engine/store/preferences.h"
#include "engine/store/save_store.h"
#include "engine/testing/test_game.h"
#include "world/build_list.h"
#include "world/keys.h"

namespace cc::testing {

class WorldGame : public TestGame {
 public:
  explicit WorldGame(std::map<int, SceneBuilder> builders = {}) {
    for (int i = 0; i <= scenes::kEndOfJourney; ++i) {
      auto it = builders.find(i);
      engine().scenes().add(
          "Scena" + std::to_string(i), it != builders.end() ? it->second : [](Engine&) {});
    }
    hook_ = engine().scenes().loaded.connect([this](int i) { loaded.push_back(i); });
  }
  // Loads a scene of the test's own (after the build list) and forgets that load.
  void start(std::string name, SceneBuilder builder) {
    loadScene(std::move(name), std::move(builder));
    loaded.clear();
  }
  SaveStore& store() { return engine().service<SaveStore>(); }
  Preferences& prefs() { return engine().service<Preferences>(); }

  void writeInt(std::string_view root, std::string_view key, int32_t v) {
    SaveRoot r = store().openForWriting(root);
    r.writeInt(key, v);
    store().commit(r);
  }
  int32_t readInt(std::string_view root, std::string_view key) { return store().openForReading(root).readInt(key); }
  // Every block root 0 ... 100 holding `presence`.
  void writeBlocks(int32_t presence) {
    for (int n = keys::firstBlock; n <= keys::lastBlock; ++n) writeInt(keys::blockRoot(n), keys::presenza, presence);
  }

  std::vector<int> loaded;  // build indices loaded since the game was made

 private:
  Connection hook_;
};

}  // namespace cc::testing
