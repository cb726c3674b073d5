#pragma once
// The desktop frontend: a window with an OpenGL 3.3 context, the engine's
// frames drawn by the OpenGL renderer, mouse, touch and keyboard fed to the
// engine, and frames paced by vsync (or a 60 Hz cap).

#include <functional>
#include <string>

#include "engine/engine.h"

namespace cc {

struct DesktopOptions {
  EngineOptions engine;     // what the game tells the engine; the window sets `headless`
  std::string assetsDir;    // the game's assets (fonts among them)
  std::string screenshot;   // write a PNG after `frames` frames, then quit
  int frames = 0;           // 0: run until the window closes
  bool timing = false;      // print start-up timings
  double processStart = 0;  // steady-clock seconds at the start of main
  // What Esc does; empty: quit.
  std::function<void(Engine&)> back;
};

// Sets up the game's scenes on a fresh engine.
using GameSetup = std::function<void(Engine&)>;

// Runs the game in a window. Returns the exit code, or -1 when no window can
// be opened here (no display): the caller then runs headless.
int runDesktop(const DesktopOptions& options, const GameSetup& setup);

}  // namespace cc
