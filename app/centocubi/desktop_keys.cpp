#include "app/centocubi/desktop_keys.h"

#include <cctype>

#include "engine/input/input_source.h"

namespace cc {

std::string keyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return n;
}

bool handleKeyEvent(const SDL_Event& ev, EventQueue& input) {
  switch (ev.type) {
    case SDL_KEYDOWN:
      // Repeats too: a held backspace deletes on; Input counts only the first as a press.
      // Shift from the event itself: in a quick chord Shift may be up again by the next frame.
      input.push(InputEvent::keyDown(keyName(ev.key.keysym.sym), (ev.key.keysym.mod & KMOD_SHIFT) != 0));
      return true;
    case SDL_KEYUP:
      input.push(InputEvent::keyUp(keyName(ev.key.keysym.sym)));
      return true;
    case SDL_TEXTINPUT:
      input.push(InputEvent::text(ev.text.text));
      return true;
    default:
      return false;
  }
}

}  // namespace cc
