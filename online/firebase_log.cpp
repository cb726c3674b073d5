#include "online/firebase_log.h"

#include "platform/cloud/cloud.h"

namespace cc {

void FirebaseLog::onStart() {
  bool signedIn = engine().service<CloudService>().currentUser().has_value();
  engine().scenes().load(signedIn ? kMainMenuScene : kSignInScene);
}

void FirebaseLog::describe(Describe<FirebaseLog>& d) { d.name("FirebaseLog"); }

}  // namespace cc
