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

// Whether the roots show a journey under way: a block of 1 ... 100 reads taken,
// or the running total reads other than 0. Roots that cannot be read show nothing.
bool journeyUnderWay(SaveStore& store);

// The preference "Avvio" records that a block was ever taken. When it reads 0
// (the preference file was lost or damaged) while a block root reads taken, it is
// written again and flushed, with a warning, so the world goes on with the journey
// instead of starting it again. Looks at the roots once per run; true when it wrote.
bool restoreProgressMark(Engine& engine);

// A block's "Presenza" as the world reads it. A damaged root is repaired
// (repairJourneyRoot); a missing root or key counts as a block still to take:
// it is written present again, with a warning.
int32_t readBlockPresence(SaveStore& store, Log& log, std::string_view root);

}  // namespace cc
