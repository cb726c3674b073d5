#include "content/orv_load_level.h"

#include "content/orv_play_sound.h"
#include "engine/app/application.h"

namespace cc {

void OrvLoadLevel::describe(Describe<OrvLoadLevel>& d) {
  d.name("OrvLoadLevel")
      .field("loadDelay", &OrvLoadLevel::loadDelay)
      .field("urlName", &OrvLoadLevel::urlName)
      .field("levelName", &OrvLoadLevel::levelName)
      .field("soundLoad", &OrvLoadLevel::soundLoad)
      .field("soundSourceTag", &OrvLoadLevel::soundSourceTag)
      .field("soundSource", &OrvLoadLevel::soundSource)
      .field("gameController", &OrvLoadLevel::gameController)
      .method("LoadURL", &OrvLoadLevel::LoadURL)
      .method("LoadLevel", &OrvLoadLevel::LoadLevel)
      .method("RestartLevel", &OrvLoadLevel::RestartLevel)
      .method("StartGame", &OrvLoadLevel::StartGame)
      .method("LoadURLNow", &OrvLoadLevel::LoadURLNow)
      .method("LoadLevelNow", &OrvLoadLevel::LoadLevelNow)
      .method("RestartLevelNow", &OrvLoadLevel::RestartLevelNow);
}

void OrvLoadLevel::onStart() {
  if (Node* controller = engine().findWithTag("GameController")) gameController = controller;
  if (!soundSource && !soundSourceTag.empty())
    if (Node* source = engine().findWithTag(soundSourceTag)) soundSource = source;
}

void OrvLoadLevel::leaveAfterDelay(const char* action) {
  engine().time().setScale(1);
  if (soundSource && soundLoad) playOneShotOn(soundSource.get(), soundLoad);
  callLater(action, loadDelay);
}

void OrvLoadLevel::LoadURL() { leaveAfterDelay("LoadURLNow"); }
void OrvLoadLevel::LoadLevel() { leaveAfterDelay("LoadLevelNow"); }
void OrvLoadLevel::RestartLevel() { leaveAfterDelay("RestartLevelNow"); }

void OrvLoadLevel::LoadURLNow() { engine().service<Application>().openAddress(urlName); }
void OrvLoadLevel::LoadLevelNow() { engine().scenes().load(levelName); }
void OrvLoadLevel::RestartLevelNow() { engine().scenes().load(engine().scenes().activeName()); }

void OrvLoadLevel::StartGame() {
  if (gameController) gameController->send("StartGame");
}

}  // namespace cc
