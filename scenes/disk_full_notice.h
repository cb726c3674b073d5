#pragma once
// The notice that the disk is full, over every scene: a strip at the top of the
// screen, kept across scene loads, shown by AvvisoSpazio (world/disk_full_notice.h)
// while progress cannot be saved. Main thread only; made once by the game's set-up.

#include "engine/engine.h"

namespace cc {

inline constexpr const char* kDiskFullNoticePath = "AvvisoSpazio/Avviso";

Node& addDiskFullNotice(Engine& e);

}  // namespace cc
