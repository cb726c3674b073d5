#include "content/orv_exit_app.h"

#include "engine/app/application.h"

namespace cc {

void OrvExitApp::describe(Describe<OrvExitApp>& d) { d.name("OrvExitApp").method("ExitApp", &OrvExitApp::ExitApp); }

void OrvExitApp::ExitApp() { engine().service<Application>().quit(); }

}  // namespace cc
