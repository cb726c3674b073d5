#pragma once
// The state of a new journey in the save store: the character at the origin,
// no points yet, every block present. Written by the first start, the reset
// and the end of the journey. Throws the store's errors (engine/store/).
// Main thread only.

#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/store/save_store.h"

namespace cc {

// The roots of a new journey, opened for writing with its values written, in the
// order the first start opens them: positions, the running total, blocks 0 to 100.
// A root whose file is damaged is kept aside (see journey_repair.h) and opens empty.
std::vector<SaveRoot> newJourneyRoots(SaveStore& store);

// Commits a new journey's roots in one batch (the order in which they appear
// does not matter), then the first-start marker on its own: the marker is
// never seen set while a root of the journey still holds its old value.
void commitFirstStart(SaveStore& store, std::span<const SaveRoot> journey, const SaveRoot& marker);

// The first start on a device: once the marker "PrimoLogin" holds 1 it only repairs
// damaged journey roots. Before it writes a new journey over one that exists, the
// old roots are kept in a folder of their own (journey_repair.h). The new journey
// is written through Engine::afterFirstFrame: in a window, once the first frame shows.
class PrimoLogin : public Component {
 public:
  void onCreate() override;
  static void describe(Describe<PrimoLogin>& d);
};

}  // namespace cc
