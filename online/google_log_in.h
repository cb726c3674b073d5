#pragma once
// The platform-account sign-in, the sign-out of every account service, and a
// status panel of the last five lines. OnSignInSilently signs in to the
// platform account, exchanges its ID token for a sign-in service credential
// (the first player record follows with the device key "1AvvioDBFG") and loads
// the main menu. OnSignIn and OnGamesSignIn only report on the panel.
// OnSignOut signs out of the sign-in service and both SDKs, revokes the social
// network's permissions with a DELETE to its graph host, and loads the
// sign-in scene. Main thread only.

#include <deque>
#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "platform/identity/platform_account_sdk.h"

namespace cc {

class GoogleLogIn : public Component {
 public:
  static constexpr size_t kMaxMessages = 5;
  static constexpr const char* kDefaultWebClientId = "centocubi-desktop.apps.localhost";
  static constexpr const char* kDefaultGraphHost = "https://graph.localhost";

  Ref<Text> statusText;
  std::string webClientId = kDefaultWebClientId;
  // Where the revoke at sign-out goes: the social network's graph API (scheme and host, maybe a port).
  std::string graphHost = kDefaultGraphHost;
  PlatformSignInConfig configuration;  // built at creation
  std::deque<std::string> messages;    // oldest first

  void onCreate() override;
  void OnSignInSilently();
  void OnSignIn();
  void OnGamesSignIn();
  void OnSignOut();
  void OnDisconnect();
  // Keeps the last five lines and shows them, each after a newline.
  void AddStatusText(const std::string& line);
  static void describe(Describe<GoogleLogIn>& d);

 private:
  void signInForStatus(PlatformSignInConfig config);
};

// The revoke request's address: graphHost + "/me/permissions?method=delete&access_token=" + the token.
std::string revokeAddress(const std::string& graphHost, const std::string& accessToken);

}  // namespace cc
