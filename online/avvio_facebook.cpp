#include "online/avvio_facebook.h"

#include "platform/identity/social_network_sdk.h"

namespace cc {

std::function<void(bool)> pauseWhileHidden(Engine& e) {
  return [&e](bool shown) { e.time().setScale(shown ? 1 : 0); };
}

void AvvioFacebook::startSdk() {
  auto& sdk = engine().service<SocialNetworkSdk>();
  if (sdk.isInitialized()) {
    sdk.activateApp();
    return;
  }
  Engine* e = &engine();
  sdk.init(
      [e] {
        auto& s = e->service<SocialNetworkSdk>();
        if (s.isInitialized())
          s.activateApp();
        else
          e->log().info("Failed to Initialize the Facebook SDK");
      },
      pauseWhileHidden(*e));
}

void AvvioFacebook::describe(Describe<AvvioFacebook>& d) { d.name("AvvioFacebook"); }

}  // namespace cc
