#include "online/facebook_login.h"

#include "online/avvio_facebook.h"
#include "online/firebase_log.h"
#include "online/first_record.h"
#include "platform/cloud/cloud.h"
#include "platform/identity/social_network_sdk.h"

namespace cc {

void runProfileQueries(Engine& e, bool loggedIn) {
  if (!loggedIn) return;
  auto& sdk = e.service<SocialNetworkSdk>();
  Engine* engine = &e;
  sdk.graphGet("/me?fields=first_name", [engine](const GraphResult& r) {
    if (!r.error.empty()) {
      engine->log().info(r.error);
      return;
    }
    auto it = r.result.find("first_name");
    engine->log().info(it != r.result.end() && it->is_string() ? it->get<std::string>() : std::string());
  });
  sdk.graphGet("/me/picture?type=square&height=128&width=128", [engine](const GraphResult& r) {
    engine->log().info(r.texture ? std::string("Profile Pic") : r.error);
  });
}

void FacebookLogin::onCreate() {
  Engine* e = &engine();
  e->service<SocialNetworkSdk>().init(
      [e] {
        bool loggedIn = e->service<SocialNetworkSdk>().isLoggedIn();
        e->log().info(loggedIn ? "Facebook is Login!" : "Facebook is not Logged in!");
        runProfileQueries(*e, loggedIn);
      },
      pauseWhileHidden(*e));
}

void FacebookLogin::FBLogin() {
  Engine* e = &engine();
  // The result may come after this scene is gone: it holds the engine, not this component.
  e->service<SocialNetworkSdk>().logInWithReadPermissions({"public_profile", "email"}, [e](const SocialLoginResult& r) {
    if (!r.error.empty()) {
      e->log().info(r.error);
      return;
    }
    auto& sdk = e->service<SocialNetworkSdk>();
    bool loggedIn = sdk.isLoggedIn();
    if (loggedIn) {
      e->log().info("Facebook is Login!");
      e->scenes().load(kMainMenuScene);
      auto credential = Credential::fromSocialNetwork(sdk.currentAccessToken().value_or(""));
      e->service<CloudService>().signIn(std::move(credential), [e](const Outcome<CloudUser>& signIn) {
        writeFirstRecord(*e, keys::primoAvvioDbSocial, signIn);
      });
    } else {
      e->log().info("Facebook is not Logged in!");
    }
    runProfileQueries(*e, loggedIn);
  });
}

void FacebookLogin::describe(Describe<FacebookLogin>& d) {
  d.name("FacebookLogin").method("FBLogin", &FacebookLogin::FBLogin);
}

}  // namespace cc
