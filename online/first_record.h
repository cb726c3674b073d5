#pragma once
// The player record written after the first sign-in through a path on this
// device: root / user id / "nome" (the display name), "cubi" = 0 and
// "punteggio" = 0, then the path's device key set to 1. Once the key is 1
// later sign-ins through that path write nothing.
//
// The device key does not tell whether the account already has a record (a
// new device, cleared preferences): the record is read first and only the
// fields it lacks are written, so a returning player keeps their points.
// When that read fails nothing is written and the key stays unset, so the
// next sign-in tries again.
//
// Threading: main thread (the cloud's completions arrive there). Holds no
// component: the menu is already loading while this runs.

#include "engine/engine.h"
#include "platform/cloud/cloud.h"
#include "world/keys.h"

namespace cc {

// The completion of a credential sign-in through the path whose device key is `key`.
void writeFirstRecord(Engine& e, const keys::PreferenceKey<int32_t>& key, const Outcome<CloudUser>& signIn);

}  // namespace cc
