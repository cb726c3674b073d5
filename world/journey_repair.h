#pragma once
// Keeps a journey from being lost to a damaged file. A journey root whose file
// cannot be read, or whose value does not read as the game reads it, is kept
// aside by the store ("<root>.json.corrupt") and starts again from the value a
// new journey gives it, so later runs count again. Before a new journey is
// written over roots that exist, they are copied to a folder of their own,
// "previous-journey-<UTC time>" inside the save folder, so nothing is lost for good.
// Throws the store's errors (engine/store/). Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store/save_store.h"

namespace cc {

// The roots a journey is made of: positions, the running total, blocks 0 to 100.
std::vector<std::string> journeyRootNames();

// When `root` (one of journeyRootNames()) exists but is damaged, keeps it aside,
// writes its new-journey value and says so; true when it did. An absent root is left absent.
bool repairJourneyRoot(SaveStore& store, Log& log, std::string_view root);
// repairJourneyRoot for every root of the journey.
void repairJourney(SaveStore& store, Log& log);

// A journey key read as the game reads it. A root that exists but is damaged is
// repaired first (repairJourneyRoot) and read again; an absent root or key throws
// as the store does.
int32_t readJourneyInt(SaveStore& store, Log& log, std::string_view root, std::string_view key);
float readJourneyFloat(SaveStore& store, Log& log, std::string_view root, std::string_view key);

// A root opened for writing; a damaged one is kept aside first and opens empty.
SaveRoot openForWritingKeepingDamageAside(SaveStore& store, std::string_view root);

// Copies every existing root of `roots` into a new "previous-journey-<time>" folder
// inside the save folder and logs it; returns that folder, or an empty path when
// none of them existed. Throws "Failed to write to file" when the copy cannot be made.
std::filesystem::path keepPreviousJourney(SaveStore& store, Log& log, const std::vector<std::string>& roots);

// The world writes a new journey's values while the preferences record no progress
// on this device. When the roots it is about to write over say otherwise (a taken
// block, points made: the preference file was lost or damaged), the journey is first
// kept with keepPreviousJourney, once per run, with `why` in the log.
void keepJourneyBeforeRewriting(Engine& engine, const std::string& why);

}  // namespace cc
