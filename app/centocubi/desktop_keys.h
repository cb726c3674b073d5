#pragma once
// The keyboard on the desktop: SDL's key and text events turned into the
// engine's input events ("tab", "left shift", ...; see input_source.h).

#include <SDL2/SDL.h>

#include <string>

namespace cc {

class EventQueue;

// SDL's key names in the engine's spelling: "Left Shift" -> "left shift".
std::string keyName(SDL_Keycode key);

// Handles a key or text event; false when `event` is none.
bool handleKeyEvent(const SDL_Event& event, EventQueue& input);

}  // namespace cc
