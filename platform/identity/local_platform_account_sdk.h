#pragma once
// The local stand-in of the platform-account SDK. Its sign-in is a real
// screen: with an account prompt installed (the sign-in scene installs the
// game's name dialog) it asks the player for a display name, and "Annulla"
// cancels; without one it signs in the device's configured account. ID tokens
// are signed with the installation's platform-account key, which the cloud
// sign-in service verifies. Tests script it with setDeviceAccount(),
// failNextSignIn() and setAccountPrompt().
// Threading: as PlatformAccountSdk.

#include <optional>
#include <utility>

#include "engine/dispatcher.h"
#include "platform/identity/account_prompt.h"
#include "platform/identity/platform_account_sdk.h"
#include "platform/identity/token.h"

namespace cc {

class LocalPlatformAccountSdk final : public PlatformAccountSdk {
 public:
  LocalPlatformAccountSdk(Poster poster, TokenSigner signer);

  void setConfiguration(PlatformSignInConfig config) override { config_ = std::move(config); }
  const PlatformSignInConfig& configuration() const override { return config_; }
  void signIn(std::function<void(const PlatformSignInResult&)> done) override;
  void signOut() override {
    signedIn_ = false;
    signOuts_++;
  }
  void disconnect() override {
    signedIn_ = false;
    disconnects_++;
  }

  bool signedIn() const { return signedIn_; }
  int signOuts() const { return signOuts_; }
  int disconnects() const { return disconnects_; }
  // The account on the device when no prompt is installed; none: the player dismisses the account picker.
  void setDeviceAccount(std::optional<PlatformAccount> account) { account_ = std::move(account); }
  void failNextSignIn(int statusCode, std::string message) { nextFailure_ = {statusCode, std::move(message)}; }
  void setAccountPrompt(AccountPrompt prompt) { prompt_ = std::move(prompt); }
  bool hasAccountPrompt() const { return bool(prompt_); }

 private:
  PlatformSignInResult signedInAs(const PlatformAccount& account);

  Poster poster_;
  TokenSigner signer_;
  PlatformSignInConfig config_;
  std::optional<PlatformAccount> account_;
  std::optional<std::pair<int, std::string>> nextFailure_;
  AccountPrompt prompt_;
  bool signedIn_ = false;
  int signOuts_ = 0;
  int disconnects_ = 0;
};

}  // namespace cc
