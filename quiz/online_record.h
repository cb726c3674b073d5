#pragma once
// The signed-in player's online record at the end of a quiz run: one more quiz
// ended ("cubi", a 32-bit whole number) and the run's points added
// ("punteggio", a 32-bit float). Each change is one atomic add on the cloud
// service, so two runs ending at once for one account (two devices, or two
// scenes on one) never lose a point the way a read followed by a set can.
//
// Not for: the local running total or the high score (the end routines keep
// those), nor creating the record (the sign-in does).
//
// Threads: may be called from any thread; `done` runs where the service
// delivers its completions (the engine's main thread for the game's service).

#include <functional>
#include <string_view>

#include "platform/cloud/cloud.h"

namespace cc::quiz {

inline constexpr std::string_view kQuizzesEnded = "cubi";
inline constexpr std::string_view kPoints = "punteggio";

// Adds 1 to root / user id / "cubi" and `score` to root / user id /
// "punteggio". Returns false, and does nothing, when nobody is signed in.
// `done` runs once after both adds ended, with the first failure (a missing
// or non-whole value leaves that field unchanged) or ok when both were stored.
// `quizzesEnded` 0 adds the points alone: a run continued after its game over
// ends once, whatever its ends.
bool addFinishedRun(CloudService& cloud, float score, std::function<void(const CloudResult&)> done = {},
                    int32_t quizzesEnded = 1);

}  // namespace cc::quiz
