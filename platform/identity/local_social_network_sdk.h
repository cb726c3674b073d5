#pragma once
// The local stand-in of the social-network SDK. Its login is a real screen:
// with an account prompt installed (the sign-in scene installs the game's name
// dialog) it asks the player for a display name, and "Annulla" cancels the
// login; without one it logs in the device's configured account. Either way
// it hands out access tokens signed with the installation's social-network
// key, which the cloud sign-in service verifies. Tests script it with
// setDeviceAccount(), failNextLogin() and setAccountPrompt().
// Threading: as SocialNetworkSdk.

#include <optional>

#include "engine/dispatcher.h"
#include "platform/identity/account_prompt.h"
#include "platform/identity/social_network_sdk.h"
#include "platform/identity/token.h"

namespace cc {

struct SocialNetworkAccount {
  std::string id;  // the account's id at the social network
  std::string firstName;
  std::string name;  // display name
  std::string email;
};

class LocalSocialNetworkSdk final : public SocialNetworkSdk {
 public:
  LocalSocialNetworkSdk(Poster poster, TokenSigner signer);

  bool isInitialized() const override { return initialized_; }
  void init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideGame = {}) override;
  void activateApp() override { activations_++; }
  bool isLoggedIn() const override { return accessToken_.has_value(); }
  void logInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const SocialLoginResult&)> done) override;
  void graphGet(const std::string& query, std::function<void(const GraphResult&)> done) override;
  std::optional<std::string> currentAccessToken() const override { return accessToken_; }
  void logOut() override;

  int activations() const { return activations_; }
  std::vector<std::string> grantedPermissions() const { return permissions_; }
  // The account the next login yields when no prompt is installed; none: the player closes the login dialog.
  void setDeviceAccount(std::optional<SocialNetworkAccount> account) { account_ = std::move(account); }
  void failNextLogin(std::string error) { nextError_ = std::move(error); }
  // Asks the player at each login (empty: no dialog, the device account logs in).
  void setAccountPrompt(AccountPrompt prompt) { prompt_ = std::move(prompt); }
  bool hasAccountPrompt() const { return bool(prompt_); }

 private:
  void logInAs(const SocialNetworkAccount& account, std::vector<std::string> permissions);

  Poster poster_;
  TokenSigner signer_;
  bool initialized_ = false;
  int activations_ = 0;
  std::optional<SocialNetworkAccount> account_;
  std::optional<std::string> accessToken_;
  std::vector<std::string> permissions_;
  std::string nextError_;
  AccountPrompt prompt_;
};

}  // namespace cc
