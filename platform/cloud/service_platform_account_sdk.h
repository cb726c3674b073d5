#pragma once
// The platform-account sign-in while the game plays against the online
// service, which is then the identity provider: the player's display name
// (asked by the account prompt the sign-in scene installs; "Giocatore" when
// none is installed) goes to the service with this device's own secret, and
// the ID token the service signs comes back for the sign-in. No password is
// asked. Threading: main thread only; completions are posted, never run
// inside the call.

#include <optional>
#include <string>

#include "engine/dispatcher.h"
#include "platform/identity/account_prompt.h"
#include "platform/identity/platform_account_sdk.h"

namespace cc {

class HttpCloudService;

class ServicePlatformAccountSdk final : public PlatformAccountSdk {
 public:
  ServicePlatformAccountSdk(HttpCloudService& cloud, Poster poster);

  void setConfiguration(PlatformSignInConfig config) override { config_ = std::move(config); }
  const PlatformSignInConfig& configuration() const override { return config_; }
  void signIn(std::function<void(const PlatformSignInResult&)> done) override;
  void signOut() override {}  // the service keeps no sign-in of its own: the cloud's sign-out is the one
  void disconnect() override {}

  void setAccountPrompt(AccountPrompt prompt) { prompt_ = std::move(prompt); }

  static constexpr int kNetworkError = 7;  // status code when the service gave no token

 private:
  // Asks the service for the device account's token under `name`.
  void askService(const std::string& name, std::function<void(const PlatformSignInResult&)> done);

  HttpCloudService& cloud_;
  Poster poster_;
  PlatformSignInConfig config_;
  AccountPrompt prompt_;
};

}  // namespace cc
