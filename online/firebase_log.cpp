#include "online/firebase_log.h"

#include "platform/cloud/cloud.h"

namespace cc {

void FirebaseLog::onStart() {
  // The remembered account is known once the cloud has opened its file, off the main thread.
  Engine* e = &engine();
  e->service<CloudService>().afterPending([e] {
    bool signedIn = e->service<CloudService>().currentUser().has_value();
    e->scenes().load(signedIn ? kMainMenuScene : kSignInScene);
  });
}

void FirebaseLog::describe(Describe<FirebaseLog>& d) { d.name("FirebaseLog"); }

}  // namespace cc
