#include "app/centocubi/desktop_controllers.h"

#include <string>

#include "engine/input/input_source.h"

namespace cc {

namespace {

const char* buttonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "pad a";
    case SDL_CONTROLLER_BUTTON_B:
      return "pad b";
    case SDL_CONTROLLER_BUTTON_X:
      return "pad x";
    case SDL_CONTROLLER_BUTTON_Y:
      return "pad y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "pad back";
    case SDL_CONTROLLER_BUTTON_START:
      return "pad start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "pad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "pad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "pad right";
    default:
      return nullptr;
  }
}

// The stick's name and whether SDL's value runs the other way (its y is down).
const char* axisName(Uint8 axis, bool& flip) {
  flip = axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "pad left x";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "pad left y";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "pad right x";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "pad right y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "pad left trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "pad right trigger";
    default:
      return nullptr;
  }
}

}  // namespace

SdlControllers::SdlControllers() : ok_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlControllers::~SdlControllers() {
  open_.clear();
  if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlControllers::handle(const SDL_Event& ev, EventQueue& input) {
  if (!ok_) return false;
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:  // also sent at start for those already plugged in
      if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))].reset(c);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      open_.erase(ev.cdevice.which);
      input.push(InputEvent::padRemoved());
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = buttonName(ev.cbutton.button))
        input.push(ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::keyDown(name) : InputEvent::keyUp(name));
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      bool flip = false;
      if (const char* name = axisName(ev.caxis.axis, flip)) {
        const float v = float(ev.caxis.value) / 32767.0f;
        input.push(InputEvent::stick(name, flip ? -v : v));
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace cc
