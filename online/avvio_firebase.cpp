#include "online/avvio_firebase.h"

#include "platform/cloud/cloud.h"

namespace cc {

void AvvioFirebase::onStart() {
  Engine* e = &engine();
  // The completion runs on the main thread while the engine lives, maybe after this scene.
  CloudService::checkDependencies(*e, [e](CloudDependencyStatus status) {
    if (status == CloudDependencyStatus::Available)
      e->service<CloudService>();
    else
      e->log().error("Could not resolve all Firebase dependencies: " + std::string(dependencyStatusName(status)));
  });
}

void AvvioFirebase::describe(Describe<AvvioFirebase>& d) { d.name("AvvioFirebase"); }

}  // namespace cc
